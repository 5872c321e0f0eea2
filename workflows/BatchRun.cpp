/*
 * Sets the modules of one plan on several ports at once and records the result of each. prepare()
 * works out which rows are left, opens the report and the records store if one is configured, and
 * builds a driver and a jig per port; start() then runs them, and finished() follows once the last
 * jig has ended. The jigs draw rows from one shared queue and call back twice: claim() before a
 * module is set, record() when a row is settled. A failure of the report or the store halts the
 * jigs, but a module already being set is carried to its end.
 */
#include "workflows/BatchRun.h"

#include "common/PrintableText.h"
#include "protocol/ReplyDecoders.h"
#include "workflows/PortOpening.h"
#include "workflows/StoreSync.h"
#include "workflows/WorkflowError.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSysInfo>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 kReportCheckIntervalMs = 500;

} // namespace

// The record's detail goes in as it was recorded: the operator sees what the report would have.
QString unrecordedText(const UnrecordedModule& module)
{
    const ModuleRecord& record = module.record;
    // The many-argument arg() takes strings only, hence the conversion. It fills its places in one
    // pass, so a port or detail that itself holds "%5" is not filled again.
    const QString line = QString::number(record.planLine);
    if (record.ok)
        return QCoreApplication::translate(
                   "BatchRun", "模块 %1（计划第%2行，端口%3）已设置并核对，但没有记入报告：%4")
            .arg(record.id, line, printable(record.port), module.reason);
    return QCoreApplication::translate(
               "BatchRun", "模块 %1（计划第%2行，端口%3）设置失败（%4），也没有记入报告：%5")
        .arg(record.id, line, printable(record.port), printable(record.shownDetail), module.reason);
}

QString defaultProductionLine()
{
    return QSysInfo::machineHostName();
}

QString missedByStoreText(const ModuleRecord& record)
{
    return QCoreApplication::translate(
               "BatchRun", "模块 %1（计划第%2行，端口%3）已记入报告，但记录库没有记下：之后用 "
                           "quilmar-cli records "
                           "sync 补记")
        .arg(record.id, QString::number(record.planLine), printable(record.port));
}

// The report path is read from m_settings because the parameter has been moved from by then. This
// needs m_settings declared ahead of m_report, as members are built in order of declaration.
BatchRun::BatchRun(BatchSettings settings, BatchEnvironment environment, QObject* parent)
    : QObject(parent)
    , m_settings(std::move(settings))
    , m_environment(std::move(environment))
    , m_report(m_settings.report)
{
}

BatchRun::~BatchRun()
{
    for (const auto& driver : m_drivers)
        driver->halt();
}

// CheckOnly only tests the plan against the report and counts the rows left: it opens no port and
// no store, and asks for neither ports nor an ID range. Full also makes the run ready for start().
void BatchRun::prepare(Preparation preparation)
{
    const QList<PlanRow> plan = loadPlan(m_settings.plan, m_settings.type);
    m_planRows = plan.size();
    if (preparation == Preparation::Full && m_settings.ports.isEmpty())
        throw WorkflowError(FailureKind::Input, QCoreApplication::translate(
                                                    "BatchRun", "批量至少需要一个工位（端口）"));
    requireDistinctPorts(m_settings.ports, *m_environment.mapping);
    const bool autoRows =
        std::any_of(plan.cbegin(), plan.cend(), [](const PlanRow& row) { return row.autoId; });
    // An auto row gets its ID from the range, and the store knows which IDs are free. claim() asks
    // nothing without a store, and claimFromRange() reads the range without testing it, so both
    // rely on this refusal.
    if (preparation == Preparation::Full && autoRows &&
        (!m_settings.idRange || m_settings.records.kind == RecordsAddress::Kind::None))
        throw WorkflowError(FailureKind::Input,
                            QCoreApplication::translate(
                                "BatchRun", "计划中有 id 为 auto 的行：需要记录库和 --id-range"));
    if (preparation == Preparation::CheckOnly) {
        if (QFileInfo::exists(m_settings.report))
            m_report.openToCheck();
        m_report.requireMatches(plan, m_settings.plan);
        m_rowsToDo = rowsLeft(plan).size();
        return;
    }
    try {
        m_report.open();
        m_report.requireMatches(plan, m_settings.plan);
        QList<PlanRow> left = rowsLeft(plan);
        m_rowsToDo = left.size();
        // With nothing left no queue and no jig is made, and start() then finishes at once.
        if (left.isEmpty()) {
            m_report.discardIfCreated();
            return;
        }
        m_rows = std::make_unique<RowQueue>(std::move(left));
        // A store that cannot be reached refuses the run, as a report that cannot be opened does.
        if (m_settings.records.kind != RecordsAddress::Kind::None) {
            m_store = RecordsStore::open(m_settings.records);
            m_storeRun = m_store->beginRun(m_settings.productionLine,
                                           QFileInfo(m_settings.report).absoluteFilePath());
        }
        // Every jig must be usable before the first frame goes out.
        openJigs();
    } catch (const WorkflowError&) {
        // Each jig refers to its driver, so the jigs go first.
        m_jigs.clear();
        m_drivers.clear();
        m_store.reset();
        m_report.discardIfCreated();
        throw;
    }
}

QList<PlanRow> BatchRun::rowsLeft(const QList<PlanRow>& plan) const
{
    QList<PlanRow> left;
    for (const PlanRow& row : plan)
        if (!m_report.doneRows().contains(row.row))
            left.append(row);
    return left;
}

void BatchRun::openJigs()
{
    for (const QString& port : m_settings.ports) {
        auto driver = std::make_unique<SessionDriver>(
            port, m_environment.mapping, m_environment.linePlatform(), m_environment.clock);
        driver->open(m_settings.line);
        // The jig refers to the driver object, which stays where it is when its owning pointer is
        // moved into m_drivers below. The two lists grow together, so index i means the same port
        // in both, as start() needs.
        m_jigs.push_back(std::make_unique<Jig>(
            port, *driver, *m_rows, m_settings.type, m_settings.line.speed,
            [this](const ModuleRecord& record) { return this->record(record); },
            [this](const PlanRow& row, const QString& before) { return claim(row, before); }));
        m_drivers.push_back(std::move(driver));
    }
}

void BatchRun::start()
{
    // finished() goes out before start() returns, so a listener has to be connected beforehand.
    if (m_jigs.empty()) {
        m_finished = true;
        emit finished();
        return;
    }
    // All drivers are connected before the first one runs: one that ended at once would otherwise
    // go unheard.
    for (std::size_t i = 0; i < m_jigs.size(); ++i) {
        SessionDriver& driver = *m_drivers.at(i);
        connect(&driver, &SessionDriver::ticked, this, &BatchRun::onTicked);
        connect(&driver, &SessionDriver::finished, this, &BatchRun::onJigFinished);
    }
    for (std::size_t i = 0; i < m_jigs.size(); ++i)
        m_drivers.at(i)->run(*m_jigs.at(i));
}

void BatchRun::stop()
{
    for (const auto& jig : m_jigs)
        jig->stop();
}

// A report removed or replaced under the run would take no more records: no module is taken once
// that is seen.
void BatchRun::onTicked()
{
    const qint64 now = m_environment.clock();
    // The ports share one check time: after a check at 10000, a tick at 10400 passes and one at
    // 10500 checks again. Once a failure is noted the file is not looked at any more.
    if (!m_reportFailure && now - m_reportCheckedAt >= kReportCheckIntervalMs) {
        m_reportCheckedAt = now;
        try {
            m_report.requireInPlace();
        } catch (const WorkflowError& error) {
            m_reportFailure = error.message();
            for (const auto& jig : m_jigs)
                jig->halt();
        }
    }
    emit changed();
}

void BatchRun::onJigFinished()
{
    for (const auto& jig : m_jigs)
        if (!jig->finished())
            return;
    // When two jigs are halted together, the first driver's signal may already find both finished;
    // the second must not announce the end again.
    if (std::exchange(m_finished, true))
        return;
    emit changed();
    emit finished();
}

// The record comes by value because the time, and perhaps a note, is added to it. False tells the
// jig that the report has no record: it gives the row back and ends.
bool BatchRun::record(ModuleRecord record)
{
    record.time = m_environment.now();
    keepInStore(record);
    try {
        m_report.append(record);
    } catch (const WorkflowError& error) {
        m_unrecorded.append({record, error.message()});
        for (const auto& jig : m_jigs)
            jig->halt();
        return false;
    }
    emit recorded(record);
    return true;
}

// The store first: a module it missed goes into the report with a note that says so, for a later
// sync.
void BatchRun::keepInStore(ModuleRecord& record)
{
    if (!m_store)
        return;
    if (!m_storeFailure) {
        const ProductionRecord kept = productionRecordOf(
            record, m_settings.productionLine, QFileInfo(m_settings.plan).absoluteFilePath());
        try {
            m_store->record(m_storeRun, kept);
            return;
        } catch (const WorkflowError& error) {
            storeLost(error.message());
        }
    }
    const auto joined = [](const QString& detail, const QString& more) {
        return detail.isEmpty() ? more : detail + u"；" + more;
    };
    record.detail = joined(record.detail, storeMissedNote());
    record.shownDetail = joined(record.shownDetail, shownStoreMissedNote());
    m_missedByStore.append(record);
}

// A jig asks this after reading the module's version and before setting anything; "before" is the
// module's settings reply. Taken settles the row and leaves the module for the next one, Failed
// sends the row back, and a grant without an ID keeps the plan's own.
Jig::Claim BatchRun::claim(const PlanRow& row, const QString& before)
{
    if (!m_store)
        return {};
    if (m_storeFailure)
        return {Jig::Claim::Verdict::Failed, {}, {}};
    // The comparison below is by text, so case must not differ: a row with 00a1 matches a module
    // carrying 00A1.
    const QString net = row.values.netId.toUpper();
    const QString id = row.values.nodeId.toUpper();
    const SettingsFields carried = settingsFieldsOf(before);
    try {
        if (row.autoId)
            return claimFromRange(net);
        const Reservation reservation =
            m_store->reserve(m_storeRun, net, id, carried.moduleId == id && carried.netId == net);
        if (reservation.outcome == Reservation::Outcome::Reserved)
            return {};
        // As the report writes its times: local, with the offset from UTC.
        const QString since = reportTime(reservation.since.toLocalTime());
        const char* source = QT_TRANSLATE_NOOP("BatchRun", "ID已由生产线 %1 于 %2 给出或预留");
        return {Jig::Claim::Verdict::Taken,
                {worded(Wording::Shown, "BatchRun", source).arg(reservation.byLine, since),
                 worded(Wording::Recorded, "BatchRun", source).arg(reservation.byLine, since)},
                {}};
    } catch (const WorkflowError& error) {
        // This halts the calling jig too. It is still reading, so halt() gives its row back, and
        // the jig's own giving back then finds no row.
        storeLost(error.message());
        return {Jig::Claim::Verdict::Failed, {}, {}};
    }
}

// The lowest free ID of the range; a range with none left settles the row as taken.
Jig::Claim BatchRun::claimFromRange(const QString& net)
{
    const IdRange range = *m_settings.idRange;
    if (const std::optional<QString> id = m_store->reserveLowestFree(m_storeRun, net, range))
        return {Jig::Claim::Verdict::Granted, {}, *id};
    // Padded to four hex digits: a range from 10 to 255 reads 000A-00FF.
    const QString shownRange = QStringLiteral("%1-%2")
                                   .arg(range.first, 4, 16, QLatin1Char('0'))
                                   .arg(range.last, 4, 16, QLatin1Char('0'))
                                   .toUpper();
    const char* source = QT_TRANSLATE_NOOP("BatchRun", "网络 %1 在 %2 中已没有空闲的ID");
    return {Jig::Claim::Verdict::Taken,
            {worded(Wording::Shown, "BatchRun", source).arg(net, shownRange),
             worded(Wording::Recorded, "BatchRun", source).arg(net, shownRange)},
            {}};
}

// No module is taken any more; the modules in hand are finished and reported.
void BatchRun::storeLost(const QString& reason)
{
    if (m_storeFailure)
        return;
    // From here on claim() answers Failed and keepInStore() only adds its note, as both test this
    // field first.
    m_storeFailure = reason;
    for (const auto& jig : m_jigs)
        jig->halt();
}

int BatchRun::taken() const
{
    int count = 0;
    for (const auto& jig : m_jigs)
        count += jig->taken();
    return count;
}

QList<const Jig*> BatchRun::jigs() const
{
    QList<const Jig*> jigs;
    for (const auto& jig : m_jigs)
        jigs.append(jig.get());
    return jigs;
}

int BatchRun::passed() const
{
    int count = 0;
    for (const auto& jig : m_jigs)
        count += jig->passed();
    return count;
}

// Counts modules, not rows: a failed row returns to the queue and may fail again with another
// module. A module whose record could not be written is in neither this sum nor passed().
int BatchRun::failed() const
{
    int count = 0;
    for (const auto& jig : m_jigs)
        count += jig->failed();
    return count;
}
