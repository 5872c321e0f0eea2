#include "workflows/BatchRun.h"

#include "common/PrintableText.h"
#include "workflows/PortOpening.h"
#include "workflows/WorkflowError.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

constexpr qint64 kReportCheckIntervalMs = 500;

} // namespace

// The record's detail goes in as it was recorded: the operator sees what the report would have.
QString unrecordedText(const UnrecordedModule& module)
{
    const ModuleRecord& record = module.record;
    const QString line = QString::number(record.planLine);
    if (record.ok)
        return QCoreApplication::translate(
                   "BatchRun", "模块 %1（计划第%2行，端口%3）已设置并核对，但没有记入报告：%4")
            .arg(record.id, line, printable(record.port), module.reason);
    return QCoreApplication::translate(
               "BatchRun", "模块 %1（计划第%2行，端口%3）设置失败（%4），也没有记入报告：%5")
        .arg(record.id, line, printable(record.port), printable(record.shownDetail), module.reason);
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
    const QList<PlanRow> plan = loadPlan(m_settings.plan, m_settings.type);
    m_planRows = plan.size();
    if (preparation == Preparation::Full && m_settings.ports.isEmpty())
        throw WorkflowError(FailureKind::Input, QCoreApplication::translate(
                                                    "BatchRun", "批量至少需要一个工位（端口）"));
    requireDistinctPorts(m_settings.ports, *m_environment.mapping);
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
        if (left.isEmpty()) {
            m_report.discardIfCreated();
            return;
        }
        m_rows = std::make_unique<RowQueue>(std::move(left));
        // Every jig must be usable before the first frame goes out.
        openJigs();
    } catch (const WorkflowError&) {
        m_jigs.clear();
        m_drivers.clear();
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
        m_jigs.push_back(std::make_unique<Jig>(
            port, *driver, *m_rows, m_settings.type, m_settings.line.speed,
            [this](const ModuleRecord& record) { return this->record(record); }));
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
    if (std::exchange(m_finished, true))
        return;
    emit changed();
    emit finished();
}

bool BatchRun::record(ModuleRecord record)
{
    record.time = m_environment.now();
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
