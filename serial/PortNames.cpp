/*
 * Translates between the names people give to ports and the devices behind them, and describes
 * devices for lists. The order made by inComOrder() gives the COM numbers their meaning outside
 * Windows, where deviceForPortName() uses the number as a place in the mapping's list. Changing
 * the sort key therefore changes which device a number selects.
 */
#include "serial/PortNames.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

// USB adapters first, then ACM devices, each by number; then the rest, COM ports by number and
// other names alphabetically.
std::tuple<int, int, QString> comOrderKey(const QString& device)
{
    static const QRegularExpression numbered(QStringLiteral("tty(USB|ACM)(\\d+)$"));
    const QRegularExpressionMatch match = numbered.match(device);
    if (!match.hasMatch())
        return {2, comNumberOf(device), device};
    // The number is compared as an integer: ttyUSB2 gives {0, 2} and comes before ttyUSB10 with
    // {0, 10}, where plain text order would reverse them.
    return {match.captured(1) == u"USB" ? 0 : 1, match.captured(2).toInt(), device};
}

} // namespace

QStringList inComOrder(QStringList devices)
{
    std::stable_sort(devices.begin(), devices.end(), [](const QString& a, const QString& b) {
        return comOrderKey(a) < comOrderKey(b);
    });
    return devices;
}

int comNumberOf(QStringView name)
{
    if (name.size() < 4 || !name.left(3).startsWith(u"com", Qt::CaseInsensitive))
        return 0;
    bool isNumber = false;
    const int number = name.mid(3).toInt(&isNumber);
    // toInt() also accepts a sign, so the digit test is what turns down "COM+5".
    return isNumber && number > 0 && name.mid(3).front().isDigit() ? number : 0;
}

QString shortPortName(QStringView name)
{
    constexpr QStringView devices = u"/dev/";
    return (name.startsWith(devices) ? name.sliced(devices.size()) : name).toString();
}

QString deviceForPortName(QStringView name, const PortMapping& mapping)
{
    if (name.contains(u'/'))
        return name.toString();
#ifdef Q_OS_WIN
    Q_UNUSED(mapping);
    return name.toString();
#else
    // Zero means the name is no COM name and falls through. With two devices, COM2 gives the one
    // at index 1 and COM3 an empty string.
    if (const int number = comNumberOf(name)) {
        const QStringList devices = mapping.devices();
        return number <= devices.size() ? devices.at(number - 1) : QString();
    }
    return name.toString();
#endif
}

QString comNameOf(int position, const QString& device)
{
#ifdef Q_OS_WIN
    Q_UNUSED(position);
    return device;
#else
    Q_UNUSED(device);
    return u"COM" + QString::number(position);
#endif
}

QStringList deviceFacts(const DeviceDetails& details)
{
    QStringList facts{details.manufacturer, details.description};
    // Presence is tested, not value, so an id of 0 still shows. Ids are padded to four hex digits:
    // 0x1a and 0x2b give "001a:002b".
    if (details.vendorId && details.productId)
        facts.append(QStringLiteral("%1:%2")
                         .arg(*details.vendorId, 4, 16, QLatin1Char('0'))
                         .arg(*details.productId, 4, 16, QLatin1Char('0')));
    facts.removeAll(QString());
    return facts;
}

QString deviceDescription(const QString& device)
{
    return (QStringList{device} + deviceFacts(detailsOf(device))).join(u'\n');
}
