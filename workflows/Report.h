#pragma once

#include "protocol/CommandFrame.h"
#include "records/LockedFile.h"
#include "workflows/Plan.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>

#include <functional>

// One module of a batch, as the report keeps it.
struct ModuleRecord {
    QDateTime time;
    QString port;
    int row = 0; // the plan's row
    QString version;
    QString before; // the module's settings before and after, as read back
    QString after;
    bool ok = false;
    QString detail;      // why it failed, in Chinese as the report keeps it
    QString id;          // the module ID the row sets
    int planLine = 0;    // not in the report: where the row stands in the plan, as displays name it
    QString shownDetail; // not in the report: the detail in the operator's language
    // Not set: the records store had given the row's ID to another module. The module in hand
    // stays for the next row.
    bool taken = false;
    // Set on a module that already carried the row's ID: the module the ID was given to.
    bool rework = false;
    QString networkId; // not in the report: the network ID the row sets
    QString settings;  // not in the report: the set frame of the row, spaced hex

    friend bool operator==(const ModuleRecord&, const ModuleRecord&) = default;
};

// The batch report (REPORT.csv, UTF-8): a header line, then one line per module tried, only ever
// appended to, each on the disk before the next module is taken. It belongs to one batch at a
// time, and to one plan: a batch started again with it skips the rows it reports done, once it
// has found each of them as the plan sets them.
class Report {
public:
    explicit Report(QString path);

    const QString& path() const { return m_path; }

    // Locks the file for this run and reads it, or creates it with its header. A WorkflowError:
    // input when it is no report or another batch uses it, file when it cannot be read, created
    // or locked.
    void open();
    // Reads the file as it is, for a look: neither locked nor written, so a running batch's
    // report can be checked too. Nothing may be appended after it.
    void openToCheck();
    // Refuses (input) a report whose done rows the plan does not set as the report says they were
    // set: the same module ID and the same settings.
    void requireMatches(const QList<PlanRow>& plan, const QString& planPath) const;
    // The plan rows reported ok, by this run or an earlier one.
    const QSet<int>& doneRows() const { return m_doneRows; }

    // Returns once the line is on the disk; a WorkflowError (file) with the system's reason when
    // it could not be, the part that got in taken out again, or when the report is no longer at
    // its path.
    void append(const ModuleRecord& record);
    // A WorkflowError (file) when the report was removed or replaced since it was opened.
    void requireInPlace() const;
    // A run that refused to start takes back the report it created: it leaves no file behind.
    void discardIfCreated();

private:
    // What the report says of a row it marks done.
    struct DoneRow {
        int line = 0;                      // in the report
        std::optional<CommandFrame> after; // nothing when it is no whole settings frame
        QString id; // empty in a report of the first version, which had no id column
    };
    // Hands the file's pieces, from its start, to the function it is given.
    using Source = std::function<void(const std::function<void(QByteArrayView)>&)>;

    void read(const Source& source);
    void requireRowMatches(int row, const DoneRow& done, const PlanRow* planned,
                           const QString& planPath) const;

    QString m_path;
    LockedFile m_file;
    bool m_created = false;
    bool m_written = false;
    qsizetype m_columns = 0;
    QSet<int> m_doneRows;
    QHash<int, DoneRow> m_done;
    // Ends a last line a crash left half-written, so that the next row starts a line of its own.
    QByteArray m_endOfTail;
};

// "2024-05-01T08:09:10+08:00": the time with its offset from UTC.
QString reportTime(const QDateTime& time);
