#pragma once

#include "files/LockedFile.h"
#include "production/ModuleResult.h"
#include "production/Plan.h"
#include "protocol/CommandFrame.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>

#include <functional>

// One module of a batch, as the report keeps it.
struct ReportRow {
    QDateTime time;
    QString port;
    int row = 0; // the plan's row
    QString version;
    QString before; // the module's settings before and after, as read back
    QString after;
    ModuleResult result = ModuleResult::Failed;
    // Why it failed, in Chinese as the report keeps it; of a line "sending", the set frame.
    QString detail;
    QString id;          // the module ID the row sets
    int planLine = 0;    // not in the report: where the row stands in the plan, as displays name it
    QString shownDetail; // not in the report: the detail in the operator's language
    QString detailWords; // not in the report: the detail as a phrase's JSON, for any language
    // Set on a module that already carried the row's ID: the module the ID was given to.
    bool rework = false;
    QString networkId; // not in the report: the network ID the row sets
    QString settings;  // not in the report: the set frame of the row, spaced hex

    bool ok() const { return result == ModuleResult::Ok; }

    friend bool operator==(const ReportRow&, const ReportRow&) = default;
};

// What the report's last line of a plan row says of it.
struct ReportedRow {
    ModuleResult result = ModuleResult::Failed;
    int line = 0;    // in the report
    QString id = {}; // empty in a report of the first version
    std::optional<CommandFrame> after =
        {};            // of a row done: nothing when it is no whole settings frame
    QString port = {}; // of a row in doubt: where its module was
    QString time = {}; // of a row in doubt: since when, as the report wrote it

    RowStatus status() const { return statusAfter(result); }
};

// The batch report (REPORT.csv, UTF-8): a header line, then lines of the modules tried, only ever
// appended to, each on the disk before the batch goes on: a line "sending" before a set frame goes
// out, then the module's result. It belongs to one batch at a time, and to one plan: a batch
// started again with it goes on from each row's last line, once it has found each row done as the
// plan sets it.
class Report {
public:
    explicit Report(QString path);

    const QString& path() const { return m_path; }

    // Locks the file for this run and reads it, or creates it with its header. A WorkflowError:
    // input when it is no report, is larger than a report may be (files/InputFiles.h) or another
    // batch uses it, file when it cannot be read, created or locked.
    void open();
    // Reads the file as it is, for a look: neither locked nor written, so a running batch's
    // report can be checked too; a pipe is read as a file is, a device refused. Nothing may be
    // appended after it.
    void openToCheck();
    // Refuses (input) a report whose done rows the plan does not set as the report says they were
    // set (the same module ID and the same settings), or whose rows in doubt carry another ID.
    void requireMatches(const QList<PlanRow>& plan, const QString& planPath) const;
    // Where a plan row stands: to do when the report does not name it.
    RowStatus statusOf(int row) const;
    // How many rows the report names stand so.
    qsizetype count(RowStatus status) const { return m_counts.value(status); }
    // The plan rows reported ok, by this run or an earlier one.
    QSet<int> doneRows() const;
    // The last line of each plan row the report names, by plan row.
    const QHash<int, ReportedRow>& rows() const { return m_rows; }

    // Returns once the line is on the disk; a WorkflowError (file) with the system's reason when
    // it could not be, the part that got in taken out again, or when the report is no longer at
    // its path.
    void append(const ReportRow& record);
    // A WorkflowError (file) when the report was removed or replaced since it was opened.
    void requireInPlace() const;
    // A run that refused to start takes back the report it created: it leaves no file behind.
    void discardIfCreated();

private:
    // Hands the file's pieces, from its start, to the function it is given.
    using Source = std::function<void(const std::function<void(QByteArrayView)>&)>;

    void read(const Source& source);
    void keep(int row, ReportedRow reported);
    void requireRowMatches(int row, const ReportedRow& done, const PlanRow* planned,
                           const QString& planPath) const;
    void requireIdMatches(int row, const ReportedRow& reported, const PlanRow& planned,
                          const QString& planPath) const;

    QString m_path;
    LockedFile m_file;
    bool m_created = false;
    bool m_written = false;
    qsizetype m_columns = 0;
    QHash<int, ReportedRow> m_rows;
    QHash<RowStatus, qsizetype> m_counts;
    // Ends a last line a crash left half-written, so that the next row starts a line of its own.
    QByteArray m_endOfTail;
};

// "2024-05-01T08:09:10+08:00": the time with its offset from UTC; the report's own column has
// its milliseconds too ("2024-05-01T08:09:10.123+08:00").
QString reportTime(const QDateTime& time, bool milliseconds = false);

// The report's columns, as its header names them; a report of the first version has all but the
// last.
const QStringList& reportColumns();
