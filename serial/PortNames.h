#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <memory>
#include <optional>

// Which serial devices the machine has, in a stable order: "COMn" is the n-th of them.
class PortMapping {
public:
    virtual ~PortMapping() = default;
    virtual QStringList devices() const = 0;
};

// The machine's own devices, listed afresh at each call: USB adapters first (ttyUSB by number,
// then ttyACM by number), then the others that the system reports. On Windows, the ports the
// system has, by number ("COM1", "COM3", ...).
class SystemPortMapping final : public PortMapping {
public:
    QStringList devices() const override;
};

// A fixed list of devices, for tests and for serving pseudo-terminals.
class FixedPortMapping final : public PortMapping {
public:
    explicit FixedPortMapping(QStringList devices)
        : m_devices(std::move(devices))
    {
    }
    QStringList devices() const override { return m_devices; }

private:
    QStringList m_devices;
};

// The number n of a name "COMn" or "comn" (any letter case), or 0 when the name is not of that
// form.
int comNumberOf(QStringView name);

// The device a port name stands for: a name with a '/' is a device path as it stands, "COMn" is the
// n-th device of the mapping (empty when there is none), anything else is handed on unchanged.
QString deviceForPortName(QStringView name, const PortMapping& mapping);

// A port name short enough for the label beside the port list: a device path without its "/dev/"
// ("/dev/ttyUSB0" gives "ttyUSB0"), any other name as it stands.
QString shortPortName(QStringView name);

// Sorts device names into the order of the COM numbers.
QStringList inComOrder(QStringList devices);

// The "COMn" name of the device at `position` (from 1) of a mapping's list: on Windows the
// device's own name, elsewhere its place in the list.
QString comNameOf(int position, const QString& device);

// What the system knows of a device beyond its path, each only when known.
struct DeviceDetails {
    QString manufacturer;
    QString description;
    std::optional<quint16> vendorId;
    std::optional<quint16> productId;
};
DeviceDetails detailsOf(const QString& device);

// The details as a list shows them: maker, description and "vid:pid", each only when known.
QStringList deviceFacts(const DeviceDetails& details);

// What a port list shows when the pointer rests on a device: its path, then its facts, a line each.
QString deviceDescription(const QString& device);
