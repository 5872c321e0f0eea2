/*
 * Joins the serial port to the reply engine. request() writes a frame and notes it with the
 * engine, onRxChar() feeds the engine what the port receives, and tick() returns what the engine
 * makes of both. The log only follows along: without one the traffic runs the same.
 */
#include "session/ModuleSession.h"

#include "files/DiagnosticLog.h"
#include "protocol/CommandFrame.h"
#include "protocol/HexCodec.h"

ModuleSession::ModuleSession(std::shared_ptr<const PortMapping> mapping, PortPlatform platform,
                             MsClock clock, QObject* parent)
    : QObject(parent)
    , m_port(new TComPort(std::move(mapping), std::move(platform), this))
    , m_clock(std::move(clock))
{
    m_port->setObjectName(QStringLiteral("cmPort1"));
    connect(m_port, &TComPort::rxChar, this, &ModuleSession::onRxChar);
}

QStringView ModuleSession::frameOf(Request request)
{
    switch (request) {
    case Request::Query:
        return kQueryFrame;
    case Request::Version:
        return kVersionFrame;
    case Request::FactoryReset:
        return kFactoryResetFrame;
    case Request::Send:
        break;
    }
    // Send has no fixed frame, so its view is empty.
    return {};
}

bool ModuleSession::request(Request request, QStringView frameText, qsizetype replyBytes)
{
    try {
        m_port->write(HexTextToBytes(withoutBlanks(frameText)));
    } catch (const EPortLost&) {
        return false;
    }
    // Noted only once the write has gone through, so a lost port leaves the engine with no request
    // that was never sent.
    m_engine.requested(request, m_clock(), replyBytes);
    return true;
}

void ModuleSession::setAutoSend(bool on)
{
    m_engine.setAutoSend(on, m_clock());
}

TickResult ModuleSession::tick(qint64 now)
{
    TickResult result = m_engine.tick(now);
    if (result.completion == Completion::BufferChanged)
        log(QStringLiteral("pub_RecSuccess置空"));
    else if (result.completion == Completion::ReplyComplete)
        log(u"pub_RecSuccess获值" + result.reply);
    return result;
}

// Every byte is read and logged one at a time, as the module's traffic is followed in the log.
void ModuleSession::onRxChar(int count)
{
    // A running total, raised before the reading: from 20, an event of 8 makes it 28, even if a
    // read then fails.
    m_rxTotal += count;
    // With the log off (the rule), no log text is even formed: a stream brings many events.
    const bool logging = m_log && m_log->enabled();
    if (logging)
        log(u"接收到数据量达到：(" + QString::number(m_rxTotal) + u")个");
    try {
        for (int i = 0; i < count; ++i) {
            const QByteArray byte = m_port->read(1);
            m_engine.received(byte);
            if (logging)
                log(u"    收到" + BytesToHexText(byte) + u",形成接收命令行:" +
                    accumulatorForLog(m_engine.buffer()));
        }
    } catch (const EComPort& error) {
        // Bytes read before the failure have already gone to the engine and are not taken back;
        // received() is not emitted for this event.
        emit failed(error.message());
        return;
    }
    emit received(m_rxTotal);
}

void ModuleSession::log(const QString& text)
{
    if (m_log)
        m_log->WriteLog(text);
}
