/*
 * Looks up serial speeds in one table, by position or by value, and lists them in table order, so
 * a position in the names is also the index a frame carries.
 */
#include "protocol/ModuleSpeeds.h"

#include <QCoreApplication>

std::optional<qint32> moduleSpeedAt(int index)
{
    if (index < 0 || index >= int(kModuleSpeeds.size()))
        return std::nullopt;
    return kModuleSpeeds.at(index);
}

std::optional<int> moduleSpeedIndexOf(qint32 bitsPerSecond)
{
    // Only an exact match counts: 9600 gives 4, while 14400 gives nothing.
    for (std::size_t i = 0; i < kModuleSpeeds.size(); ++i)
        if (kModuleSpeeds.at(i) == bitsPerSecond)
            return int(i);
    return std::nullopt;
}

QStringList moduleSpeedNames()
{
    QStringList names;
    for (const qint32 speed : kModuleSpeeds)
        names.append(QString::number(speed) + u"bps");
    return names;
}

QString moduleSpeedList()
{
    QStringList speeds;
    for (const qint32 speed : kModuleSpeeds)
        speeds.append(QString::number(speed));
    //: The separator between the speeds of a list in a message.
    return speeds.join(QCoreApplication::translate("ModuleSpeeds", "、"));
}
