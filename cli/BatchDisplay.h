#pragma once

#include "cli/StreamWriter.h"

#include <QList>
#include <QString>
#include <QStringList>

class BatchRun;
class Jig;
struct ReportRow;

// What a batch shows while it runs: on a terminal a live line per jig (port, plan line and ID in
// hand, step, modules done and failed, the last module's result with a failure's reason), redrawn
// in place; elsewhere a plain line per module recorded. It prints from a thread of its own, so
// that a reader that stops reading never holds up a jig.
class BatchDisplay {
public:
    explicit BatchDisplay(const BatchRun& run);

    void refresh();
    void recorded(const ReportRow& record);
    // The rows in doubt the run begins with: said before a module is taken.
    void announceDoubts();
    // The last word: modules done and failed, rows left, and what the operator must see to.
    void summary();

private:
    static QStringList cellsOf(const Jig& jig);
    void print(const QString& text);

    const BatchRun& m_run;
    bool m_live = false;
    QStringList m_shown;
    StreamWriter m_output{stdout};
};
