#pragma once

#include "common/AppError.h"
#include "serial/PortDrain.h"
#include "serial/PortEvents.h"
#include "serial/PortNames.h"
#include "serial/SerialDevice.h"

#include <QDeadlineTimer>
#include <QTimer>

#include <chrono>
#include <memory>

// A failure of the serial port, with the port's own texts, and the system's error number where
// the port would not open (ENOENT, EACCES, EBUSY, ...; 0 otherwise).
class EComPort : public AppError {
public:
    explicit EComPort(const QString& message, int systemError = 0)
        : AppError(message)
        , m_systemError(systemError)
    {
    }
    int systemError() const { return m_systemError; }

private:
    int m_systemError = 0;
};

// The device went away during the call. `portLost` has already told the owner, once.
class EPortLost : public EComPort {
public:
    using EComPort::EComPort;
};

enum class FlowMode {
    A, // no flow control
    B, // RTS/CTS handshake
};

// The speed code of a name such as "br9600" (codes 1 to 15); 0, the custom speed, for any other.
quint8 BaudNameToRate(QStringView name);
// Bits per second of a speed code; the custom speed is 9600.
qint32 bitsPerSecondOf(quint8 speedCode);
// The speed code of a speed in bits per second; 0, the custom speed, for one without a code.
quint8 speedCodeOf(qint32 bitsPerSecond);

// What the platform gives beside the serial device: port events and the output drain.
struct PortPlatform {
    std::unique_ptr<PortEventSource> status;
    std::unique_ptr<PortDrain> drain;
};
PortPlatform platformPort();

// Where the port is in its life: the same error of the device means something else in each.
enum class PortPhase { Closed, Configuring, Open, Writing, Closing };

enum class ErrorResponse {
    Ignore,        // not a fault of the port, or nothing left to do
    LeaveToCaller, // opening or applying settings: the call raises the port's own error
    LoseDevice,    // the device went away: close the port and report it once
};

ErrorResponse responseTo(SerialDevice::SerialPortError error, PortPhase phase);

// The one serial port of the program: 8N1, DTR off, RTS/CTS in mode B, raw bytes. Setting the name
// of an open port reopens it; setting its speed or flow mode applies at once. Writes block until
// every byte has left the driver or the write time-out passes; reads never wait. Port events reach
// the owner's thread as signals, a batch at a time: line errors, then received data, then ring. A
// port whose device goes away is closed and reported once through `portLost`.
class TComPort : public QObject {
    Q_OBJECT
public:
    TComPort(std::shared_ptr<const PortMapping> mapping, PortPlatform platform,
             QObject* parent = nullptr);
    ~TComPort() override;

    const QString& port() const { return m_name; }
    void setPort(const QString& name);
    void setBaudRate(quint8 speedCode);
    void setFlowControl(FlowMode mode);
    FlowMode flowControl() const { return m_flowMode; }

    bool connected() const { return m_port.isOpen(); }
    void setConnected(bool connected);
    void open();
    void close();

    // Returns once every byte has left, the number written. Throws EComPort when the port is not
    // open or the write time-out passes (what is still queued is discarded, so it never goes out
    // later), EPortLost when the device goes away meanwhile.
    qint64 write(QByteArrayView bytes);
    QByteArray read(int maxCount);
    // Hands the bytes to the driver and returns at once, for a caller that paces its own writes
    // and must go on reading meanwhile. Throws EComPort when the port is not open; a device that
    // goes away is reported through `portLost`.
    void post(QByteArrayView bytes);
    // Bytes posted that the driver has not taken yet.
    qint64 queuedBytes() const { return m_port.bytesToWrite(); }

    static std::chrono::milliseconds writeTimeout(qsizetype byteCount);

signals:
    void rxChar(int count);
    void ring();
    void lineError(int errors);
    void portLost(const QString& message);

private:
    void applyPortSettings();
    void reconfigure();
    void handOver(QByteArrayView bytes, const QDeadlineTimer& deadline);
    void dropLostDevice();
    QString lostMessage() const;
    void deliverEvents();
    void onError(SerialDevice::SerialPortError error);

    std::shared_ptr<const PortMapping> m_mapping;
    PortPlatform m_platform;
    SerialDevice m_port{this};
    QTimer m_lineWatch;
    QString m_name = QStringLiteral("COM5");
    quint8 m_speedCode = 7;
    FlowMode m_flowMode = FlowMode::B;
    PortPhase m_phase = PortPhase::Closed;
    bool m_lostInWrite = false;
    bool m_deliveryDeferred = false;
};
