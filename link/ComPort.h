#pragma once

#include "app/AppError.h"
#include "link/LineStatus.h"
#include "link/PortNames.h"

#include <QSerialPort>
#include <QTimer>

#include <chrono>
#include <memory>

// A failure of the serial port, with the port's own texts.
class EComPort : public AppError {
public:
    using AppError::AppError;
};

enum class FlowMode {
    A, // no flow control
    B, // RTS/CTS handshake
};

// The speed code of a name such as "br9600" (codes 1 to 15); 0, the custom speed, for any other.
quint8 BaudNameToRate(QStringView name);
// Bits per second of a speed code; the custom speed is 9600.
qint32 bitsPerSecondOf(quint8 speedCode);

// The one serial port of the program: 8N1, DTR off, RTS/CTS in mode B, raw bytes. Setting the name
// of an open port reopens it; setting its speed or flow mode applies at once. Writes block until
// every byte is sent or the write time-out passes; reads never wait. Line events reach the owner's
// thread as signals, a batch at a time: line errors, then received data, then ring. A port whose
// device goes away is closed and reported once through `portLost`.
class TComPort : public QObject {
    Q_OBJECT
public:
    TComPort(std::shared_ptr<const PortMapping> mapping,
             std::unique_ptr<LineStatusSource> lineStatus, QObject* parent = nullptr);
    ~TComPort() override;

    const QString& port() const { return m_name; }
    void setPort(const QString& name);
    quint8 baudRate() const { return m_speedCode; }
    void setBaudRate(quint8 speedCode);
    FlowMode flowControl() const { return m_flowMode; }
    void setFlowControl(FlowMode mode);

    bool connected() const { return m_port.isOpen(); }
    void setConnected(bool connected);
    void open();
    void close();

    qint64 write(QByteArrayView bytes);
    QByteArray read(int maxCount);

    static std::chrono::milliseconds writeTimeout(qsizetype byteCount);

signals:
    void rxChar(int count);
    void ring();
    void lineError(int errors);
    void portLost(const QString& message);

private:
    void applyLineSettings();
    void deliverEvents();
    void onError(QSerialPort::SerialPortError error);

    std::shared_ptr<const PortMapping> m_mapping;
    std::unique_ptr<LineStatusSource> m_lineStatus;
    QSerialPort m_port;
    QTimer m_lineWatch;
    QString m_name = QStringLiteral("COM5");
    quint8 m_speedCode = 7;
    FlowMode m_flowMode = FlowMode::B;
    bool m_inWrite = false;
    bool m_closing = false;
    bool m_deliveryDeferred = false;
};
