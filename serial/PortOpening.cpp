#include "serial/PortOpening.h"

#include "common/PrintableText.h"
#include "common/WorkflowError.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>

#include <cerrno>

namespace {

// A fault told on the screen in the operator's language and kept in a report in Chinese: the
// source text, marked for lupdate with QT_TRANSLATE_NOOP, filled in both.
template <typename... Args> PortFault faultOf(const char* source, const Args&... args)
{
    return {QCoreApplication::translate("PortOpening", source).arg(args...),
            QString::fromUtf8(source).arg(args...)};
}

PortFault openFault(const QString& port, const EComPort& error)
{
    const QString name = printable(port);
    switch (error.systemError()) {
    case ENOENT:
        return faultOf(
            QT_TRANSLATE_NOOP("PortOpening", "端口%1不存在（quilmar-cli ports 列出本机串口）"),
            name);
    case EACCES:
        return faultOf(QT_TRANSLATE_NOOP("PortOpening",
                                         "没有权限打开端口%1：请把用户加入 dialout 组"
                                         "（sudo usermod -aG dialout $USER），然后注销并重新登录"),
                       name);
    case EBUSY:
        return faultOf(QT_TRANSLATE_NOOP("PortOpening", "端口%1已被其他程序占用"), name);
    default:
        return faultOf(QT_TRANSLATE_NOOP("PortOpening", "端口%1无法打开：%2"), name,
                       error.message());
    }
}

} // namespace

QString deviceOf(const QString& port, const PortMapping& mapping)
{
    const QString device = deviceForPortName(port, mapping);
    if (device.isEmpty())
        return port.toUpper(); // a COM number the machine does not have
    const QString canonical = QFileInfo(device).canonicalFilePath();
    return canonical.isEmpty() ? device : canonical;
}

std::optional<PortFault> tryOpenPort(TComPort& line, const QString& port,
                                     const PortSettings& settings)
{
    line.setPort(port);
    line.setBaudRate(speedCodeOf(settings.speed));
    line.setFlowControl(settings.mode);
    try {
        line.open();
    } catch (const EComPort& error) {
        return openFault(port, error);
    }
    return std::nullopt;
}

void openPort(TComPort& line, const QString& port, const PortSettings& settings)
{
    if (const std::optional<PortFault> fault = tryOpenPort(line, port, settings))
        throw WorkflowError(FailureKind::Port, fault->message);
}

PortFault lostPortFault(const QString& port)
{
    return faultOf(QT_TRANSLATE_NOOP("PortOpening", "端口%1已断开"), printable(port));
}

PortFault portFailure(const QString& port, const EComPort& error)
{
    return faultOf(QT_TRANSLATE_NOOP("PortOpening", "端口%1：%2"), printable(port),
                   error.message());
}

void requireDistinctPorts(const QStringList& ports, const PortMapping& mapping)
{
    QHash<QString, QString> named; // device: the name it was first given as
    for (const QString& port : ports) {
        const QString device = deviceOf(port, mapping);
        if (const auto first = named.constFind(device); first != named.cend()) {
            throw WorkflowError(
                FailureKind::Input,
                *first == port
                    ? QCoreApplication::translate("PortOpening", "--port %1 给出了不止一次")
                          .arg(printable(port))
                    : QCoreApplication::translate("PortOpening",
                                                  "--port %1（即 %2） 给出了不止一次")
                          .arg(printable(port), printable(*first)));
        }
        named.insert(device, port);
    }
}
