#include "LineOutput.h"

#include "Output.h"

#include <algorithm>
#include <utility>

LineOutput::LineOutput(LineEnd line, quint32 seed)
    : m_line(std::move(line))
    , m_noise(seed)
{
    m_next.setSingleShot(true);
    m_next.setTimerType(Qt::PreciseTimer);
    connect(&m_next, &QTimer::timeout, this, &LineOutput::writeDue);
}

void LineOutput::put(const QByteArray& bytes, const Tuning& tuning)
{
    // The UART runs at the module's speed: a packet takes as long on the line as on the air.
    const Transmitter::Clock::time_point whole =
        m_uart.send(Transmitter::Clock::now(), tuning.airTime(bytes.size()));
    m_pending.append({bytes, whole});
    if (!m_next.isActive())
        waitForNext();
}

void LineOutput::clear()
{
    m_pending.clear();
    m_next.stop();
    m_uart.clear();
}

// The timer is armed for the first packet alone, so packets reach the line in the order they went
// out, whatever the rounding of each wait.
void LineOutput::writeDue()
{
    const Transmitter::Clock::time_point now = Transmitter::Clock::now();
    while (!m_pending.isEmpty() && m_pending.first().whole <= now)
        writeOut(m_pending.takeFirst().bytes);
    waitForNext();
}

void LineOutput::writeOut(const QByteArray& bytes)
{
    if (const std::optional<SpeedMismatch> speeds = m_line.mismatch()) {
        const QByteArray noise = lineNoise(bytes, *speeds, m_noise);
        m_line.write(noise);
        printBytes("GARBLED", noise);
        return;
    }
    m_line.write(bytes);
    printBytes("AIR", bytes);
}

void LineOutput::waitForNext()
{
    if (m_pending.isEmpty())
        return;
    const auto wait = m_pending.first().whole - Transmitter::Clock::now();
    m_next.start(
        std::max(std::chrono::ceil<std::chrono::milliseconds>(wait), std::chrono::milliseconds(0)));
}
