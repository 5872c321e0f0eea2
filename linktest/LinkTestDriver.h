#pragma once

#include "common/TickClock.h"
#include "linktest/LinkTest.h"
#include "serial/ComPort.h"

#include <QObject>
#include <QTimer>

#include <array>
#include <memory>

// A link test run on real ports: A's port, and B's unless it is an echo test. Arrivals are
// stamped as soon as the port reports them, and packets go out without the sender waiting for
// them to leave, so that one end's writing never delays the other end's clock.
class LinkTestDriver : public QObject {
    Q_OBJECT
public:
    // Opens the ports (a WorkflowError (port) saying why one does not open); `peer` is ignored in
    // an echo test.
    LinkTestDriver(const LinkTestPlan& plan, const QString& port, const QString& peer,
                   const PortSettings& line, std::shared_ptr<const PortMapping> mapping,
                   UsClock clock, QObject* parent = nullptr);
    ~LinkTestDriver() override;

    void start();
    // Sends no more; waits briefly for the packets in the air, then ends. A second stop ends at
    // once.
    void stop();
    // The test has ended and the driver asks each module whether it is in setup mode.
    bool probing() const { return m_probing; }
    const LinkTest& test() const { return m_test; }
    qint64 now() const { return m_clock(); }

signals:
    // The test has ended, and what can be learnt of why little came through has been; the ports
    // are closed.
    void finished();

private:
    class End;

    void onTimer();
    void schedule();
    void readFrom(LinkSide side);
    void endIfFinished();
    void probeSetupMode();
    void endProbe();
    void finishWithPortsClosed();

    UsClock m_clock;
    std::unique_ptr<End> m_a;
    std::unique_ptr<End> m_b;
    LinkTest m_test;
    QTimer m_timer;
    QTimer m_probeTimer;
    std::array<QByteArray, 2> m_probeReplies;
    bool m_probing = false;
    bool m_ended = false;
};
