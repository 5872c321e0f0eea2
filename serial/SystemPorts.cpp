// The machine's serial devices as Qt's serial port sees them.
#include "serial/PortNames.h"

#include <QSerialPortInfo>

// systemLocation() gives the full device path, which deviceForPortName() passes on as it stands.
// Plugging in an adapter can shift the COM numbers of others.
QStringList SystemPortMapping::devices() const
{
    QStringList found;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        found.append(info.systemLocation());
    return inComOrder(found);
}

DeviceDetails detailsOf(const QString& device)
{
    const QSerialPortInfo info(device);
    // The flag keeps an unknown id apart from a real value of 0.
    const auto known = [](bool has, quint16 value) {
        return has ? std::optional<quint16>(value) : std::nullopt;
    };
    return {info.manufacturer(), info.description(),
            known(info.hasVendorIdentifier(), info.vendorIdentifier()),
            known(info.hasProductIdentifier(), info.productIdentifier())};
}
