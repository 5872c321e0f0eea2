/*
 * Keeps a batch's results in a CSV file that can be taken up again after an interrupted run.
 * Calling open reads an existing report, or starts a new one with its header, and collects the row
 * numbers that ended in "ok"; append then adds one line per result. If the last line was cut
 * short, open remembers the bytes that end it, and the next append writes them ahead of its own
 * line. A row joins the finished ones after its line has been synced to disk.
 */
#include "cli/Report.h"

#include "cli/CliError.h"
#include "cli/InputFiles.h"
#include "records/FileWriter.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

const QStringList kColumns{u"time"_s,   u"port"_s,  u"row"_s,    u"version"_s,
                           u"before"_s, u"after"_s, u"result"_s, u"detail"_s};
// This index and the next point into kColumns, for the row number and the result, and must move
// with them.
constexpr qsizetype kRowColumn = 2;
constexpr qsizetype kResultColumn = 6;
const QString kOk = u"ok"_s;
const QByteArray kNewLine = QByteArrayLiteral("\r\n");

QString quoted(const QString& field)
{
    if (!field.contains(u',') && !field.contains(u'"') && !field.contains(u'\n') &&
        !field.contains(u'\r'))
        return field;
    // Quotes inside are doubled and the whole is wrapped: a"b becomes "a""b", which parseRecords
    // turns back.
    return u'"' + QString(field).replace(u'"', u"\"\""_s) + u'"';
}

QByteArray lineOf(const QStringList& fields)
{
    QStringList written;
    for (const QString& field : fields)
        written.append(quoted(field));
    return written.join(u',').toUtf8() + kNewLine;
}

// The records of a CSV text. A record is complete once the line break that ends it is there; the
// last one may not be.
struct Records {
    QList<QStringList> records;
    enum class Tail { Complete, InRecord, InQuotes } tail = Tail::Complete;
};

Records parseRecords(QStringView text)
{
    Records parsed;
    QStringList record;
    QString field;
    bool quotes = false;
    // True from a record's first character to its line break, so a text ending in a break adds no
    // empty record.
    bool started = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        started = true;
        // Must be tested before the single quote, or a doubled quote would close the field and
        // open it again, and be lost.
        if (quotes && c == u'"' && i + 1 < text.size() && text.at(i + 1) == u'"') {
            field += c;
            ++i;
        } else if (c == u'"') {
            quotes = !quotes;
        } else if (c == u',' && !quotes) {
            record.append(std::exchange(field, {}));
        } else if (c == u'\n' && !quotes) {
            // The carriage return was collected as an ordinary character and is dropped here, so
            // both CRLF and LF end a record.
            if (field.endsWith(u'\r'))
                field.chop(1);
            record.append(std::exchange(field, {}));
            parsed.records.append(std::exchange(record, {}));
            started = false;
        } else {
            field += c;
        }
    }
    if (started) {
        record.append(field);
        parsed.records.append(record);
        parsed.tail = quotes ? Records::Tail::InQuotes : Records::Tail::InRecord;
    }
    return parsed;
}

} // namespace

Report::Report(QString path)
    : m_path(std::move(path))
{
}

void Report::open()
{
    m_file.close();
    m_done.clear();
    m_endOfTail.clear();
    const QFileInfo info(m_path);
    // A header is written for a missing or empty file alone; anything else that exists is read and
    // never overwritten.
    if (info.exists() && !(info.isFile() && info.size() == 0))
        readRows();
    else
        writeFileOrThrow(m_path, lineOf(kColumns));
    m_file.setFileName(m_path);
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        throwUnableToWrite();
}

void Report::readRows()
{
    Records parsed = parseRecords(readUtf8Text(m_path));
    if (parsed.records.isEmpty() || parsed.records.first() != kColumns)
        throw CliError(ExitCode::BadInput,
                       m_path + u":1: 不是批量报告：第一行应为 " + kColumns.join(u','));
    // A crash may have cut the last row anywhere: its result, even when it reads "ok", is not
    // known to be whole.
    if (parsed.tail != Records::Tail::Complete && parsed.records.size() > 1)
        parsed.records.removeLast();
    // A cut inside quotes needs the closing quote too, or the next line would be read as part of
    // that field.
    if (parsed.tail == Records::Tail::InQuotes)
        m_endOfTail = '"' + kNewLine;
    else if (parsed.tail == Records::Tail::InRecord)
        m_endOfTail = kNewLine;
    // The header passes through as well and is skipped, because "row" is not a number.
    for (const QStringList& record : std::as_const(parsed.records)) {
        bool isNumber = false;
        const int row =
            record.size() == kColumns.size() ? record.at(kRowColumn).toInt(&isNumber) : 0;
        if (isNumber && record.at(kResultColumn) == kOk)
            m_done.insert(row);
    }
}

void Report::append(const ReportRow& row)
{
    if (!m_file.isOpen())
        throwUnableToWrite();
    const QString time = row.time.toLocalTime().toString(u"yyyy-MM-dd'T'HH:mm:ss");
    const QByteArray line =
        m_endOfTail + lineOf({time, row.port, QString::number(row.row), row.version, row.before,
                              row.after, row.ok ? kOk : u"failed"_s, row.detail});
    // Taken before the write, as the length to cut back to if it fails.
    const qint64 size = m_file.size();
    if (m_file.write(line) != line.size() || !m_file.flush() || !syncToDisk(m_file)) {
        // Whatever part of the line reached the file goes, or no later row may follow it.
        if (!m_file.resize(size))
            m_file.close();
        throwUnableToWrite();
    }
    // Cleared after success, so a retry still ends the cut line first.
    m_endOfTail.clear();
    if (row.ok)
        m_done.insert(row.row);
}

void Report::throwUnableToWrite() const
{
    throw AppError(u"Unable to write to " + QDir::toNativeSeparators(m_path));
}
