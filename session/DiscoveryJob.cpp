/*
 * Works through a list of port settings, one query per try. start() and a tick that ends a query
 * without a settings frame both go to tryNext(), which reopens the port and sends; later ticks
 * judge what comes back. A frame, an echo, a port fault or the end of the list sets m_finished,
 * after which ticks and port losses change nothing.
 */
#include "session/DiscoveryJob.h"

#include "protocol/CommandFrame.h"
#include "protocol/ModuleSpeeds.h"

QList<PortSettings> discoveryTries()
{
    QList<qint32> speeds{kModuleSpeeds.at(kFactorySpeedIndex)};
    for (const qint32 speed : kModuleSpeeds)
        if (!speeds.contains(speed))
            speeds.append(speed);
    QList<PortSettings> tries;
    for (const qint32 speed : speeds)
        for (const FlowMode mode : {FlowMode::A, FlowMode::B})
            tries.append({speed, mode});
    return tries;
}

DiscoveryJob::DiscoveryJob(ModulePort& modulePort, QList<PortSettings> tries)
    : m_modulePort(modulePort)
    , m_tries(std::move(tries))
{
}

void DiscoveryJob::start(qint64)
{
    tryNext();
}

void DiscoveryJob::tryNext()
{
    if (m_next >= m_tries.size()) {
        m_finished = true;
        return;
    }
    // m_next moves past the try under way, so tick() finds that try's settings at m_next - 1.
    const PortSettings& settings = m_tries.at(m_next++);
    if (auto fault = m_modulePort.reopen(settings)) {
        portLost(*fault);
        return;
    }
    if (auto fault = m_modulePort.send(Request::Query, kQueryFrame, kFrameBytes))
        portLost(*fault);
}

void DiscoveryJob::tick(const TickResult& result, qint64)
{
    if (m_finished)
        return;
    if (result.settingsReply)
        m_echo = echoPhrase(*result.settingsReply, kQueryFrame);
    // Judged before the frame, so a reply recognised as an echo is never recorded as a module.
    if (m_echo) {
        m_finished = true;
        return;
    }
    const std::optional<CommandFrame> frame =
        result.settingsReply ? settingsFrameOf(*result.settingsReply) : std::nullopt;
    if (frame) {
        m_found = FoundModule{m_tries.at(m_next - 1), result.settingsReply->trimmed(), *frame};
        m_finished = true;
        return;
    }
    if (result.timedOut || result.finished == Request::Query)
        tryNext();
}

void DiscoveryJob::portLost(const PortFault& fault)
{
    if (m_finished)
        return;
    m_fault = fault;
    m_finished = true;
}
