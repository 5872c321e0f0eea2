/*
 * Turns the bytes of a serial line into packets on the air, and packets heard there into bytes on
 * the line. Outgoing bytes collect in m_gathered until the line pauses or a packet is full; the
 * packet then waits its turn and its own air time. An incoming one must match the present tuning
 * and survive a random draw before it reaches m_line. Both directions run on one-shot timers,
 * which a reset outdates through m_round.
 */
#include "Radio.h"

#include "Output.h"

#include <utility>

namespace {

// A module's buffer: a line that never falls quiet still goes on the air, in packets this large.
constexpr qsizetype kLargestPacket = 1024;

// The timers count whole milliseconds; rounding up keeps them from firing early, so 1.2 ms becomes
// 2 ms.
std::chrono::milliseconds roundedUp(std::chrono::steady_clock::duration duration)
{
    return std::chrono::ceil<std::chrono::milliseconds>(duration);
}

} // namespace

Radio::Radio(std::unique_ptr<Air> air, Reception reception, TuningNow tuning, LineEnd line)
    : m_air(std::move(air))
    , m_reception(reception)
    , m_tuning(std::move(tuning))
    , m_line(std::move(line), reception.seed)
    , m_random(reception.seed)
    , m_loses(reception.lossPercent / 100)
{
    m_quiet.setSingleShot(true);
    m_quiet.setTimerType(Qt::PreciseTimer);
    connect(&m_quiet, &QTimer::timeout, this, &Radio::transmitGathered);
    if (m_air)
        m_air->listen([this](const QByteArray& datagram) { hear(datagram); });
}

void Radio::gather(QByteArrayView bytes)
{
    const std::optional<Tuning> tuning = m_tuning();
    if (!m_air || !tuning)
        return;
    m_gathered.append(bytes);
    while (m_gathered.size() >= kLargestPacket) {
        transmit(m_gathered.first(kLargestPacket));
        m_gathered.remove(0, kLargestPacket);
    }
    // Every arrival restarts the wait, so the remainder leaves only after a full quiet gap.
    if (m_gathered.isEmpty())
        m_quiet.stop();
    else
        m_quiet.start(roundedUp(tuning->quietGap()));
}

void Radio::reset()
{
    ++m_round;
    m_gathered.clear();
    m_quiet.stop();
    m_transmitter.clear();
    m_line.clear();
}

void Radio::transmitGathered()
{
    transmit(std::exchange(m_gathered, {}));
}

std::chrono::microseconds Radio::airTime(const Tuning& tuning, qsizetype characters) const
{
    if (m_reception.airBitsPerSecond <= 0)
        return tuning.airTime(characters);
    // Ten bits a character: 96 characters at 9600 bit/s take 100,000 µs.
    return std::chrono::microseconds(qint64(characters) * 10 * 1'000'000 /
                                     m_reception.airBitsPerSecond);
}

void Radio::transmit(QByteArray bytes)
{
    const std::optional<Tuning> tuning = m_tuning();
    if (!tuning || bytes.isEmpty())
        return;
    const AirPacket packet{.tuning = *tuning, .bytes = std::move(bytes)};
    // Heard once it has all gone.
    const Transmitter::Clock::time_point now = Transmitter::Clock::now();
    // With 100 ms of air time each, a packet given at 0 ms is gone at 100 ms and one given at 30
    // ms at 200 ms, so the second timer runs 170 ms.
    const Transmitter::Clock::time_point gone =
        m_transmitter.send(now, airTime(*tuning, packet.bytes.size()));
    QTimer::singleShot(roundedUp(gone - now), Qt::PreciseTimer, this,
                       [this, datagram = packet.datagram(), round = m_round] {
                           if (round == m_round)
                               m_air->send(datagram);
                       });
}

void Radio::hear(const QByteArray& datagram)
{
    const std::optional<AirPacket> packet = AirPacket::fromDatagram(datagram);
    // An untuned module has no tuning to compare, which equals no packet's, so it hears nothing.
    if (!packet || m_tuning() != packet->tuning)
        return;
    // Drawn only for packets on the module's own tuning: others do not shift the seeded sequence
    // of losses.
    if (m_loses(m_random)) {
        printBytes("DROP", packet->bytes);
        return;
    }
    if (m_reception.delayMs <= 0) {
        m_line.put(packet->bytes, packet->tuning);
        return;
    }
    QTimer::singleShot(m_reception.delayMs, Qt::PreciseTimer, this,
                       [this, heard = *packet, round = m_round] {
                           if (round == m_round)
                               m_line.put(heard.bytes, heard.tuning);
                       });
}
