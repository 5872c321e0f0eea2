// The machine's serial ports as Windows lists them: the names from the registry's map of serial
// devices, the details from the device's entry in the ports class.
#include "serial/PortNames.h"

#include <QScopeGuard>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

// Only after initguid.h does devguid.h define the class GUIDs rather than declare them.
#include <initguid.h>

#include <devguid.h>
#include <setupapi.h>

#include <iterator>
#include <optional>

namespace {

// A string value of a registry key, empty when there is none.
QString stringValue(HKEY key, const wchar_t* name)
{
    wchar_t text[256] = {};
    DWORD bytes = sizeof(text) - sizeof(wchar_t); // room for a terminator the value may lack
    DWORD type = 0;
    if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(text), &bytes) !=
            ERROR_SUCCESS ||
        type != REG_SZ)
        return QString();
    return QString::fromWCharArray(text);
}

// The port a device of the ports class is ("COM3"), empty for one without a port (a printer port
// has "LPT1").
QString portNameOf(HDEVINFO devices, SP_DEVINFO_DATA& device)
{
    const HKEY key =
        SetupDiOpenDevRegKey(devices, &device, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_QUERY_VALUE);
    if (key == INVALID_HANDLE_VALUE)
        return QString();
    const auto closed = qScopeGuard([key] { RegCloseKey(key); });
    return stringValue(key, L"PortName");
}

QString propertyOf(HDEVINFO devices, SP_DEVINFO_DATA& device, DWORD property)
{
    wchar_t text[512] = {};
    if (!SetupDiGetDeviceRegistryPropertyW(devices, &device, property, nullptr,
                                           reinterpret_cast<BYTE*>(text),
                                           sizeof(text) - 2 * sizeof(wchar_t), nullptr))
        return QString();
    return QString::fromWCharArray(text);
}

// The four hex digits after `tag` in a hardware ID such as "USB\VID_1A86&PID_7523&REV_0264".
std::optional<quint16> hexAfter(const QString& hardwareId, QStringView tag)
{
    const qsizetype at = hardwareId.indexOf(tag, 0, Qt::CaseInsensitive);
    if (at < 0)
        return std::nullopt;
    bool isNumber = false;
    const quint16 value = QStringView(hardwareId).mid(at + tag.size(), 4).toUShort(&isNumber, 16);
    return isNumber ? std::optional<quint16>(value) : std::nullopt;
}

QString withoutDevicePrefix(const QString& name)
{
    return name.startsWith(u"\\\\.\\") ? name.sliced(4) : name;
}

} // namespace

QStringList SystemPortMapping::devices() const
{
    QStringList found;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_QUERY_VALUE,
                      &key) != ERROR_SUCCESS)
        return found;
    const auto closed = qScopeGuard([key] { RegCloseKey(key); });
    for (DWORD index = 0;; ++index) {
        wchar_t name[256] = {};
        DWORD nameLength = DWORD(std::size(name));
        wchar_t port[64] = {};
        DWORD bytes = sizeof(port) - sizeof(wchar_t);
        DWORD type = 0;
        const LONG result = RegEnumValueW(key, index, name, &nameLength, nullptr, &type,
                                          reinterpret_cast<BYTE*>(port), &bytes);
        if (result == ERROR_NO_MORE_ITEMS)
            break;
        if (result == ERROR_SUCCESS && type == REG_SZ)
            found.append(QString::fromWCharArray(port));
    }
    found.removeAll(QString());
    found.removeDuplicates();
    return inComOrder(found);
}

DeviceDetails detailsOf(const QString& device)
{
    const QString port = withoutDevicePrefix(device);
    const HDEVINFO devices =
        SetupDiGetClassDevsW(&GUID_DEVCLASS_PORTS, nullptr, nullptr, DIGCF_PRESENT);
    if (devices == INVALID_HANDLE_VALUE)
        return {};
    const auto released = qScopeGuard([devices] { SetupDiDestroyDeviceInfoList(devices); });
    SP_DEVINFO_DATA entry{};
    entry.cbSize = sizeof(entry);
    for (DWORD index = 0; SetupDiEnumDeviceInfo(devices, index, &entry); ++index) {
        if (portNameOf(devices, entry).compare(port, Qt::CaseInsensitive) != 0)
            continue;
        const QString hardwareId = propertyOf(devices, entry, SPDRP_HARDWAREID);
        return {propertyOf(devices, entry, SPDRP_MFG), propertyOf(devices, entry, SPDRP_DEVICEDESC),
                hexAfter(hardwareId, u"VID_"), hexAfter(hardwareId, u"PID_")};
    }
    return {};
}
