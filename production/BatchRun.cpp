#include "production/BatchRun.h"

#include "common/FileVersion.h"
#include "common/PrintableText.h"
#include "common/WorkflowError.h"
#include "production/BatchFiles.h"
#include "production/BatchOptions.h"
#include "production/StoreSync.h"
#include "protocol/ReplyDecoders.h"
#include "serial/PortOpening.h"
#include "session/SettingsChange.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <exception>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 kReportCheckIntervalMs = 500;

// What the report says of a row the batch settles as it begins: in Chinese, as the report keeps
// it.
const char* const kNeverSent = QT_TRANSLATE_NOOP("BatchRun", "程序中断时设置帧还没有发出");
const char* const kStoppedAfterIntent =
    QT_TRANSLATE_NOOP("BatchRun", "程序中断：设置帧可能已发出，没有核对");
const char* const kFreedMeanwhile = QT_TRANSLATE_NOOP("BatchRun", "记录库中此ID已被释放");
const char* const kScrappedMeanwhile = QT_TRANSLATE_NOOP("BatchRun", "记录库中此ID已报废");
const char* const kVerifiedElsewhere = QT_TRANSLATE_NOOP("BatchRun", "已由生产线 %1 核对");
const char* const kGivenElsewhere = QT_TRANSLATE_NOOP("BatchRun", "ID已由生产线 %1 给出");
const char* const kStoreNotMarked = QT_TRANSLATE_NOOP("BatchRun", "记录库无法写入，设置帧没有发出");

QString inReport(const char* source)
{
    return QString::fromUtf8(source);
}

// Why a row's ID cannot be claimed, with %1 the line and %2 the time.
const char* takenSource(PairState state)
{
    switch (state) {
    case PairState::InDoubt:
        return QT_TRANSLATE_NOOP("BatchRun",
                                 "ID在生产线 %1 状态不明（%2 起）：它可能已在一个模块上");
    case PairState::Scrapped:
        return QT_TRANSLATE_NOOP("BatchRun", "ID已报废（生产线 %1，%2）");
    case PairState::Reserved:
    case PairState::Given:
        break;
    }
    return QT_TRANSLATE_NOOP("BatchRun", "ID已由生产线 %1 于 %2 给出或预留");
}

} // namespace

// The record's detail goes in as it was recorded: the operator sees what the report would have.
QString unrecordedText(const UnrecordedModule& module)
{
    const ReportRow& record = module.record;
    const QString line = QString::number(record.planLine);
    if (record.ok())
        return QCoreApplication::translate(
                   "BatchRun", "模块 %1（计划第%2行，端口%3）已设置并核对，但没有记入报告：%4")
            .arg(record.id, line, printable(record.port), module.reason);
    return QCoreApplication::translate(
               "BatchRun", "模块 %1（计划第%2行，端口%3）设置失败（%4），也没有记入报告：%5")
        .arg(record.id, line, printable(record.port), printable(record.shownDetail), module.reason);
}

QString missedByStoreText(const ReportRow& record)
{
    return QCoreApplication::translate(
               "BatchRun", "模块 %1（计划第%2行，端口%3）已记入报告，但记录库没有记下：之后用 "
                           "quilmar-cli records "
                           "sync 补记")
        .arg(record.id, QString::number(record.planLine), printable(record.port));
}

QString inDoubtText(const RowInDoubt& row)
{
    const QString where = row.row.row > 0
                              ? QCoreApplication::translate("BatchRun", "计划第%1行，端口%2")
                                    .arg(QString::number(row.row.line), printable(row.port))
                              : QCoreApplication::translate("BatchRun", "另一批量留下的，端口%1")
                                    .arg(printable(row.port));
    return QCoreApplication::translate(
               "BatchRun",
               "模块 %1（%2）状态不明：设置帧已发出，没有核对，它可能已带有此ID。把它放回任一工位"
               "重新核对；找不到它时把ID报废：quilmar-cli records settle %1 --as scrapped")
        .arg(row.row.values.nodeId, where);
}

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

void BatchRun::prepare(Preparation preparation)
{
    requireSeparateFiles(m_settings, *m_environment.mapping);
    const QList<PlanRow> plan = loadPlan(m_settings.plan, m_settings.type);
    m_planRows = plan.size();
    requireRunnable(plan, preparation);
    if (preparation == Preparation::CheckOnly) {
        if (QFileInfo::exists(m_settings.report))
            m_report.openToCheck();
        m_report.requireMatches(plan, m_settings.plan);
        takeRows(plan);
        m_rows.reset();
        return;
    }
    try {
        m_report.open();
        m_report.requireMatches(plan, m_settings.plan);
        Resumption resumption;
        if (m_settings.records.kind != RecordsAddress::Kind::None)
            prepareStore();
        if (m_store)
            resumption = m_store->resume(m_storeRun);
        settleDoubts(plan, resumption);
        takeRows(plan);
        if (!hasWork()) {
            m_rows.reset();
            if (m_store)
                m_store->endRun(m_storeRun);
            m_report.discardIfCreated();
            return;
        }
        // Every jig must be usable before the first frame goes out.
        openJigs();
    } catch (...) {
        m_jigs.clear();
        m_drivers.clear();
        m_store.reset();
        m_report.discardIfCreated();
        try {
            throw;
        } catch (const WorkflowError&) {
            throw;
        } catch (const std::exception& error) {
            // Out of memory or threads: refused as a file would be, with the system's reason.
            throw WorkflowError(FailureKind::File,
                                QCoreApplication::translate("BatchRun", "无法开始批量：%1")
                                    .arg(QString::fromLocal8Bit(error.what())));
        }
    }
}

// What one front end refuses, the other refuses too, and a check refuses what a run would.
void BatchRun::requireRunnable(const QList<PlanRow>& plan, Preparation preparation) const
{
    if (preparation == Preparation::Full && m_settings.ports.isEmpty())
        throw WorkflowError(FailureKind::Input, QCoreApplication::translate(
                                                    "BatchRun", "批量至少需要一个工位（端口）"));
    requireDistinctPorts(m_settings.ports, *m_environment.mapping);
    if (const std::optional<QString> problem = lineNameProblem(m_settings.productionLine))
        throw WorkflowError(FailureKind::Input, *problem);
    const bool autoRows =
        std::any_of(plan.cbegin(), plan.cend(), [](const PlanRow& row) { return row.autoId; });
    if (autoRows && (!m_settings.idRange || m_settings.records.kind == RecordsAddress::Kind::None))
        throw WorkflowError(
            FailureKind::Input,
            QCoreApplication::translate("BatchRun",
                                        "计划中有 id 为 auto 的行：需要记录库（--records）和ID范围"
                                        "（--id-range）"));
}

// A store that cannot be reached refuses the run, as a report that cannot be opened does; so
// does one that misses modules of this report it can no longer take.
void BatchRun::prepareStore()
{
    m_store = RecordsStore::open(m_settings.records);
    m_storeRun =
        m_store->beginRun(RunInfo{.line = m_settings.productionLine,
                                  .reportFile = QFileInfo(m_settings.report).absoluteFilePath(),
                                  .planFile = QFileInfo(m_settings.plan).absoluteFilePath(),
                                  .programVersion = GetFileVersionText(),
                                  .operatorName = operatorName()});
    const SyncOutcome synced = syncReport(*m_store, m_settings.report, m_settings.productionLine);
    if (!synced.refused.isEmpty())
        throw WorkflowError(
            FailureKind::File,
            QCoreApplication::translate("BatchRun", "记录库没有记下这份报告的 %1 个模块，"
                                                    "而且无法补记：\n%2\n用 quilmar-cli records "
                                                    "find 查明这些ID的去向，再继续这份报告")
                .arg(QString::number(synced.refused.size()), synced.refused.join(u'\n')));
}

// The rows the report leaves in doubt are settled with what the store knows of them now; without
// a store they stay in doubt. Each settlement is a line of the report, so that the report alone
// tells it too.
void BatchRun::settleDoubts(const QList<PlanRow>& plan, const Resumption& resumption)
{
    for (const PlanRow& planned : plan) {
        const auto reported = m_report.rows().constFind(planned.row);
        if (reported == m_report.rows().cend() || reported->status() != RowStatus::InDoubt)
            continue;
        if (m_store) {
            settleDoubt(planned, *reported, resumption);
        } else if (reported->result == ModuleResult::Sending) {
            appendSettled(planned, *reported, ModuleResult::InDoubt, inReport(kStoppedAfterIntent));
        }
    }
}

void BatchRun::settleDoubt(const PlanRow& planned, const ReportedRow& reported,
                           const Resumption& resumption)
{
    const QString net = planned.values.netId.toUpper();
    const QString id = (reported.id.isEmpty() ? planned.values.nodeId : reported.id).toUpper();
    const std::optional<PairHolding> holding = m_store->holding(net, id, m_storeRun);
    const auto released = std::any_of(
        resumption.released.cbegin(), resumption.released.cend(),
        [&](const PairHolding& pair) { return pair.networkId == net && pair.moduleId == id; });
    if (!holding) {
        // Reserved and never marked: the store's mark comes before every frame.
        if (released) {
            appendSettled(planned, reported, ModuleResult::Failed, inReport(kNeverSent));
            return;
        }
        if (lastDecisionOn(net, id) == u"freed"_s) {
            appendSettled(planned, reported, ModuleResult::Freed, inReport(kFreedMeanwhile));
            return;
        }
        // A store that never heard of the row (the batch ran without it, or on another) learns
        // that its ID is in doubt, so that no line gives it.
        holdInDoubt(planned, reported, id);
    } else if (holding->state == PairState::Scrapped) {
        appendSettled(planned, reported, ModuleResult::Scrapped, inReport(kScrappedMeanwhile));
        return;
    } else if (holding->state == PairState::Given) {
        settleGiven(planned, reported, *holding);
        return;
    }
    if (reported.result == ModuleResult::Sending)
        appendSettled(planned, reported, ModuleResult::InDoubt, inReport(kStoppedAfterIntent));
}

// Given since: its module came back to a jig of some line and was verified there (re-work), or
// this batch's record reached the store and not the report. Any other module that has the ID was
// given it after an operator freed it: the row is settled without a module.
void BatchRun::settleGiven(const PlanRow& planned, const ReportedRow& reported,
                           const PairHolding& holding)
{
    const QList<ProductionRecord> records = m_store->find(holding.moduleId, holding.networkId);
    const auto last =
        std::find_if(records.crbegin(), records.crend(), [](const ProductionRecord& record) {
            return record.result == u"ok"_s || record.result == u"rework"_s;
        });
    if (last != records.crend() &&
        (last->result == u"rework"_s || (holding.sameBatch && last->line == holding.line)))
        appendSettled(planned, reported, ModuleResult::Ok,
                      inReport(kVerifiedElsewhere).arg(last->line), last->after);
    else
        appendSettled(planned, reported, ModuleResult::Taken,
                      inReport(kGivenElsewhere).arg(holding.line));
}

// The last decision the store recorded on the pair: "ok", "rework", "freed", "scrapped", or none.
QString BatchRun::lastDecisionOn(const QString& net, const QString& id)
{
    const QList<ProductionRecord> records = m_store->find(id, net);
    for (auto record = records.crbegin(); record != records.crend(); ++record)
        if (QStringList{u"ok"_s, u"rework"_s, u"freed"_s, u"scrapped"_s}.contains(record->result))
            return record->result;
    return {};
}

void BatchRun::holdInDoubt(const PlanRow& planned, const ReportedRow& reported, const QString& id)
{
    const QString net = planned.values.netId.toUpper();
    if (m_store->reserve(m_storeRun, net, id).outcome != Reservation::Outcome::Reserved)
        return;
    PlanRow row = planned;
    row.values.nodeId = id;
    m_store->markSending(m_storeRun, SetIntent{.networkId = net,
                                               .moduleId = id,
                                               .port = reported.port,
                                               .planLine = planned.line,
                                               .settings = setFrameOf(row.values).text()});
}

void BatchRun::appendSettled(const PlanRow& planned, const ReportedRow& reported,
                             ModuleResult result, const QString& detail, const QString& after)
{
    ReportRow record;
    record.time = m_environment.now();
    record.port = reported.port;
    record.row = planned.row;
    record.after = after;
    record.result = result;
    record.detail = detail;
    record.id = reported.id.isEmpty() ? planned.values.nodeId : reported.id;
    m_report.append(record);
}

// The rows to do and the rows in doubt, as the report leaves them; an "auto" row in doubt keeps
// the ID it was given.
void BatchRun::takeRows(const QList<PlanRow>& plan)
{
    QList<PlanRow> toDo;
    QList<RowInDoubt> inDoubt;
    m_rowsSettled = 0;
    for (const PlanRow& row : plan) {
        switch (m_report.statusOf(row.row)) {
        case RowStatus::ToDo:
            toDo.append(row);
            break;
        case RowStatus::InDoubt: {
            const ReportedRow& reported = m_report.rows().value(row.row);
            PlanRow doubtful = row;
            if (!reported.id.isEmpty())
                doubtful.values.nodeId = reported.id.toUpper();
            inDoubt.append({doubtful, reported.port, reported.time});
            break;
        }
        case RowStatus::Settled:
            ++m_rowsSettled;
            break;
        case RowStatus::Done:
            break;
        }
    }
    m_rowsToDo = toDo.size();
    m_inDoubtAtStart = inDoubt;
    m_rows = std::make_unique<RowQueue>(std::move(toDo), std::move(inDoubt));
}

void BatchRun::openJigs()
{
    for (const QString& port : m_settings.ports) {
        auto driver = std::make_unique<SessionDriver>(
            port, m_environment.mapping, m_environment.portPlatform(), m_environment.clock);
        driver->open(m_settings.portSettings);
        m_jigs.push_back(std::make_unique<Jig>(
            port, *driver, *m_rows, m_settings.type, m_settings.portSettings.speed,
            [this](ReportRow& record) { return this->record(record); },
            [this](const PlanRow& row, const QString& before) { return claim(row, before); },
            [this](const QString& before) { return returning(before); }));
        m_drivers.push_back(std::move(driver));
    }
}

void BatchRun::start()
{
    if (m_jigs.empty()) {
        m_finished = true;
        emit finished();
        return;
    }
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

void BatchRun::halt()
{
    for (const auto& jig : m_jigs)
        jig->halt();
}

// A report removed or replaced under the run would take no more records: no module is taken once
// that is seen.
void BatchRun::onTicked()
{
    const qint64 now = m_environment.clock();
    if (!m_reportFailure && now - m_reportCheckedAt >= kReportCheckIntervalMs) {
        m_reportCheckedAt = now;
        try {
            m_report.requireInPlace();
        } catch (const WorkflowError& error) {
            m_reportFailure = error.message();
            halt();
        }
    }
    emit changed();
}

void BatchRun::onJigFinished()
{
    for (const auto& jig : m_jigs)
        if (!jig->finished())
            return;
    if (std::exchange(m_finished, true))
        return;
    if (m_store && !m_storeFailure) {
        try {
            m_store->endRun(m_storeRun);
        } catch (const WorkflowError& error) {
            m_storeFailure = error.message();
        }
    }
    emit changed();
    emit finished();
}

bool BatchRun::record(ReportRow& record)
{
    record.time = m_environment.now();
    if (record.result == ModuleResult::Sending)
        return recordIntent(record);
    keepInStore(record);
    // Another batch's module in doubt, set again here and left in doubt again, is this run's to
    // name at its end: no row of the plan stands for it.
    if (record.row <= 0 && record.result == ModuleResult::InDoubt) {
        PlanRow row;
        row.values.nodeId = record.id;
        row.values.netId = record.networkId;
        m_othersInDoubt.append({row, record.port, reportTime(record.time)});
    }
    try {
        m_report.append(record);
    } catch (const WorkflowError& error) {
        m_unrecorded.append({record, error.message()});
        halt();
        return false;
    }
    emit recorded(record);
    return true;
}

// The intent goes into the report, then the store marks the pair in doubt: a crash between the
// two leaves a pair the store knows was never sent, whatever the report says. A reservation left
// by an intent that failed is released when the run ends.
bool BatchRun::recordIntent(const ReportRow& intent)
{
    try {
        m_report.append(intent);
    } catch (const WorkflowError& error) {
        m_reportFailure = error.message();
        halt();
        return false;
    }
    if (!m_store)
        return true;
    try {
        if (m_store->markSending(m_storeRun, SetIntent{.networkId = intent.networkId,
                                                       .moduleId = intent.id,
                                                       .port = intent.port,
                                                       .planLine = intent.planLine,
                                                       .settings = intent.settings}))
            return true;
        storeLost(QCoreApplication::translate(
                      "BatchRun", "记录库中本运行对网络 %1 模块ID %2 的预留已被释放（有人运行了 "
                                  "records release？）")
                      .arg(intent.networkId, intent.id));
    } catch (const WorkflowError& error) {
        storeLost(error.message());
    }
    notSent(intent);
    return false;
}

// The report's line that follows an intent whose frame never went out. A module that already
// carries the row's ID (one in doubt, put back) still carries it: its row stays in doubt.
void BatchRun::notSent(const ReportRow& intent)
{
    ReportRow record = intent;
    record.time = m_environment.now();
    record.result = intent.rework ? ModuleResult::InDoubt : ModuleResult::Failed;
    record.detail = inReport(kStoreNotMarked) + u"；"_s + storeMissedNote();
    record.shownDetail = QCoreApplication::translate("BatchRun", kStoreNotMarked);
    try {
        m_report.append(record);
    } catch (const WorkflowError& error) {
        // The report's last line stays the intent: a later run asks the store, which says it was
        // never sent.
        m_reportFailure = error.message();
        halt();
    }
}

// The store first: a module it missed goes into the report with a note that says so, for a later
// sync.
void BatchRun::keepInStore(ReportRow& record)
{
    if (!m_store)
        return;
    if (!m_storeFailure) {
        ProductionRecord kept = productionRecordOf(record, m_settings.productionLine,
                                                   QFileInfo(m_settings.plan).absoluteFilePath());
        kept.operatorName = operatorName();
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

Jig::Claim BatchRun::claim(const PlanRow& row, const QString& before)
{
    if (!m_store)
        return {};
    if (m_storeFailure)
        return {Jig::Claim::Verdict::Failed, {}, {}};
    const QString net = row.values.netId.toUpper();
    const QString id = row.values.nodeId.toUpper();
    try {
        // An "auto" row takes an ID once; in doubt, it keeps the one it was given.
        if (row.autoId && id.isEmpty())
            return claimFromRange(net);
        const Reservation reservation =
            m_store->reserve(m_storeRun, net, id, carriesIds(before, net, id));
        if (reservation.outcome == Reservation::Outcome::Reserved)
            return {};
        // As the report writes its times: local, with the offset from UTC.
        const QString since = reportTime(reservation.since.toLocalTime());
        return {Jig::Claim::Verdict::Taken,
                WordedText::of(Phrase::of("BatchRun", takenSource(reservation.state),
                                          {Phrase::text(reservation.byLine), Phrase::text(since)})),
                {}};
    } catch (const WorkflowError& error) {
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
    return {Jig::Claim::Verdict::Taken,
            WordedText::of(Phrase::of(
                "BatchRun", QT_TRANSLATE_NOOP("BatchRun", "网络 %1 在 %2 中已没有空闲的ID"),
                {Phrase::text(net), Phrase::text(idRangeText(range))})),
            {}};
}

// A module another batch left in doubt, put into one of this batch's jigs: it is set to what its
// frame set, and verified, as a row of no plan.
std::optional<PlanRow> BatchRun::returning(const QString& before)
{
    if (!m_store || m_storeFailure)
        return std::nullopt;
    try {
        const std::optional<PairHolding> holding =
            m_store->holding(fieldDigitsOf(before, FrameField::NetworkId),
                             fieldDigitsOf(before, FrameField::ModuleId), m_storeRun);
        if (!holding || holding->state != PairState::InDoubt)
            return std::nullopt;
        const std::optional<CommandFrame> meant = CommandFrame::fromText(holding->settings);
        if (!meant)
            return std::nullopt;
        PlanRow row;
        row.values = changedSettings(SettingsChange(), *meant);
        return row;
    } catch (const WorkflowError& error) {
        storeLost(error.message());
        return std::nullopt;
    }
}

// No module is taken any more; the modules in hand are finished and reported.
void BatchRun::storeLost(const QString& reason)
{
    if (m_storeFailure)
        return;
    m_storeFailure = reason;
    halt();
}

int BatchRun::taken() const
{
    int count = 0;
    for (const auto& jig : m_jigs)
        count += jig->taken();
    return count;
}

QList<RowInDoubt> BatchRun::rowsInDoubt() const
{
    return (m_rows ? m_rows->inDoubt() : m_inDoubtAtStart) + m_othersInDoubt;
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

int BatchRun::failed() const
{
    int count = 0;
    for (const auto& jig : m_jigs)
        count += jig->failed();
    return count;
}
