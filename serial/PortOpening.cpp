/*
 * Opens ports with their settings and turns failures into a PortFault or a WorkflowError.
 * openPort() builds on tryOpenPort() and throws where that returns the fault.
 * requireDistinctPorts() compares ports by what deviceOf() makes of their names, so that different
 * spellings of one device meet in one key.
 */
#include "serial/PortOpening.h"

#include "common/PrintableText.h"
#include "common/WorkflowError.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>

QString deviceOf(const QString& port, const PortMapping& mapping)
{
    const QString device = deviceForPortName(port, mapping);
    if (device.isEmpty())
        return port.toUpper(); // a COM number the machine does not have
#ifdef Q_OS_WIN
    // Windows names a port in any letter case, with or without the "\\.\" of its device path.
    return (device.startsWith(u"\\\\.\\") ? device.sliced(4) : device).toUpper();
#else
    // Links are followed, so a link to a device and the device's own path give the same result.
    // The canonical path is empty when nothing exists there, and the name then stands as given.
    const QString canonical = QFileInfo(device).canonicalFilePath();
    return canonical.isEmpty() ? device : canonical;
#endif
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
        // Only EComPort becomes a fault; any other exception passes on to the caller.
        return PortFault::ofOpening(port, error);
    }
    return std::nullopt;
}

void openPort(TComPort& line, const QString& port, const PortSettings& settings)
{
    if (const std::optional<PortFault> fault = tryOpenPort(line, port, settings))
        throw WorkflowError(FailureKind::Port, fault->message());
}

PortFault lostPortFault(const QString& port)
{
    return {PortFault::Reason::Lost, port};
}

PortFault portFailure(const QString& port, const EComPort& error)
{
    return {PortFault::Reason::Failed, port, error.message()};
}

void requireDistinctPorts(const QStringList& ports, const PortMapping& mapping)
{
    QHash<QString, QString> named; // device: the name it was first given as
    for (const QString& port : ports) {
        const QString device = deviceOf(port, mapping);
        // If COM1 maps to /dev/ttyUSB0 and both are given, the second finds the first's entry and
        // the message names both. The same name given twice gets the shorter message.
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
