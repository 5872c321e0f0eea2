#include "linktest/LinkTestDriver.h"

#include "serial/PortOpening.h"

#include <chrono>

// One end's port. A port that has held bytes longer than a write may take (CTS held low) has
// stopped: a packet posted behind them would leave at no time anyone knows.
class LinkTestDriver::End : public LinkEnd {
public:
    End(QString port, std::shared_ptr<const PortMapping> mapping, UsClock clock)
        : m_name(std::move(port))
        , m_clock(std::move(clock))
        , m_port(std::move(mapping), platformPort())
    {
    }

    TComPort& port() { return m_port; }
    const QString& name() const { return m_name; }

    std::optional<PortFault> transmit(QByteArrayView bytes) override
    {
        const qint64 now = m_clock();
        if (m_port.queuedBytes() == 0)
            m_heldSinceUs.reset();
        else if (!m_heldSinceUs)
            m_heldSinceUs = m_lastPostUs; // at the latest, what was posted then is still there
        const auto limitUs =
            std::chrono::microseconds(TComPort::writeTimeout(bytes.size())).count();
        if (m_heldSinceUs && now - *m_heldSinceUs > limitUs)
            return portFailure(m_name, EComPort(u"Com port " + m_name + u": write timed out"));
        try {
            m_port.post(bytes);
        } catch (const EComPort& error) {
            return portFailure(m_name, error);
        }
        m_lastPostUs = now;
        return std::nullopt;
    }

private:
    QString m_name;
    UsClock m_clock;
    TComPort m_port;
    qint64 m_lastPostUs = 0;
    // Since when the port has not taken what was posted; none while it takes everything.
    std::optional<qint64> m_heldSinceUs;
};

LinkTestDriver::LinkTestDriver(const LinkTestPlan& plan, const QString& port, const QString& peer,
                               const PortSettings& line, std::shared_ptr<const PortMapping> mapping,
                               UsClock clock, QObject* parent)
    : QObject(parent)
    , m_clock(std::move(clock))
    , m_a(std::make_unique<End>(port, mapping, m_clock))
    , m_b(plan.echo ? nullptr : std::make_unique<End>(peer, mapping, m_clock))
    , m_test(plan, *m_a, m_b.get())
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &LinkTestDriver::onTimer);
    for (const LinkSide side : {LinkSide::A, LinkSide::B}) {
        End* end = side == LinkSide::A ? m_a.get() : m_b.get();
        if (!end)
            continue;
        openPort(end->port(), end->name(), line);
        connect(&end->port(), &TComPort::rxChar, this, [this, side] { readFrom(side); });
        connect(&end->port(), &TComPort::portLost, this, [this, side, end] {
            m_test.portLost(side, lostPortFault(end->name()));
            endIfFinished();
        });
    }
}

LinkTestDriver::~LinkTestDriver() = default;

void LinkTestDriver::start()
{
    m_test.start(now());
    schedule();
    endIfFinished();
}

void LinkTestDriver::stop()
{
    m_test.stop(now());
    endIfFinished();
}

void LinkTestDriver::onTimer()
{
    m_test.tick(now());
    schedule();
    endIfFinished();
}

void LinkTestDriver::schedule()
{
    if (m_test.finished())
        return;
    const qint64 waitUs = std::max<qint64>(0, m_test.dueUs() - now());
    m_timer.start(std::chrono::milliseconds((waitUs + 999) / 1000));
}

void LinkTestDriver::readFrom(LinkSide side)
{
    End& end = side == LinkSide::A ? *m_a : *m_b;
    // The time first: reading is not what is measured.
    const qint64 arrivedUs = now();
    QByteArray bytes;
    try {
        bytes = end.port().read(1 << 16);
    } catch (const EComPort&) {
        return; // closed meanwhile: its loss is reported on its own
    }
    m_test.received(side, bytes, arrivedUs);
    endIfFinished();
}

void LinkTestDriver::endIfFinished()
{
    if (!m_test.finished() || m_ended)
        return;
    m_ended = true;
    m_timer.stop();
    emit finished();
}
