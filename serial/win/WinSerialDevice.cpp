#include "serial/win/WinSerialDevice.h"

#include "serial/win/WinSerialIo.h"

#include <string>
#include <utility>

namespace {

// What the driver is asked to queue each way, and where RTS/CTS holds the sender back: a quarter
// of the receive queue.
constexpr DWORD kQueueBytes = 1024;
constexpr WORD kFlowLimit = kQueueBytes / 4;

// The device path of a port name: names above COM9 open only as "\\.\COMn".
std::wstring devicePathOf(const QString& name)
{
    const QString path = name.startsWith(u"\\\\") ? name : u"\\\\.\\" + name;
    return path.toStdWString();
}

WinSerialDevice::SerialPortError openErrorOf(DWORD systemError)
{
    switch (systemError) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
        return WinSerialDevice::DeviceNotFoundError;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
        return WinSerialDevice::PermissionError;
    default:
        return WinSerialDevice::UnknownError;
    }
}

// How a removed adapter answers, depending on its driver: everything done on the handle fails with
// one of these.
WinSerialDevice::SerialPortError errorOf(DWORD systemError,
                                         WinSerialDevice::SerialPortError otherwise)
{
    switch (systemError) {
    case ERROR_ACCESS_DENIED:
    case ERROR_BAD_COMMAND:
    case ERROR_OPERATION_ABORTED:
    case ERROR_INVALID_HANDLE:
    case ERROR_DEVICE_REMOVED:
    case ERROR_DEVICE_NOT_CONNECTED:
    case ERROR_GEN_FAILURE:
    case ERROR_BROKEN_PIPE: // Wine, when the device's other end has gone
        return WinSerialDevice::ResourceError;
    case ERROR_INVALID_PARAMETER:
    case ERROR_NOT_SUPPORTED:
    case ERROR_INVALID_FUNCTION:
        return WinSerialDevice::UnsupportedOperationError;
    default:
        return otherwise;
    }
}

// A read waits as long as it takes for the first byte, then ends at the first pause in the bytes,
// so that one read can always be under way. (Windows ends a read at once, empty, with no interval
// but MAXDWORD; Wine cancels waits for "bytes came" on a pseudo-terminal.) Writes have no time
// limit of their own: the port layer keeps it.
bool applyTimeouts(HANDLE file)
{
    COMMTIMEOUTS timeouts{};
    timeouts.ReadIntervalTimeout = 1;
    return SetCommTimeouts(file, &timeouts);
}

} // namespace

WinSerialDevice::WinSerialDevice(QObject* parent)
    : QIODevice(parent)
    , m_io(std::make_unique<Io>())
{
    connect(&m_io->reading.notifier(), &QWinEventNotifier::activated, this,
            &WinSerialDevice::onReadDone);
    connect(&m_io->writing.notifier(), &QWinEventNotifier::activated, this,
            &WinSerialDevice::onWriteDone);
}

WinSerialDevice::~WinSerialDevice()
{
    releaseHandle();
}

bool WinSerialDevice::open(OpenMode mode)
{
    if (isOpen()) {
        setError(OpenError);
        return false;
    }
    DWORD access = 0;
    if (mode & ReadOnly)
        access |= GENERIC_READ;
    if (mode & WriteOnly)
        access |= GENERIC_WRITE;
    const HANDLE file = CreateFileW(devicePathOf(m_portName).c_str(), access, 0, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD systemError = GetLastError();
        setError(openErrorOf(systemError), qt_error_string(int(systemError)));
        return false;
    }
    m_io->file = file;
    // A driver may keep queues of its own size: the request is a wish.
    SetupComm(file, kQueueBytes, kQueueBytes);
    if (!applyLineSettings() || !applyTimeouts(file)) {
        const DWORD systemError = GetLastError();
        releaseHandle();
        setError(errorOf(systemError, UnknownError), qt_error_string(int(systemError)));
        return false;
    }
    QIODevice::open(mode | Unbuffered);
    m_io->watch(true);
    startReading();
    return true;
}

void WinSerialDevice::close()
{
    if (!isOpen()) {
        setError(NotOpenError);
        return;
    }
    releaseHandle();
    QIODevice::close();
}

// Every request under way ends before the handle and the buffers go.
void WinSerialDevice::releaseHandle()
{
    if (!m_io->isOpen())
        return;
    m_io->watch(false);
    m_io->reading.cancel(m_io->file);
    m_io->writing.cancel(m_io->file);
    CloseHandle(std::exchange(m_io->file, INVALID_HANDLE_VALUE));
    m_received.clear();
    m_unsent.clear();
    m_writeChunk.clear();
    m_inputPaused = false;
}

qintptr WinSerialDevice::handle() const
{
    return m_io->isOpen() ? reinterpret_cast<qintptr>(m_io->file) : -1;
}

qint64 WinSerialDevice::bytesAvailable() const
{
    return m_received.size() + QIODevice::bytesAvailable();
}

qint64 WinSerialDevice::bytesToWrite() const
{
    return m_unsent.size() + m_writeChunk.size();
}

bool WinSerialDevice::applyLineSettings()
{
    DCB dcb{};
    dcb.DCBlength = sizeof(dcb);
    if (!GetCommState(m_io->file, &dcb))
        return false;
    const bool handshake = m_flowControl == HardwareControl;
    dcb.BaudRate = DWORD(m_baudRate);
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = ONESTOPBIT;
    dcb.fBinary = TRUE;
    dcb.fParity = FALSE;
    dcb.fOutxCtsFlow = handshake;
    dcb.fOutxDsrFlow = FALSE;
    dcb.fDsrSensitivity = FALSE;
    dcb.fDtrControl = m_dataTerminalReady ? DTR_CONTROL_ENABLE : DTR_CONTROL_DISABLE;
    dcb.fRtsControl = handshake         ? RTS_CONTROL_HANDSHAKE
                      : m_requestToSend ? RTS_CONTROL_ENABLE
                                        : RTS_CONTROL_DISABLE;
    dcb.fOutX = FALSE;
    dcb.fInX = FALSE;
    dcb.fErrorChar = FALSE;
    dcb.fNull = FALSE;
    // Line errors are counted by the port events; they must not stop reads and writes.
    dcb.fAbortOnError = FALSE;
    dcb.XonLim = kFlowLimit;
    dcb.XoffLim = kFlowLimit;
    // Drivers refuse a state whose two characters are equal, even with XON/XOFF off.
    dcb.XonChar = 0x11;
    dcb.XoffChar = 0x13;
    return SetCommState(m_io->file, &dcb);
}

bool WinSerialDevice::setBaudRate(qint32 bitsPerSecond)
{
    if (bitsPerSecond <= 0) {
        setError(UnsupportedOperationError);
        return false;
    }
    m_baudRate = bitsPerSecond;
    return reapplyLineSettings();
}

bool WinSerialDevice::setFlowControl(FlowControl flow)
{
    m_flowControl = flow;
    return reapplyLineSettings();
}

// Settings made while the port is closed wait for its opening; an open port takes them at once.
bool WinSerialDevice::reapplyLineSettings()
{
    if (!m_io->isOpen() || applyLineSettings())
        return true;
    fail(GetLastError(), UnknownError);
    return false;
}

bool WinSerialDevice::setDataTerminalReady(bool on)
{
    m_dataTerminalReady = on;
    return setModemLine(on, SETDTR, CLRDTR);
}

bool WinSerialDevice::setRequestToSend(bool on)
{
    if (m_flowControl == HardwareControl) { // the driver moves RTS itself
        setError(UnsupportedOperationError);
        return false;
    }
    m_requestToSend = on;
    return setModemLine(on, SETRTS, CLRRTS);
}

// A device without modem lines refuses them; that is all a refusal says here.
bool WinSerialDevice::setModemLine(bool on, unsigned long raise, unsigned long lower)
{
    if (!m_io->isOpen() || EscapeCommFunction(m_io->file, on ? raise : lower))
        return true;
    setError(UnsupportedOperationError, qt_error_string(int(GetLastError())));
    return false;
}

bool WinSerialDevice::clear(Directions directions)
{
    if (!m_io->isOpen()) {
        setError(NotOpenError);
        return false;
    }
    // Requests ended here end as aborted: taken now, they never pass for a device gone.
    DWORD purge = 0;
    if (directions & Output) {
        purge |= PURGE_TXABORT | PURGE_TXCLEAR;
        m_io->writing.cancel(m_io->file);
        m_unsent.clear();
        m_writeChunk.clear();
    }
    if (directions & Input) {
        purge |= PURGE_RXABORT | PURGE_RXCLEAR;
        m_io->reading.cancel(m_io->file);
        m_received.clear();
    }
    if (!PurgeComm(m_io->file, purge)) {
        fail(GetLastError(), UnknownError);
        return false;
    }
    if (directions & Input) { // whatever stopped, input starts again from an empty queue
        m_inputPaused = false;
        startReading();
    }
    return true;
}

void WinSerialDevice::setError(SerialPortError error, const QString& text)
{
    m_error = error;
    setErrorString(text);
    emit errorOccurred(error);
}

// Nothing more is asked of the device after a failure: the owner decides what it means.
void WinSerialDevice::fail(unsigned long systemError, SerialPortError otherwise)
{
    setError(errorOf(systemError, otherwise), qt_error_string(int(systemError)));
}
