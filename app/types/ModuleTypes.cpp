/*
 * Supplies the texts the main window shows for a module type: the power lists and, through lookOf,
 * one bundle of picture name, hints and list chosen by the type's identifier. The lists are built
 * anew on each call. The number before the colon equals the item's position, so items must stay in
 * code order.
 */
#include "app/types/ModuleTypes.h"

QStringList powerListNV80A()
{
    return {QStringLiteral("0:  12dbm(默认)"), QStringLiteral("1:  10dbm"),
            QStringLiteral("2:  9dbm"),        QStringLiteral("3:  8dbm"),
            QStringLiteral("4:  6dbm"),        QStringLiteral("5:  3dbm"),
            QStringLiteral("6:  0dbm"),        QStringLiteral("7:  -2dbm"),
            QStringLiteral("8:  -5dbm"),       QStringLiteral("9:  -10dbm"),
            QStringLiteral("10: -15dbm"),      QStringLiteral("11: -20dbm"),
            QStringLiteral("12: -25dbm"),      QStringLiteral("13: -30dbm"),
            QStringLiteral("14: -35dbm")};
}

QStringList powerListARVA()
{
    QStringList items{QStringLiteral("0: -10dBm(默认)")};
    // The dBm value is the code minus 10, so code 1 reads -9dBm and code 30 reads 20dBm; code 0
    // stands apart because it carries the default mark.
    for (int code = 1; code <= 30; ++code)
        items.append(QString::number(code) + u": " + QString::number(code - 10) + u"dBm");
    return items;
}

QStringList powerListARVB()
{
    return {QStringLiteral("0: 6dBm(默认)"), QStringLiteral("1: 3dBm"), QStringLiteral("2: 1dBm"),
            QStringLiteral("3:-2dBm"), QStringLiteral("4:-8dBm")};
}

std::optional<ModuleTypeLook> lookOf(QStringView modeType)
{
    const QString arvChannelHint = QStringLiteral("(16进制单字节0x00~0x64)");
    // The empty power list leaves the design list in place; both ARV types bring their own.
    if (modeType == kNV80A)
        return ModuleTypeLook{QStringLiteral("img_NV_80A"),
                              QStringLiteral("(16进制单字节0x00~0x80)"), true, QString(),
                              std::nullopt};
    if (modeType == kARVA)
        return ModuleTypeLook{
            QStringLiteral("img_ARV_A"), arvChannelHint, true,
            QStringLiteral("Baud 1Byte(0~6)波特率,分别对应600/1200/2400/4800/9600/19200/38400, "
                           "默认9600 即4"),
            powerListARVA()};
    if (modeType == kARVB)
        return ModuleTypeLook{QStringLiteral("img_ARV_B"), arvChannelHint, false,
                              QStringLiteral("波特率9600bps不可调整"), powerListARVB()};
    return std::nullopt;
}
