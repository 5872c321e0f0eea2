#pragma once

#include "common/TickClock.h"
#include "linktest/LinkTest.h"
#include "serial/ComPort.h"

#include <QObject>
#include <QTimer>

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
    // Sends no more and ends at once.
    void stop();
    const LinkTest& test() const { return m_test; }
    qint64 now() const { return m_clock(); }

signals:
    void finished();

private:
    class End;

    void onTimer();
    void schedule();
    void readFrom(LinkSide side);
    void endIfFinished();

    UsClock m_clock;
    std::unique_ptr<End> m_a;
    std::unique_ptr<End> m_b;
    LinkTest m_test;
    QTimer m_timer;
    bool m_ended = false;
};
