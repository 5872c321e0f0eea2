#include "serial/ComPort.h"

#include <QFileInfo>
#include <QScopeGuard>

#include <array>
#include <cerrno>

namespace {

using namespace std::chrono_literals;

constexpr qint64 kQueueBytes = 1024;
constexpr auto kLineWatchInterval = 50ms;

struct SpeedCode {
    QStringView name;
    quint8 code;
    qint32 bitsPerSecond;
};

constexpr std::array<SpeedCode, 15> kSpeedCodes{{
    {u"br110", 1, 110},
    {u"br300", 2, 300},
    {u"br600", 3, 600},
    {u"br1200", 4, 1200},
    {u"br2400", 5, 2400},
    {u"br4800", 6, 4800},
    {u"br9600", 7, 9600},
    {u"br14400", 8, 14400},
    {u"br19200", 9, 19200},
    {u"br38400", 10, 38400},
    {u"br56000", 11, 56000},
    {u"br57600", 12, 57600},
    {u"br115200", 13, 115200},
    {u"br128000", 14, 128000},
    {u"br256000", 15, 256000},
}};

constexpr qint32 kCustomBitsPerSecond = 9600;

// The system's number for why a port did not open, as the error text carries it.
// Qt reports a port that another program holds (its lock) as a permission error too; a device we
// may open is then busy, not forbidden. Windows keeps no permissions on its ports: there, access
// denied always means that another program has the port.
bool mayOpen(const QString& device)
{
#if defined(Q_OS_WIN)
    Q_UNUSED(device);
    return true;
#else
    return QFileInfo(device).isReadable() && QFileInfo(device).isWritable();
#endif
}

int systemErrorOf(SerialDevice::SerialPortError error, const QString& device)
{
    switch (error) {
    case SerialDevice::DeviceNotFoundError:
        return ENOENT;
    case SerialDevice::PermissionError:
        return mayOpen(device) ? EBUSY : EACCES;
    case SerialDevice::OpenError:
        return EBUSY;
    default:
        return EIO;
    }
}

EComPort openFailure(int systemError)
{
    return EComPort(u"Unable to open com port (Error: " + QString::number(systemError) + u')',
                    systemError);
}

std::chrono::milliseconds remainingOf(const QDeadlineTimer& deadline)
{
    return std::chrono::milliseconds(std::max<qint64>(0, deadline.remainingTime()));
}

} // namespace

quint8 BaudNameToRate(QStringView name)
{
    for (const SpeedCode& speed : kSpeedCodes)
        if (speed.name == name)
            return speed.code;
    return 0;
}

PortPlatform platformPort()
{
    return {std::make_unique<PlatformPortEvents>(), std::make_unique<PlatformPortDrain>()};
}

ErrorResponse responseTo(SerialDevice::SerialPortError error, PortPhase phase)
{
    switch (error) {
    case SerialDevice::NoError:
    case SerialDevice::NotOpenError:
    case SerialDevice::UnsupportedOperationError: // no modem lines on this device
    case SerialDevice::TimeoutError:              // the write handles its own time-out
        return ErrorResponse::Ignore;
    default:
        break;
    }
    switch (phase) {
    case PortPhase::Closed:
    case PortPhase::Closing:
        return ErrorResponse::Ignore;
    case PortPhase::Configuring:
        return ErrorResponse::LeaveToCaller;
    case PortPhase::Open:
    case PortPhase::Writing:
        break;
    }
    return ErrorResponse::LoseDevice;
}

qint32 bitsPerSecondOf(quint8 speedCode)
{
    for (const SpeedCode& speed : kSpeedCodes)
        if (speed.code == speedCode)
            return speed.bitsPerSecond;
    return kCustomBitsPerSecond;
}

quint8 speedCodeOf(qint32 bitsPerSecond)
{
    for (const SpeedCode& speed : kSpeedCodes)
        if (speed.bitsPerSecond == bitsPerSecond)
            return speed.code;
    return 0;
}

std::chrono::milliseconds TComPort::writeTimeout(qsizetype byteCount)
{
    return 100ms * byteCount + 1000ms;
}

TComPort::TComPort(std::shared_ptr<const PortMapping> mapping, PortPlatform platform,
                   QObject* parent)
    : QObject(parent)
    , m_mapping(std::move(mapping))
    , m_platform(std::move(platform))
{
    m_lineWatch.setInterval(kLineWatchInterval);
    connect(&m_lineWatch, &QTimer::timeout, this, &TComPort::deliverEvents);
    connect(&m_port, &SerialDevice::readyRead, this, &TComPort::deliverEvents);
    connect(&m_port, &SerialDevice::errorOccurred, this, &TComPort::onError);
}

TComPort::~TComPort()
{
    close();
}

void TComPort::setPort(const QString& name)
{
    if (name == m_name)
        return;
    m_name = name;
    if (connected()) {
        close();
        open();
    }
}

void TComPort::setBaudRate(quint8 speedCode)
{
    if (speedCode == m_speedCode)
        return;
    m_speedCode = speedCode;
    reconfigure();
}

void TComPort::setFlowControl(FlowMode mode)
{
    m_flowMode = mode;
    reconfigure();
}

void TComPort::setConnected(bool connected)
{
    if (connected)
        open();
    else
        close();
}

void TComPort::open()
{
    if (connected())
        return;
    const QString device = deviceForPortName(m_name, *m_mapping);
    if (device.isEmpty())
        throw openFailure(ENOENT);
    m_phase = PortPhase::Configuring;
    const auto settled =
        qScopeGuard([this] { m_phase = connected() ? PortPhase::Open : PortPhase::Closed; });
    m_port.setPortName(device);
    m_port.setReadBufferSize(kQueueBytes);
    if (!m_port.open(QIODevice::ReadWrite)) {
        const int systemError = systemErrorOf(m_port.error(), device);
        m_port.clearError();
        throw openFailure(systemError);
    }
    // Qt keeps whatever the device queued before this opening; the module's old bytes must not
    // pass for a reply.
    m_port.clear(SerialDevice::AllDirections);
    try {
        applyPortSettings();
    } catch (...) {
        m_port.close();
        m_port.clearError();
        throw;
    }
    if (m_platform.status->start(m_port.handle()))
        m_lineWatch.start();
}

void TComPort::close()
{
    if (!connected() || m_phase == PortPhase::Closing)
        return;
    m_phase = PortPhase::Closing;
    const auto closed = qScopeGuard([this] { m_phase = PortPhase::Closed; });
    m_lineWatch.stop();
    m_port.clear(SerialDevice::AllDirections); // on a vanished device this fails: no matter
    m_port.close();
    m_port.clearError();
}

// Settings changed on an open port apply at once; a refusal is the caller's error, not a loss.
void TComPort::reconfigure()
{
    if (!connected())
        return;
    const PortPhase before = m_phase;
    m_phase = PortPhase::Configuring;
    const auto restored = qScopeGuard([this, before] { m_phase = before; });
    applyPortSettings();
}

void TComPort::applyPortSettings()
{
    const bool applied =
        m_port.setBaudRate(bitsPerSecondOf(m_speedCode)) &&
        m_port.setDataBits(SerialDevice::Data8) && m_port.setParity(SerialDevice::NoParity) &&
        m_port.setStopBits(SerialDevice::OneStop) &&
        m_port.setFlowControl(m_flowMode == FlowMode::B ? SerialDevice::HardwareControl
                                                        : SerialDevice::NoFlowControl);
    if (!applied) {
        const int systemError = systemErrorOf(m_port.error(), QString());
        m_port.clearError();
        throw openFailure(systemError);
    }
    // Devices without modem lines (pseudo-terminals) refuse these; that is no fault of the port.
    m_port.setDataTerminalReady(false);
    if (m_flowMode == FlowMode::A)
        m_port.setRequestToSend(false);
}

qint64 TComPort::write(QByteArrayView bytes)
{
    if (!connected())
        throw EComPort(QStringLiteral("Port Not Open"));
    if (bytes.isEmpty())
        return 0;

    const QDeadlineTimer deadline(writeTimeout(bytes.size()));
    m_phase = PortPhase::Writing;
    m_lostInWrite = false;
    const auto delivery = qScopeGuard([this] {
        if (m_phase == PortPhase::Writing)
            m_phase = PortPhase::Open;
        if (std::exchange(m_deliveryDeferred, false))
            QMetaObject::invokeMethod(this, &TComPort::deliverEvents, Qt::QueuedConnection);
    });

    handOver(bytes, deadline);
    // Qt counts the bytes written once the driver has them; they have left only when its output
    // queue is empty too. At 600 bit/s an 18-byte frame takes 300 ms on the wire.
    const PortDrain::Outcome outcome = m_port.bytesToWrite() > 0
                                           ? PortDrain::Outcome::TimedOut
                                           : m_platform.drain->drain(m_port, remainingOf(deadline));
    switch (outcome) {
    case PortDrain::Outcome::Drained:
        return bytes.size();
    case PortDrain::Outcome::Failed:
        dropLostDevice();
        throw EPortLost(lostMessage());
    case PortDrain::Outcome::TimedOut:
        break;
    }
    // Left queued (CTS held low), the frame would go out whenever the port frees, together with
    // every later one.
    m_platform.drain->discard(m_port);
    throw EComPort(u"Com port " + m_name + u": write timed out, unsent bytes discarded");
}

// Gives the bytes to the driver, as far as it takes them before the deadline.
void TComPort::handOver(QByteArrayView bytes, const QDeadlineTimer& deadline)
{
    if (m_port.write(bytes.data(), bytes.size()) != bytes.size())
        throw EComPort(QStringLiteral("Port Not Open"));
    while (connected() && m_port.bytesToWrite() > 0 && !deadline.hasExpired())
        m_port.waitForBytesWritten(static_cast<int>(remainingOf(deadline).count()));
    if (m_lostInWrite)
        throw EPortLost(lostMessage());
    if (!connected())
        throw EComPort(QStringLiteral("Port Not Open"));
}

void TComPort::post(QByteArrayView bytes)
{
    if (!connected() || m_port.write(bytes.data(), bytes.size()) != bytes.size())
        throw EComPort(QStringLiteral("Port Not Open"));
}

QByteArray TComPort::read(int maxCount)
{
    if (!connected())
        throw EComPort(QStringLiteral("Port Not Open"));
    return m_port.read(maxCount);
}

// One batch of port events, in the order the receive path expects them.
void TComPort::deliverEvents()
{
    if (m_phase == PortPhase::Writing) {
        m_deliveryDeferred = true;
        return;
    }
    if (!connected())
        return;
    // Devices without modem lines have nothing to report: no need to ask at every batch.
    const PortEvents events = m_lineWatch.isActive() ? m_platform.status->take() : PortEvents{};
    if (events.lineErrors > 0)
        emit lineError(events.lineErrors);
    const qint64 waiting = connected() ? m_port.bytesAvailable() : 0;
    if (waiting > 0)
        emit rxChar(static_cast<int>(qMin<qint64>(waiting, kQueueBytes)));
    if (events.ring)
        emit ring();
}

QString TComPort::lostMessage() const
{
    return u"Com port " + m_name + u" lost";
}

// Qt keeps signalling a vanished device in a tight loop: the port is closed at the first error and
// the loss reported once.
void TComPort::dropLostDevice()
{
    m_lostInWrite = m_phase == PortPhase::Writing;
    close();
    emit portLost(lostMessage());
}

void TComPort::onError(SerialDevice::SerialPortError error)
{
    // clearError() reports NoError through this same signal: clearing again would never end.
    if (error == SerialDevice::NoError)
        return;
    switch (responseTo(error, m_phase)) {
    case ErrorResponse::Ignore:
        if (m_phase == PortPhase::Open || m_phase == PortPhase::Writing)
            m_port.clearError();
        return;
    case ErrorResponse::LeaveToCaller:
        return;
    case ErrorResponse::LoseDevice:
        dropLostDevice();
        return;
    }
}
