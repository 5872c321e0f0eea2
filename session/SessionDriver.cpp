/*
 * Turns timer ticks, early replies and port losses into calls on the job being run. Those calls go
 * through callJob, which holds back a loss reported during a step, announces the tick and ends the
 * run once the job is finished. The job sends back through the same object, where a failing port
 * comes back as a PortFault instead of an exception.
 */
#include "session/SessionDriver.h"

#include "serial/PortOpening.h"

namespace {

using namespace std::chrono_literals;

constexpr auto kTickInterval = 100ms;

} // namespace

SessionDriver::SessionDriver(QString port, std::shared_ptr<const PortMapping> mapping,
                             PortPlatform platform, MsClock clock, QObject* parent)
    : QObject(parent)
    , m_port(std::move(port))
    , m_clock(clock)
    , m_session(std::move(mapping), std::move(platform), std::move(clock))
{
    m_timer.setInterval(kTickInterval);
    connect(&m_timer, &QTimer::timeout, this, &SessionDriver::tick);
    // A jig's modules go by faster when a whole reply need not wait for the next tick.
    connect(&m_session, &ModuleSession::received, this, [this] {
        if (m_session.engine().awaitedReplyIn())
            tick();
    });
    connect(&m_session.port(), &TComPort::portLost, this, &SessionDriver::onLost);
}

void SessionDriver::open(const PortSettings& settings)
{
    openPort(m_session.port(), m_port, settings);
}

void SessionDriver::close()
{
    m_session.port().close();
}

void SessionDriver::run(ModuleJob& job)
{
    m_job = &job;
    m_timer.start();
    // The first step goes through callJob as well, so a job that ends in its start, such as a
    // refused change, stops the timer again and finishes the run at once.
    callJob([this] { m_job->start(now()); });
}

void SessionDriver::halt()
{
    m_job = nullptr;
    m_timer.stop();
}

void SessionDriver::tick()
{
    if (!m_job)
        return;
    callJob([this] {
        // One reading of the clock serves both the engine's time-outs and the job's own.
        const qint64 time = now();
        m_job->tick(m_session.tick(time), time);
    });
}

// The port reports a loss from inside a write, that is from inside the job: the job hears of it
// once its step is over, so that it never finds itself ended halfway through one.
void SessionDriver::onLost()
{
    if (!m_job)
        return;
    if (m_inJob) {
        m_lossPending = true;
        return;
    }
    callJob([this] { m_job->portLost(lostPortFault(m_port)); });
}

void SessionDriver::callJob(const std::function<void()>& step)
{
    m_inJob = true;
    step();
    m_inJob = false;
    // A job that ended on the fault its own send returned is not told of the same loss again.
    if (std::exchange(m_lossPending, false) && !m_job->finished())
        m_job->portLost(lostPortFault(m_port));
    emit ticked();
    endIfFinished();
}

void SessionDriver::endIfFinished()
{
    if (!m_job || !m_job->finished())
        return;
    // The job is let go before the signal, so a slot on it can call run with the next one.
    halt();
    emit finished();
}

std::optional<PortFault> SessionDriver::send(Request request, QStringView frameText,
                                             qsizetype replyBytes)
{
    try {
        if (!m_session.request(request, frameText, replyBytes))
            return lostPortFault(m_port);
    } catch (const EComPort& error) {
        return portFailure(m_port, error);
    }
    return std::nullopt;
}

std::optional<PortFault> SessionDriver::setSpeed(qint32 bitsPerSecond)
{
    try {
        m_session.port().setBaudRate(speedCodeOf(bitsPerSecond));
    } catch (const EComPort& error) {
        return portFailure(m_port, error);
    }
    return std::nullopt;
}

std::optional<PortFault> SessionDriver::reopen(const PortSettings& settings)
{
    close();
    // Without this, bytes from before the reopening could complete as the answer to the next
    // request.
    m_session.forgetReceived();
    return tryOpenPort(m_session.port(), m_port, settings);
}
