#include "production/Report.h"

#include "common/PrintableText.h"
#include "common/WorkflowError.h"
#include "files/Csv.h"
#include "files/InputFiles.h"
#include "protocol/HexCodec.h"
#include "protocol/ReplyDecoders.h"

#include <QCoreApplication>
#include <QDir>

#include <cerrno>
#include <cstdlib>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// The columns of the first version, then the module ID it set. What the report says is never
// translated: one report reads alike in every language, and a later run reads it back.
const QStringList kColumns{u"time"_s,  u"port"_s,   u"row"_s,    u"version"_s, u"before"_s,
                           u"after"_s, u"result"_s, u"detail"_s, u"id"_s};
constexpr qsizetype kFirstVersionColumns = 8;
constexpr qsizetype kTimeColumn = 0;
constexpr qsizetype kPortColumn = 1;
constexpr qsizetype kRowColumn = 2;
constexpr qsizetype kAfterColumn = 5;
constexpr qsizetype kResultColumn = 6;
constexpr qsizetype kIdColumn = 8;
const QByteArray kNewLine = QByteArrayLiteral("\r\n");

// The report's path as messages name it, a location in front of what is said of it.
QString located(const QString& path)
{
    return printable(QDir::toNativeSeparators(path)) + u": ";
}

// Far longer than any row a batch writes; a longer record is no row of ours.
constexpr qsizetype kLongestRecord = 64 * 1024;

} // namespace

const QStringList& reportColumns()
{
    return kColumns;
}

QString reportTime(const QDateTime& time, bool milliseconds)
{
    const int minutes = std::abs(time.offsetFromUtc()) / 60;
    return time.toString(milliseconds ? u"yyyy-MM-dd'T'HH:mm:ss.zzz" : u"yyyy-MM-dd'T'HH:mm:ss") +
           (time.offsetFromUtc() < 0 ? u'-' : u'+') +
           QStringLiteral("%1:%2")
               .arg(minutes / 60, 2, 10, QLatin1Char('0'))
               .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

Report::Report(QString path)
    : m_path(std::move(path))
{
}

void Report::open()
{
    LockedFile::Opened opened = LockedFile::Opened::Existing;
    if (const int error = m_file.open(m_path, &opened)) {
        if (error == EAGAIN)
            throw WorkflowError(FailureKind::Input,
                                located(m_path) + QCoreApplication::translate(
                                                      "Report", "另一个批量任务正在使用此报告"));
        if (error == LockedFile::kNotAFile)
            throw WorkflowError(FailureKind::File,
                                located(m_path) + QCoreApplication::translate(
                                                      "Report", "无法打开报告：不是普通文件"));
        throwFileError(m_path, QCoreApplication::translate("Report", "无法打开报告"), error);
    }
    m_created = opened == LockedFile::Opened::Created;
    // The check refuses it too: what it says holds for the run.
    if (m_file.size() > kLargestReportBytes)
        throwInputTooLarge(m_path, kLargestReportBytes);
    if (m_file.size() > 0) {
        read([this](const std::function<void(QByteArrayView)>& take) {
            if (const int error = m_file.read(take))
                throwFileError(m_path, QCoreApplication::translate("Report", "无法读取报告"),
                               error);
        });
        return;
    }
    m_columns = kColumns.size();
    if (const int error = m_file.append(csvLine(kColumns)))
        throwFileError(m_path, QCoreApplication::translate("Report", "无法写入报告"), error);
}

void Report::openToCheck()
{
    const QByteArray bytes = readInputOrThrow(m_path, kLargestReportBytes);
    read([&bytes](const std::function<void(QByteArrayView)>& take) { take(bytes); });
}

void Report::read(const Source& source)
{
    bool header = true;
    const auto take = [this, &header](const QStringList& fields, int line) {
        if (std::exchange(header, false)) {
            if (fields != kColumns && fields != kColumns.mid(0, kFirstVersionColumns))
                throw WorkflowError(
                    FailureKind::Input,
                    printable(QDir::toNativeSeparators(m_path)) + u":1: " +
                        QCoreApplication::translate("Report", "不是批量报告：第一行应为 %1")
                            .arg(kColumns.join(u',')));
            m_columns = fields.size();
            return;
        }
        bool isNumber = false;
        const int row = fields.size() == m_columns ? fields.at(kRowColumn).toInt(&isNumber) : 0;
        const std::optional<ModuleResult> result =
            isNumber ? resultNamed(fields.at(kResultColumn)) : std::nullopt;
        if (!result)
            return;
        ReportedRow reported{.result = *result,
                             .line = line,
                             .id = m_columns > kIdColumn ? fields.at(kIdColumn) : QString()};
        if (*result == ModuleResult::Ok) {
            const QString& after = fields.at(kAfterColumn);
            reported.after =
                settingsReplyProblem(after) ? std::nullopt : CommandFrame::fromText(after);
        } else if (reported.status() == RowStatus::InDoubt) {
            reported.port = fields.at(kPortColumn);
            reported.time = fields.at(kTimeColumn);
        }
        keep(row, std::move(reported));
    };
    CsvReader records(take, kLongestRecord);
    // The header is checked with the first line: a file that is no report is not read on.
    source([&records](QByteArrayView piece) { records.feed(piece); });
    // A crash may have cut the last row anywhere: its result, even when it reads "ok", is not
    // known to be whole. It stays for the operator to see, ended with more cells than a row has,
    // so that it never reads as one. A header cut short is still the header.
    const CsvReader::Tail tail = records.end([&](const QStringList& fields, int line) {
        if (header) {
            take(fields, line);
            m_endOfTail = kNewLine;
            return;
        }
        m_endOfTail =
            QByteArray(std::max<qsizetype>(0, m_columns + 1 - fields.size()), ',') + kNewLine;
    });
    if (tail == CsvReader::Tail::InQuotes)
        m_endOfTail.prepend('"');
}

// A row done stays done: a line a later run of another report version might write after it does
// not undo it.
void Report::keep(int row, ReportedRow reported)
{
    const auto kept = m_rows.constFind(row);
    if (kept != m_rows.cend()) {
        if (kept->result == ModuleResult::Ok)
            return;
        --m_counts[kept->status()];
    }
    ++m_counts[reported.status()];
    m_rows.insert(row, std::move(reported));
}

RowStatus Report::statusOf(int row) const
{
    const auto found = m_rows.constFind(row);
    return found == m_rows.cend() ? RowStatus::ToDo : found->status();
}

QSet<int> Report::doneRows() const
{
    QSet<int> done;
    for (auto row = m_rows.cbegin(); row != m_rows.cend(); ++row)
        if (row->result == ModuleResult::Ok)
            done.insert(row.key());
    return done;
}

void Report::requireMatches(const QList<PlanRow>& plan, const QString& planPath) const
{
    QHash<int, const PlanRow*> planned;
    for (const PlanRow& row : plan)
        planned.insert(row.row, &row);
    QList<int> rows;
    for (auto row = m_rows.cbegin(); row != m_rows.cend(); ++row)
        if (row->status() == RowStatus::Done || row->status() == RowStatus::InDoubt)
            rows.append(row.key());
    std::sort(rows.begin(), rows.end(),
              [this](int a, int b) { return m_rows.value(a).line < m_rows.value(b).line; });
    for (const int row : rows)
        requireRowMatches(row, m_rows.value(row), planned.value(row), planPath);
}

// Each refusal is one sentence, the row's place in the report in front of it.
void Report::requireRowMatches(int row, const ReportedRow& done, const PlanRow* planned,
                               const QString& planPath) const
{
    const QString where =
        printable(QDir::toNativeSeparators(m_path)) + u':' + QString::number(done.line) + u": ";
    const QString rowNumber = QString::number(row);
    const auto refuse = [&](const QString& why) {
        throw WorkflowError(FailureKind::Input, where + why);
    };
    if (!planned)
        refuse(QCoreApplication::translate(
                   "Report",
                   "报告中已完成的第 %1 行，计划 %2 中没有这一行（这份报告属于另一个计划？）")
                   .arg(rowNumber, printable(QDir::toNativeSeparators(planPath))));
    requireIdMatches(row, done, *planned, planPath);
    if (done.status() == RowStatus::InDoubt)
        return;
    const QString planLine =
        printable(QDir::toNativeSeparators(planPath)) + u':' + QString::number(planned->line);
    if (!done.after)
        refuse(QCoreApplication::translate("Report", "报告中已完成的第 %1 行没有读回的设置，无法与"
                                                     "计划 %2 核对（这份报告属于另一个计划？）")
                   .arg(rowNumber, planLine));
    // An "auto" row was set with the ID the store gave it, which the module read back.
    ParameterFields values = planned->values;
    if (planned->autoId)
        values.nodeId = done.after->digits(FrameField::ModuleId);
    const CommandFrame set = setFrameOf(values);
    if (!done.after->sameSettingsAs(set))
        refuse(
            QCoreApplication::translate(
                "Report",
                "报告中已完成的第 %1 行的设置与计划 %2 不同：%3（这份报告属于另一个计划？）")
                .arg(rowNumber, planLine, settingsDifferences(*done.after, set, Wording::Shown)));
}

void Report::requireIdMatches(int row, const ReportedRow& reported, const PlanRow& planned,
                              const QString& planPath) const
{
    if (planned.autoId || reported.id.isEmpty() ||
        HexToInt(reported.id) == HexToInt(planned.values.nodeId))
        return;
    throw WorkflowError(FailureKind::Input,
                        printable(QDir::toNativeSeparators(m_path)) + u':' +
                            QString::number(reported.line) + u": " +
                            QCoreApplication::translate(
                                "Report", "报告中已完成的第 %1 行设置的模块ID是 %2，计划 %3 是 "
                                          "%4（这份报告属于另一个计划？）")
                                .arg(QString::number(row), printable(reported.id),
                                     printable(QDir::toNativeSeparators(planPath)) + u':' +
                                         QString::number(planned.line),
                                     planned.values.nodeId));
}

void Report::requireInPlace() const
{
    if (!m_file.stillInPlace())
        throw WorkflowError(
            FailureKind::File,
            located(m_path) +
                QCoreApplication::translate(
                    "Report", "无法写入报告：报告已被删除或换成了别的文件，此后的行无处记录"));
}

void Report::append(const ReportRow& record)
{
    requireInPlace();
    // A module left in doubt by another batch, set here again, belongs to no row of this plan.
    QStringList fields{reportTime(record.time, true),
                       record.port,
                       record.row > 0 ? QString::number(record.row) : QString(),
                       record.version,
                       record.before,
                       record.after,
                       resultWord(record.result),
                       record.detail,
                       record.id};
    const QByteArray line = m_endOfTail + csvLine(fields.mid(0, m_columns));
    if (const int error = m_file.append(line))
        throwFileError(m_path, QCoreApplication::translate("Report", "无法写入报告"), error);
    m_endOfTail.clear();
    m_written = true;
    if (record.row <= 0)
        return;
    ReportedRow reported{.result = record.result, .line = 0, .id = record.id};
    if (record.ok())
        reported.after = CommandFrame::fromText(record.after);
    else if (reported.status() == RowStatus::InDoubt)
        reported = {record.result, 0,           record.id,
                    std::nullopt,  record.port, reportTime(record.time)};
    keep(record.row, std::move(reported));
}

void Report::discardIfCreated()
{
    if (m_created && !m_written)
        m_file.remove();
    m_file.close();
}
