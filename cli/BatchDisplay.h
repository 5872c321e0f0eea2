#pragma once

#include <QList>
#include <QString>

class BatchPort;
struct ReportRow;

// What a batch shows while it runs: on a terminal a live line per port (port, row, step, modules
// done, failures), redrawn in place; elsewhere a plain line per module reported.
class BatchDisplay {
public:
    explicit BatchDisplay(const QList<BatchPort*>& ports);

    void refresh();
    void reported(const ReportRow& row);
    // The last word: how many rows are done and how many are left.
    void summary(int done, int failed, qsizetype left);

private:
    QString lineOf(const BatchPort& port) const;

    QList<BatchPort*> m_ports;
    bool m_live = false;
    bool m_drawn = false;
    QStringList m_shown;
};
