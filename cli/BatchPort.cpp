/*
 * Takes one jig's modules through their steps as a state machine on a serial session. `open` sends
 * the first query; after that `tick` advances the session and hands its result to the handler of
 * the current step, which sends the next request or ends the module in `finishModule`. The row
 * queue is shared with the other ports, so a row taken from it must be counted done or given back
 * on every way out. `lose` ends the jig from any step, and Done is never left again.
 */
#include "cli/BatchPort.h"

#include "cli/CliError.h"
#include "cli/ModuleLink.h"
#include "cli/ReadBack.h"
#include "cli/Report.h"
#include "cli/SetSequence.h"
#include "operations/Composition.h"
#include "protocol/CommandFrame.h"

namespace {

constexpr qint64 kPollIntervalMs = 500;
constexpr qint64 kConfirmationLimitMs = 1000;

// A row is spent only on a query's answer that holds settings and passes the check; noise or a
// broken reply leaves the jig waiting.
bool isSettingsReply(const TickResult& result)
{
    return result.finished == Request::Query && result.settings &&
           !settingsReplyProblem(result.reply);
}

} // namespace

// The row leaves the list but still counts as in hand, which keeps `finished` false for the other
// ports. Nothing here locks, so the ports must share one thread.
std::optional<PlanRow> RowQueue::take()
{
    if (m_rows.isEmpty())
        return std::nullopt;
    ++m_inHand;
    return m_rows.takeFirst();
}

// Undoes one `take`. With rows 1 and 2, taking 1 leaves [2] and one in hand; giving it back makes
// [1, 2] and none, and `left` is 2 throughout.
void RowQueue::giveBack(const PlanRow& row)
{
    --m_inHand;
    m_rows.prepend(row);
}

QString stepName(BatchPort::Step step)
{
    switch (step) {
    case BatchPort::Step::WaitingForModule:
        return QStringLiteral("等待模块");
    case BatchPort::Step::ReadingVersion:
        return QStringLiteral("读取版本");
    case BatchPort::Step::Setting:
        return QStringLiteral("设置");
    case BatchPort::Step::Verifying:
        return QStringLiteral("核对");
    case BatchPort::Step::WaitingForRemoval:
        return QStringLiteral("等待取下模块");
    case BatchPort::Step::Done:
        break;
    }
    return QStringLiteral("结束");
}

BatchPort::BatchPort(QString port, const LineOptions& line,
                     std::shared_ptr<const PortMapping> mapping, RowQueue& rows, QObject* parent)
    : QObject(parent)
    , m_port(std::move(port))
    , m_line(line)
    , m_rows(rows)
    , m_session(std::move(mapping), platformLine(), systemMsClock())
{
    // A whole reply need not wait for the next tick: a jig's modules go by faster.
    connect(&m_session, &ModuleSession::received, this, [this] {
        if (m_session.engine().awaitedReplyIn())
            tick();
    });
    connect(&m_session.port(), &TComPort::portLost, this,
            [this](const QString& message) { lose(message); });
}

std::optional<int> BatchPort::row() const
{
    return m_row ? std::optional<int>(m_row->row) : std::nullopt;
}

void BatchPort::open()
{
    openLine(m_session.port(), m_port, m_line);
    poll();
}

void BatchPort::tick()
{
    if (m_step == Step::Done)
        return;
    // Stopped, or the plan finished elsewhere, a jig with no module in hand is done at once.
    const bool idle = m_step == Step::WaitingForModule || m_step == Step::WaitingForRemoval;
    if (idle && (m_stopping || m_rows.finished())) {
        moveTo(Step::Done);
        return;
    }
    const qint64 now = systemMsClock()();
    onTick(m_session.tick(now));
    // Waiting, the jig is asked every 500 ms, not at once after an answer.
    const bool waiting = m_step == Step::WaitingForModule || m_step == Step::WaitingForRemoval;
    // A handler that has just sent something set m_sentAt to about `now`, so the difference is
    // near 0 and no second query follows in the same tick.
    if (waiting && !m_session.engine().pending() && now - m_sentAt >= kPollIntervalMs)
        poll();
}

void BatchPort::onTick(const TickResult& result)
{
    switch (m_step) {
    case Step::WaitingForModule:
        onModuleAnswered(result);
        break;
    case Step::ReadingVersion:
        onVersion(result);
        break;
    case Step::Setting:
        onConfirmation(result);
        break;
    case Step::Verifying:
        onVerified(result);
        break;
    case Step::WaitingForRemoval:
        onRemovalCheck(result);
        break;
    case Step::Done:
        break;
    }
}

void BatchPort::onModuleAnswered(const TickResult& result)
{
    if (!isSettingsReply(result))
        return;
    // With no row free the module waits: a row another jig holds may come back.
    m_row = m_rows.take();
    if (!m_row)
        return;
    m_before = result.reply.trimmed();
    // A module that fails before its version is read must not be reported with the previous
    // module's.
    m_version.clear();
    // The step changes before the request goes out: a failed send moves the jig to Done, and a
    // later moveTo would overwrite that.
    moveTo(Step::ReadingVersion);
    send(Request::Version, ModuleSession::frameOf(Request::Version), kVersionReplyBytes);
}

void BatchPort::onVersion(const TickResult& result)
{
    if (result.failure) {
        finishModule(false, u"版本回复无效：" + *result.failure);
        return;
    }
    if (result.timedOut) {
        finishModule(false, QStringLiteral("读取版本时模块没有响应"));
        return;
    }
    // Neither failed, timed out nor answered: the step stays and the next tick looks again.
    if (!result.version)
        return;
    m_version = *result.version;
    // Kept after sending, since `onVerified` compares the module's read-back with this very text.
    m_sent = frameTextOf(composeFrameFields(m_row->values));
    moveTo(Step::Setting);
    send(Request::Send, m_sent, kFrameBytes);
}

void BatchPort::onConfirmation(const TickResult& result)
{
    if (result.completion != Completion::ReplyComplete) {
        // Counted from the moment of sending: at 1000 ms the jig still waits, at 1001 ms the
        // module has failed.
        if (systemMsClock()() - m_sentAt > kConfirmationLimitMs)
            finishModule(false, QStringLiteral("模块没有确认设置"));
        return;
    }
    if (const auto problem = confirmationProblem(result.reply)) {
        finishModule(false, *problem);
        return;
    }
    // The module has answered at its old speed and listens at the new one from now on.
    if (const auto speed = lineSpeedAfterSet(m_row->values); speed && !setLineSpeed(*speed))
        return;
    moveTo(Step::Verifying);
    poll();
}

void BatchPort::onVerified(const TickResult& result)
{
    if (result.timedOut) {
        finishModule(false, QStringLiteral("设置后查询，模块没有响应"));
        return;
    }
    if (!result.finished)
        return;
    m_after = result.reply.trimmed();
    // No problem means success; otherwise the text becomes the report's detail and the row goes
    // back to the queue.
    const auto problem = readBackProblem(result.reply, m_sent);
    finishModule(!problem, problem.value_or(QString()));
}

void BatchPort::onRemovalCheck(const TickResult& result)
{
    // Only silence means the module is out. An answer of any kind, even an invalid one, keeps the
    // jig here, so the same module is not set twice.
    if (!result.timedOut)
        return;
    // Gone: the next module starts at the factory speed the batch runs at.
    if (!setLineSpeed(m_line.lineSpeed))
        return;
    if (m_stopping || m_rows.finished()) {
        moveTo(Step::Done);
        return;
    }
    moveTo(Step::WaitingForModule);
    poll();
}

void BatchPort::poll()
{
    send(Request::Query, ModuleSession::frameOf(Request::Query), kFrameBytes);
}

// On false the jig is already Done and its row given back, so the caller must return without
// touching the step or m_row.
bool BatchPort::setLineSpeed(qint32 bitsPerSecond)
{
    try {
        m_session.port().setBaudRate(speedCodeOf(bitsPerSecond));
        return true;
    } catch (const EComPort& error) {
        lose(portError(m_port, error).message());
        return false;
    }
}

void BatchPort::send(Request request, QStringView frame, qsizetype replyBytes)
{
    m_sentAt = systemMsClock()();
    try {
        if (!m_session.request(request, frame, replyBytes))
            lose(portLost(m_port).message());
    } catch (const EComPort& error) {
        lose(portError(m_port, error).message());
    }
}

// Needs a row in hand, and gives it up here. The version and read-back may be empty when the
// module failed early.
void BatchPort::finishModule(bool ok, const QString& detail)
{
    ReportRow report;
    report.time = QDateTime::currentDateTime();
    report.port = m_port;
    report.row = m_row->row;
    report.version = m_version;
    report.before = m_before;
    report.after = m_after;
    report.ok = ok;
    report.detail = detail;
    // The queue is updated before `finished` is asked below. With the last row in hand, success
    // empties the queue and ends the jig; a failure puts the row back, so the jig goes on to wait
    // for removal unless it is stopping.
    if (ok) {
        ++m_done;
        m_rows.done();
    } else {
        ++m_failed;
        m_rows.giveBack(*m_row);
    }
    m_row.reset();
    m_after.clear();
    // Written and on the disk before the next module is taken.
    emit reported(report);
    if (m_stopping || m_rows.finished()) {
        moveTo(Step::Done);
        return;
    }
    moveTo(Step::WaitingForRemoval);
    poll();
}

void BatchPort::moveTo(Step step)
{
    m_step = step;
    emit changed();
}

// The row in hand goes back for another jig, with no report and no count as failed. A second loss,
// such as a signal after a failed send, changes nothing, so the first message stays.
void BatchPort::lose(const QString& message)
{
    if (m_step == Step::Done)
        return;
    m_lost = message;
    if (m_row) {
        m_rows.giveBack(*m_row);
        m_row.reset();
    }
    moveTo(Step::Done);
}
