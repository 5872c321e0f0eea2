#pragma once

#include <QDateTime>
#include <QFile>
#include <QSet>
#include <QString>

// One module of a batch, as the report keeps it.
struct ReportRow {
    QDateTime time;
    QString port;
    int row = 0; // the plan's row
    QString version;
    QString before; // the module's settings before and after, as read back
    QString after;
    bool ok = false;
    QString detail;
};

// The batch report (REPORT.csv, UTF-8): a header line, then one line per module tried, only ever
// appended to. A batch started again with the same report skips the rows it reports done.
class Report {
public:
    explicit Report(QString path);

    // Creates the file with its header, or reads the one there. Throws AppError when it cannot be
    // created or written, CliError (bad input) when it cannot be read or is not a report.
    void open();

    // The plan rows reported ok, by this run or an earlier one.
    QSet<int> doneRows() const { return m_done; }

    // Returns once the line is on the disk. Throws AppError "Unable to write to <path>" when it
    // could not be; the part of the line that got in is taken out again, or, when even that fails,
    // no further row is written until the next open().
    void append(const ReportRow& row);

private:
    void readRows();
    [[noreturn]] void throwUnableToWrite() const;

    QString m_path;
    QFile m_file;
    QSet<int> m_done;
    // Ends a last line a crash left half-written, so that the next row starts a line of its own.
    QByteArray m_endOfTail;
};
