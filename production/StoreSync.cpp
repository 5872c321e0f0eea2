/*
 * Brings into the records store the report rows whose note says it missed them. syncReport first
 * reads the whole report through MissedRows, which checks the header, remembers the set frame of
 * each "sending" line and collects the noted result lines. It then opens a run for the report's
 * batch, converts each row with productionRecordOf, and records it, counts it as already kept or
 * lists it as refused. Rows are found by the untranslated note, so its words must stay those the
 * report carries.
 */
#include "production/StoreSync.h"

#include "common/PrintableText.h"
#include "common/WorkflowError.h"
#include "files/Csv.h"
#include "files/InputFiles.h"
#include "protocol/ReplyDecoders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>

using namespace Qt::StringLiterals;

namespace {

constexpr qsizetype kLongestRecord = 64 * 1024;
// These are positions in a record's fields, so their order must stay that of reportColumns(); the
// header check in take() compares names with that list and would not notice a shift here.
enum Column { Time, Port, Row, Version, Before, After, Result, Detail, Id };

const char* const kStoreMissed = QT_TRANSLATE_NOOP("StoreSync", "记录库没有记下");

// Takes out the note and then the separators left at the end, so "x；记录库没有记下" becomes "x" and the
// stored detail no longer says the store missed the row.
QString withoutNote(const QString& detail)
{
    QString kept = detail;
    kept.remove(storeMissedNote());
    while (kept.endsWith(u"；"_s))
        kept.chop(1);
    return kept;
}

[[noreturn]] void notAReport(const QString& reportPath)
{
    throw WorkflowError(FailureKind::Input,
                        printable(QDir::toNativeSeparators(reportPath)) + u":1: " +
                            QCoreApplication::translate("StoreSync", "不是批量报告：第一行应为 %1")
                                .arg(reportColumns().join(u',')));
}

// Reads a report's lines: the intents, to know what each row's set frame was, and the rows whose
// note says the store missed them.
class MissedRows {
public:
    explicit MissedRows(const QString& reportPath)
        : m_path(reportPath)
    {
    }

    QList<ReportRow> read()
    {
        CsvReader records([this](const QStringList& fields, int) { take(fields); }, kLongestRecord);
        records.feed(readInputOrThrow(m_path, kLargestReportBytes));
        records.end([](const QStringList&, int) {}); // a row cut short by a crash is no row
        // The flag is still set only when no complete record came, as with an empty file.
        if (m_header)
            notAReport(m_path);
        return m_missed;
    }

private:
    void take(const QStringList& fields)
    {
        if (std::exchange(m_header, false)) {
            // The comparison is exact, so a report of the first version, which lacks the last
            // column, is refused as well.
            if (fields != reportColumns())
                notAReport(m_path);
            return;
        }
        if (fields.size() != reportColumns().size())
            return;
        const std::optional<ModuleResult> result = resultNamed(fields.at(Result));
        if (!result)
            return;
        const int row = fields.at(Row).toInt();
        if (*result == ModuleResult::Sending) {
            // A row can be sent again to another module after a failure; insert() replaces the
            // earlier frame, so a result line is paired with the latest intent above it.
            m_intents.insert(row, fields.at(Detail));
            return;
        }
        if (fields.at(Detail).contains(storeMissedNote()))
            m_missed.append(recordOf(fields, *result, row));
    }

    ReportRow recordOf(const QStringList& fields, ModuleResult result, int row) const
    {
        ReportRow record;
        record.time = QDateTime::fromString(fields.at(Time), Qt::ISODateWithMs);
        record.port = fields.at(Port);
        record.row = row;
        record.version = fields.at(Version);
        record.before = fields.at(Before);
        record.after = fields.at(After);
        record.result = result;
        record.detail = withoutNote(fields.at(Detail));
        record.id = fields.at(Id);
        // The report keeps no network ID: the frame its intent named, else what the module read
        // back, says it.
        record.settings =
            m_intents.value(row, result == ModuleResult::Ok ? record.after : QString());
        // With no intent, a row that is not ok has no settings, so the network ID comes from what
        // the module carried before.
        const QString& frame = record.settings.isEmpty() ? record.before : record.settings;
        record.networkId = fieldDigitsOf(frame, FrameField::NetworkId);
        return record;
    }

    QString m_path;
    bool m_header = true;
    QHash<int, QString> m_intents;
    QList<ReportRow> m_missed;
};

bool alreadyKept(RecordsStore& store, const ProductionRecord& record)
{
    // The result must match as well as the time and port, so a kept "failed" record does not hide
    // an "ok" one of the same module.
    for (const ProductionRecord& kept : store.find(record.moduleId, record.networkId))
        if (kept.time == record.time && kept.port == record.port && kept.result == record.result)
            return true;
    return false;
}

QString refusalOf(RecordsStore& store, const ProductionRecord& record, const QString& run)
{
    const std::optional<PairHolding> holder = store.holding(record.networkId, record.moduleId, run);
    return QCoreApplication::translate("StoreSync",
                                       "模块 %1（网络ID %2，%3）：ID已由生产线 %4 占用")
        .arg(record.moduleId, record.networkId, record.time.toString(Qt::ISODate),
             printable(holder ? holder->line : QString()));
}

} // namespace

QString storeMissedNote()
{
    return QString::fromUtf8(kStoreMissed);
}

QString shownStoreMissedNote()
{
    return QCoreApplication::translate("StoreSync", kStoreMissed);
}

ProductionRecord productionRecordOf(const ReportRow& record, const QString& line,
                                    const QString& planFile)
{
    ProductionRecord kept;
    kept.time = record.time.toUTC();
    kept.line = line;
    kept.port = record.port;
    kept.planFile = planFile;
    kept.planLine = record.planLine;
    kept.networkId = record.networkId.toUpper();
    kept.moduleId = record.id.toUpper();
    kept.settings = record.settings;
    kept.version = record.version;
    kept.before = record.before;
    kept.after = record.after;
    kept.result = record.ok() && record.rework ? u"rework"_s : resultWord(record.result);
    kept.detail = record.detail;
    kept.detailWords = record.detailWords;
    return kept;
}

QList<ReportRow> rowsTheStoreMissed(const QString& reportPath)
{
    return MissedRows(reportPath).read();
}

SyncOutcome syncReport(RecordsStore& store, const QString& reportPath, const QString& line)
{
    SyncOutcome outcome;
    // Reading comes before beginRun, so a file that is no report throws before the store has noted
    // a run.
    const QList<ReportRow> missed = rowsTheStoreMissed(reportPath);
    // A run of the report's own batch: the pairs its runs hold are its own to give.
    const QString run =
        store.beginRun(RunInfo{.line = line,
                               .reportFile = QFileInfo(reportPath).absoluteFilePath(),
                               .operatorName = operatorName()});
    for (const ReportRow& row : missed) {
        // Rows read back from the report have no plan file or plan line, so the record keeps them
        // empty and 0.
        ProductionRecord record = productionRecordOf(row, line, QString());
        record.operatorName = operatorName();
        if (alreadyKept(store, record)) {
            ++outcome.alreadyKept;
            continue;
        }
        try {
            store.record(run, record);
            ++outcome.synced;
        } catch (const WorkflowError&) {
            // Another batch's hold on the pair matters only to a result that gives the pair; an
            // error on any other result is passed on and ends the sync.
            if (record.result != u"ok"_s && record.result != u"rework"_s)
                throw;
            outcome.refused.append(refusalOf(store, record, run));
        }
    }
    store.endRun(run);
    return outcome;
}
