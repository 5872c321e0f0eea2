#pragma once

#include <QWidget>

#include <optional>

class QLabel;
class QProgressBar;

// How far a batch has come, in figures an operator plans by.
struct BatchFigures {
    qsizetype planRows = 0;
    qsizetype done = 0; // rows done, by this run or an earlier one
    int passed = 0;     // modules of this run
    int failed = 0;
    qsizetype inDoubt = 0; // rows whose modules may carry their IDs unproved
    qsizetype settled = 0; // rows not set: their IDs given elsewhere or scrapped
    qint64 runMs = 0;      // how long this run has gone
};

// Modules a minute this run; nothing before the first module.
std::optional<double> modulesPerMinute(const BatchFigures& figures);
// The time the rows left will take at this run's pace of rows done; nothing before a row is.
std::optional<qint64> timeLeftMs(const BatchFigures& figures, qsizetype doneAtStart);
// "1:02:03", "0:05".
QString durationText(qint64 ms);

// The batch's summary: "已完成 N/M", passed, failed, in doubt and not set, modules a minute, time
// run and left, a progress bar, the report's path and the records store every module goes into
// too.
class BatchSummary : public QWidget {
    Q_OBJECT
public:
    explicit BatchSummary(QWidget* parent = nullptr);

    void showFigures(const BatchFigures& figures, qsizetype doneAtStart);
    void showReport(const QString& path);
    // The store as it may be shown (its password masked); empty: none.
    void showRecords(const QString& shownAddress);

private:
    QLabel* lbDone;
    QLabel* lbTotals;
    QLabel* lbPace;
    QLabel* lbReport;
    QLabel* lbRecords;
    QProgressBar* pbDone;
};
