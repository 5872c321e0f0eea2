/*
 * Sets up and opens a serial port, and turns the library's EComPort into the errors and faults
 * that jobs report. A failed open leaves openPort as a WorkflowError of kind Port, worded by
 * errno; portLost and portFailure only build a LineFault and throw nothing. requireDistinctPorts
 * compares the devices behind the names and opens none, so it can run before the first openPort.
 */
#include "workflows/PortOpening.h"

#include "common/PrintableText.h"
#include "workflows/WorkflowError.h"

#include <QFileInfo>
#include <QHash>

#include <cerrno>

namespace {

WorkflowError openFailure(const QString& port, const EComPort& error)
{
    const QString name = printable(port);
    switch (error.systemError()) {
    case ENOENT:
        return WorkflowError(FailureKind::Port,
                             u"端口" + name + u"不存在（quilmar-cli ports 列出本机串口）");
    case EACCES:
        return WorkflowError(FailureKind::Port,
                             u"没有权限打开端口" + name +
                                 u"：请把用户加入 dialout 组（sudo usermod -aG dialout $USER），"
                                 u"然后注销并重新登录");
    case EBUSY:
        return WorkflowError(FailureKind::Port, u"端口" + name + u"已被其他程序占用");
    default:
        return WorkflowError(FailureKind::Port, u"端口" + name + u"无法打开：" + error.message());
    }
}

// The device a name stands for, as the system knows it, to tell two names of one port.
QString deviceOf(const QString& port, const PortMapping& mapping)
{
    const QString device = deviceForPortName(port, mapping);
    // Upper case gives com7 and COM7 one key although no device stands behind them.
    if (device.isEmpty())
        return port.toUpper(); // a COM number the machine does not have
    // Follows symbolic links, so a /dev/serial/by-id name and the /dev/ttyUSB0 it points to
    // compare equal. The result is empty for a path that does not exist; the device path itself is
    // then the key.
    const QString canonical = QFileInfo(device).canonicalFilePath();
    return canonical.isEmpty() ? device : canonical;
}

} // namespace

void openPort(TComPort& line, const QString& port, const LineSettings& settings)
{
    line.setPort(port);
    line.setBaudRate(speedCodeOf(settings.speed));
    line.setFlowControl(settings.mode);
    try {
        line.open();
    } catch (const EComPort& error) {
        throw openFailure(port, error);
    }
}

LineFault portLost(const QString& port)
{
    return {u"端口" + printable(port) + u"已断开"};
}

LineFault portFailure(const QString& port, const EComPort& error)
{
    return {u"端口" + printable(port) + u"：" + error.message()};
}

void requireDistinctPorts(const QStringList& ports, const PortMapping& mapping)
{
    QHash<QString, QString> named; // device: the name it was first given as
    for (const QString& port : ports) {
        const QString device = deviceOf(port, mapping);
        if (const auto first = named.constFind(device); first != named.cend()) {
            // The earlier name is added only when it is spelled differently; repeating the same
            // spelling would tell the operator nothing.
            const QString same = *first == port ? QString() : u"（即 " + printable(*first) + u"）";
            throw WorkflowError(FailureKind::Input,
                                u"--port " + printable(port) + same + u" 给出了不止一次");
        }
        named.insert(device, port);
    }
}
