#include "linktest/LinkTestDriver.h"

#include "linktest/LinkDiagnosis.h"
#include "protocol/CommandFrame.h"
#include "protocol/ReplyDecoders.h"
#include "serial/PortOpening.h"

#include <chrono>

namespace {

// Long enough for a module at the slowest speed to answer a query.
constexpr std::chrono::milliseconds kProbeWait{800};

// Whether the bytes hold a module's settings frame; the query itself coming back (an echo) does
// not count.
bool holdsSettingsFrame(const QByteArray& bytes)
{
    const QByteArray query = CommandFrame().bytes();
    for (qsizetype at = 0; at + kFrameBytes <= bytes.size(); ++at) {
        const QByteArrayView piece = QByteArrayView(bytes).sliced(at, kFrameBytes);
        if (piece == query)
            continue;
        if (const std::optional<CommandFrame> frame = CommandFrame::fromBytes(piece);
            frame && settingsFrameOf(frame->text()))
            return true;
    }
    return false;
}

} // namespace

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
    m_probeTimer.setSingleShot(true);
    connect(&m_probeTimer, &QTimer::timeout, this, &LinkTestDriver::endProbe);
    for (const LinkSide side : {LinkSide::A, LinkSide::B}) {
        End* end = side == LinkSide::A ? m_a.get() : m_b.get();
        if (!end)
            continue;
        openPort(end->port(), end->name(), line);
        connect(&end->port(), &TComPort::rxChar, this, [this, side] { readFrom(side); });
        connect(&end->port(), &TComPort::portLost, this, [this, side, end] {
            m_test.portLost(side, lostPortFault(end->name()), now());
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
    if (m_probing) {
        endProbe();
        return;
    }
    m_test.stop(now());
    schedule();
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
    if (m_probing) {
        m_probeReplies[LinkTest::sideIndex(side)] += bytes;
        return;
    }
    m_test.received(side, bytes, arrivedUs);
    endIfFinished();
}

void LinkTestDriver::endIfFinished()
{
    if (!m_test.finished() || m_ended || m_probing)
        return;
    m_timer.stop();
    if (!m_test.fault() && needsSetupProbe(m_test)) {
        probeSetupMode();
        return;
    }
    finishWithPortsClosed();
}

// A module in setup mode passes nothing on but answers a query; one in normal mode passes the
// query over the air, and the far module, in normal mode too, puts it on its line: the query
// itself is therefore no answer.
void LinkTestDriver::probeSetupMode()
{
    m_probing = true;
    const QByteArray query = CommandFrame().bytes();
    for (End* end : {m_a.get(), m_b.get()})
        if (end)
            (void)end->transmit(query);
    m_probeTimer.start(kProbeWait);
}

void LinkTestDriver::endProbe()
{
    m_probeTimer.stop();
    for (const LinkSide side : {LinkSide::A, LinkSide::B})
        if (holdsSettingsFrame(m_probeReplies[LinkTest::sideIndex(side)]))
            m_test.noteSetupMode(side);
    m_probing = false;
    finishWithPortsClosed();
}

// The results stay; the ports are free for the next test, or for anyone else.
void LinkTestDriver::finishWithPortsClosed()
{
    m_ended = true;
    for (End* end : {m_a.get(), m_b.get()})
        if (end)
            end->port().close();
    emit finished();
}
