#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <memory>

// A Windows serial port as an event-driven QIODevice, with the part of Qt's serial port interface
// that the port layer uses: 8N1 only, flow control none or RTS/CTS, DTR and RTS, purging, and the
// same errors with the same meanings. Reads and writes are overlapped and complete through the
// event loop; waitForBytesWritten() serves the port layer's blocking write.
class WinSerialDevice : public QIODevice {
    Q_OBJECT
public:
    enum SerialPortError {
        NoError,
        DeviceNotFoundError,
        PermissionError, // access denied: on Windows, another program has the port
        OpenError,       // this device is open already
        WriteError,
        ReadError,
        ResourceError, // the device went away
        UnsupportedOperationError,
        UnknownError,
        TimeoutError,
        NotOpenError,
    };
    Q_ENUM(SerialPortError)
    enum Direction { Input = 1, Output = 2, AllDirections = Input | Output };
    Q_DECLARE_FLAGS(Directions, Direction)
    enum DataBits { Data8 = 8 };
    enum Parity { NoParity = 0 };
    enum StopBits { OneStop = 1 };
    enum FlowControl { NoFlowControl, HardwareControl };

    explicit WinSerialDevice(QObject* parent = nullptr);
    ~WinSerialDevice() override;

    // "COM3", "com12" or "\\.\COM12"; the prefix that names above COM9 need is added when opening.
    void setPortName(const QString& name) { m_portName = name; }
    QString portName() const { return m_portName; }

    bool open(OpenMode mode) override;
    void close() override;
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override;
    qint64 bytesToWrite() const override;
    bool waitForBytesWritten(int msecs) override;
    // At most this many received bytes wait here (0: no limit); beyond, the driver keeps them and,
    // with RTS/CTS, holds the sender back.
    void setReadBufferSize(qint64 size) { m_readLimit = size; }
    qint64 readBufferSize() const { return m_readLimit; }

    bool setBaudRate(qint32 bitsPerSecond);
    qint32 baudRate() const { return m_baudRate; }
    bool setDataBits(DataBits) { return true; }
    bool setParity(Parity) { return true; }
    bool setStopBits(StopBits) { return true; }
    bool setFlowControl(FlowControl flow);
    FlowControl flowControl() const { return m_flowControl; }
    bool setDataTerminalReady(bool on);
    bool setRequestToSend(bool on);
    // Drops what waits in either direction, here and in the driver.
    bool clear(Directions directions = AllDirections);
    // The Win32 HANDLE, -1 while closed.
    qintptr handle() const;

    SerialPortError error() const { return m_error; }
    void clearError() { setError(NoError); }

signals:
    void errorOccurred(WinSerialDevice::SerialPortError error);

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    struct Io;

    bool applyLineSettings();
    bool reapplyLineSettings();
    bool setModemLine(bool on, unsigned long raise, unsigned long lower);
    void releaseHandle();

    void startReading();
    void onReadDone();
    void resumeInput();
    void startWriting();
    void onWriteDone();
    bool takeWritten(unsigned long error, unsigned long bytes);

    void setError(SerialPortError error, const QString& text = QString());
    void fail(unsigned long systemError, SerialPortError otherwise);

    std::unique_ptr<Io> m_io;
    QString m_portName;
    qint32 m_baudRate = 9600;
    FlowControl m_flowControl = NoFlowControl;
    bool m_dataTerminalReady = false;
    bool m_requestToSend = false;
    qint64 m_readLimit = 0;
    QByteArray m_received;   // read from the driver, not yet by the owner
    QByteArray m_readChunk;  // the buffer of the read under way
    QByteArray m_unsent;     // written by the owner, not yet handed to the driver
    QByteArray m_writeChunk; // handed to the driver by the write under way
    bool m_inputPaused = false;
    SerialPortError m_error = NoError;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(WinSerialDevice::Directions)
