#pragma once

#include "common/TickClock.h"
#include "serial/ComPort.h"
#include "session/ReplyEngine.h"

#include <QObject>

class DiagnosticLog;

// One module on one port: the port, the receive path and the reply engine, without any widget.
// Received bytes are collected as they arrive; `tick` (every 100 ms) completes replies, ends or
// times out requests, decodes the answers and says when an automatic send is due. The window and
// the command-line tool both drive it and show its results their own way.
class ModuleSession : public QObject {
    Q_OBJECT
public:
    ModuleSession(std::shared_ptr<const PortMapping> mapping, PortPlatform platform, MsClock clock,
                  QObject* parent = nullptr);

    TComPort& port() const { return *m_port; }
    const ReplyEngine& engine() const { return m_engine; }
    // Bytes received since the session began; never reset.
    qint32 rxTotal() const { return m_rxTotal; }
    // Where the receive path and the ticks log; nothing is logged without one.
    void setLog(DiagnosticLog* log) { m_log = log; }

    // The frame each fixed request sends; a send sends whatever text it is given.
    static QStringView frameOf(Request request);

    // Writes the frame text (blanks removed) and notes the request, timed from the moment the
    // frame has left. False when the adapter went away during the write: the port's `portLost`
    // has said so. Throws EComPort when the port is not open or the write fails otherwise.
    // A reply of `replyBytes` bytes completes as soon as it is there (see ReplyEngine::requested).
    bool request(Request request, QStringView frameText, qsizetype replyBytes = 0);
    void setAutoSend(bool on);
    TickResult tick(qint64 now);
    // Drops what was received and any pending request, as after opening the port afresh.
    void forgetReceived() { m_engine = ReplyEngine(); }

signals:
    // After each batch of received bytes, with the running total.
    void received(qint32 total);
    // A batch of received bytes could not be read.
    void failed(const QString& message);

private:
    void onRxChar(int count);
    void log(const QString& text);

    TComPort* m_port = nullptr;
    MsClock m_clock;
    DiagnosticLog* m_log = nullptr;
    ReplyEngine m_engine;
    qint32 m_rxTotal = 0;
};
