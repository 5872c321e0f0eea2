/*
 * Carries module rows that a batch report marks as missed by the records store over into that
 * store. syncReport begins a run, reads the report in blocks through the CSV parser, and keeps
 * just the rows whose detail holds the store-missed note. Each is turned into a ProductionRecord,
 * checked against what the store already has, given a reservation if its result is ok, then
 * recorded; the run is released after the last row. The note's text is shared by the code that
 * marks rows and the code that finds them, so the two must stay identical.
 */
#include "workflows/StoreSync.h"

#include "common/PrintableText.h"
#include "protocol/ReplyDecoders.h"
#include "workflows/CsvRecords.h"
#include "workflows/InputFiles.h"
#include "workflows/WorkflowError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

// The columns of a report; the first version had no id.
const QStringList kColumns{u"time"_s,  u"port"_s,   u"row"_s,    u"version"_s, u"before"_s,
                           u"after"_s, u"result"_s, u"detail"_s, u"id"_s};
constexpr qsizetype kLongestRecord = 64 * 1024;

// Removing the note can leave its separator behind: "x；note" becomes "x；" and then "x", while a
// detail that was just the note ends up empty.
QString withoutNote(const QString& detail)
{
    QString kept = detail;
    kept.remove(storeMissedNote());
    while (kept.endsWith(u"；"_s))
        kept.chop(1);
    return kept;
}

// The report's rows that carry the note, as module records.
QList<ModuleRecord> rowsTheStoreMissed(const QString& reportPath)
{
    QFile file(reportPath);
    openForReading(file);
    QList<ModuleRecord> rows;
    bool header = true;
    CsvRecords records(
        [&](const QStringList& fields, int) {
            // The exchange clears the flag on the first record, so just that one is compared with
            // kColumns, names and order alike. A report with the older eight columns is refused
            // here.
            if (std::exchange(header, false)) {
                if (fields != kColumns)
                    throw WorkflowError(
                        FailureKind::Input,
                        printable(QDir::toNativeSeparators(reportPath)) + u":1: " +
                            QCoreApplication::translate("StoreSync", "不是批量报告：第一行应为 %1")
                                .arg(kColumns.join(u',')));
                return;
            }
            // The size test must come first: it keeps at(7) here and at(8) below within range.
            if (fields.size() != kColumns.size() || !fields.at(7).contains(storeMissedNote()))
                return;
            ModuleRecord record;
            record.time = QDateTime::fromString(fields.at(0), Qt::ISODateWithMs);
            record.port = fields.at(1);
            record.row = fields.at(2).toInt();
            record.version = fields.at(3);
            record.before = fields.at(4);
            record.after = fields.at(5);
            record.ok = fields.at(6) == u"ok"_s;
            record.taken = fields.at(6) == u"taken"_s;
            record.detail = withoutNote(fields.at(7));
            record.id = fields.at(8);
            // The report keeps no network ID: the module's settings say it.
            const SettingsFields carried =
                settingsFieldsOf(record.ok ? record.after : record.before);
            record.networkId = carried.netId;
            // Settings are kept for an ok row alone; for other results the network ID still comes
            // from the text before.
            record.settings = record.ok ? record.after : QString();
            rows.append(record);
        },
        kLongestRecord);
    while (!file.atEnd())
        records.feed(file.read(64 * 1024));
    records.end([](const QStringList&, int) {}); // a row cut short by a crash is no row
    return rows;
}

// The result counts too: a failed and an ok row with equal module, port and time are two records.
// Times compare as instants, so the zone does not matter.
bool alreadyKept(RecordsStore& store, const ProductionRecord& record)
{
    for (const ProductionRecord& kept : store.find(record.moduleId, record.networkId))
        if (kept.time == record.time && kept.port == record.port && kept.result == record.result)
            return true;
    return false;
}

} // namespace

namespace {

// The macro marks the text for translation but leaves it as it is, so one literal serves both
// functions below.
const char* const kStoreMissed = QT_TRANSLATE_NOOP("StoreSync", "记录库没有记下");

} // namespace

// Untranslated, so a report is matched whatever language the operator uses.
QString storeMissedNote()
{
    return QString::fromUtf8(kStoreMissed);
}

QString shownStoreMissedNote()
{
    return QCoreApplication::translate("StoreSync", kStoreMissed);
}

ProductionRecord productionRecordOf(const ModuleRecord& record, const QString& line,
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
    // The ok flag decides first: rework matters just with it, taken just without it.
    kept.result = record.ok ? (record.rework ? u"rework"_s : u"ok"_s)
                            : (record.taken ? u"taken"_s : u"failed"_s);
    kept.detail = record.detail;
    return kept;
}

SyncOutcome syncReport(RecordsStore& store, const QString& reportPath, const QString& line)
{
    SyncOutcome outcome;
    // Not the batch's own key: a batch still running on the report keeps its reservations.
    const QString run = store.beginRun(line, u"sync:"_s + QFileInfo(reportPath).absoluteFilePath());
    for (const ModuleRecord& row : rowsTheStoreMissed(reportPath)) {
        const ProductionRecord record = productionRecordOf(row, line, QString());
        // Tested before reserving, so a second sync of a report counts the row and goes no
        // further.
        if (alreadyKept(store, record)) {
            ++outcome.alreadyKept;
            continue;
        }
        // Other results claim no ID and are recorded without a reservation; a refused ok row is
        // listed and not recorded.
        if (record.result == u"ok"_s) {
            const Reservation reservation = store.reserve(run, record.networkId, record.moduleId);
            if (reservation.outcome != Reservation::Outcome::Reserved) {
                outcome.refused.append(
                    QCoreApplication::translate("StoreSync",
                                                "模块 %1（网络ID %2，%3）：ID已由生产线 %4 占用")
                        .arg(record.moduleId, record.networkId, record.time.toString(Qt::ISODate),
                             reservation.byLine));
                continue;
            }
        }
        store.record(run, record);
        ++outcome.synced;
    }
    store.releaseRun(run);
    return outcome;
}
