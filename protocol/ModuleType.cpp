/*
 * Answers what a module type allows and how its values are named. Only the identifier text is
 * stored, and model() looks it up anew for each question, so an unknown identifier is kept
 * unchanged. Such an identifier gets the NV80A power list and no baud hint, but the channel limit
 * and range message of the ARV models. Power lists and name tables are separate and must agree
 * position by position, because powerName checks the index against the one and reads the name from
 * the other.
 */
#include "protocol/ModuleType.h"

#include <QCoreApplication>

#include <array>

namespace {

struct ModelIdentifier {
    ModuleType::Model model;
    QStringView identifier;
};

// The row order is the order identifiers() returns. Each Model needs a row here, since every
// lookup between model and text goes through this table.
constexpr std::array<ModelIdentifier, 3> kModels{{
    {ModuleType::Model::NV80A, u"NV_80A"},
    {ModuleType::Model::ARVA, u"ARV_A"},
    {ModuleType::Model::ARVB, u"ARV_B"},
}};

} // namespace

// Takes any text unchecked, so model() may find nothing for it; parse is the strict way in.
ModuleType::ModuleType(QString identifier)
    : m_identifier(std::move(identifier))
{
}

ModuleType::ModuleType(Model model)
{
    // A model without a row would leave the identifier at its initial "-".
    for (const ModelIdentifier& known : kModels)
        if (known.model == model)
            m_identifier = known.identifier.toString();
}

std::optional<ModuleType> ModuleType::parse(QStringView identifier)
{
    for (const ModelIdentifier& known : kModels)
        if (known.identifier == identifier)
            return ModuleType(known.model);
    return std::nullopt;
}

QStringList ModuleType::identifiers()
{
    QStringList names;
    for (const ModelIdentifier& known : kModels)
        names.append(known.identifier.toString());
    return names;
}

std::optional<ModuleType::Model> ModuleType::model() const
{
    for (const ModelIdentifier& known : kModels)
        if (known.identifier == m_identifier)
            return known.model;
    return std::nullopt;
}

int ModuleType::highestChannel() const
{
    // An identifier that names no model is not NV80A, so it gets 100 as the ARV types do.
    return isNV80A() ? 127 : 100;
}

QString ModuleType::channelRangeMessage(Wording wording) const
{
    // QT_TRANSLATE_NOOP only marks the literal for the translation tools and hands it on
    // unchanged; the text is put into words by worded(), under the same context name.
    return isNV80A()
               ? worded(wording, "ModuleType",
                        QT_TRANSLATE_NOOP("ModuleType",
                                          "输入错误，(NV_80A)模块【通讯信道】范围应该是0~127之间"))
               : worded(wording, "ModuleType",
                        QT_TRANSLATE_NOOP(
                            "ModuleType",
                            "输入错误，(ARV_A)(ARV_B)模块【通讯信道】范围应该是0~100之间"));
}

QString ModuleType::channelHint() const
{
    // Unknown identifiers must be caught first, as isNV80A() is false for them and they would
    // otherwise get the ARV hint.
    if (!model())
        return QCoreApplication::translate("ModuleType", "(16进制单字节0~80)");
    return isNV80A() ? QCoreApplication::translate("ModuleType", "(16进制单字节0x00~0x80)")
                     : QCoreApplication::translate("ModuleType", "(16进制单字节0x00~0x64)");
}

QStringList ModuleType::powerItems() const
{
    // value_or sends an unknown identifier to list A. ARVB leaves the switch for the final return,
    // where a Model added without a case would end up too.
    switch (model().value_or(Model::NV80A)) {
    case Model::NV80A:
        return powerListA();
    case Model::ARVA:
        return powerListB();
    case Model::ARVB:
        break;
    }
    return powerListC();
}

bool ModuleType::baudAdjustable() const
{
    // An empty optional differs from ARVB, so an unknown identifier counts as adjustable.
    return model() != Model::ARVB;
}

QString ModuleType::baudHint(Wording wording) const
{
    switch (model().value_or(Model::NV80A)) {
    case Model::NV80A:
        return QString();
    case Model::ARVA:
        return worded(wording, "ModuleType",
                      QT_TRANSLATE_NOOP("ModuleType", "Baud 1Byte(0~6)波特率,分别对应600/1200/2400/"
                                                      "4800/9600/19200/38400, 默认9600 即4"));
    case Model::ARVB:
        break;
    }
    return worded(wording, "ModuleType", QT_TRANSLATE_NOOP("ModuleType", "波特率9600bps不可调整"));
}

std::optional<QString> ModuleType::powerName(int index) const
{
    // The setup list's length is the limit: 15, 31 or 5 entries. The at() calls below rely on the
    // name tables being at least as long.
    const QStringList items = powerItems();
    if (index < 0 || index >= items.size())
        return std::nullopt;
    // The fallback must match the one in powerItems(), or an index checked against one model's
    // list would be named from another's.
    switch (model().value_or(Model::NV80A)) {
    case Model::NV80A:
        return powerNames().at(index);
    case Model::ARVB:
        return powerNamesB().at(index);
    case Model::ARVA:
        break;
    }
    return QString::number(index - 10) + u"dBm"; // list B: item n is n - 10 dBm
}

// Same order and count as powerListA: entry 7 is "-2dbm" here and "7:  -2dbm" there. A level
// changed in one must be changed in the other.
QStringList ModuleType::powerNames()
{
    return {QStringLiteral("12dbm"),  QStringLiteral("10dbm"),  QStringLiteral("9dbm"),
            QStringLiteral("8dbm"),   QStringLiteral("6dbm"),   QStringLiteral("3dbm"),
            QStringLiteral("0dbm"),   QStringLiteral("-2dbm"),  QStringLiteral("-5dbm"),
            QStringLiteral("-10dbm"), QStringLiteral("-15dbm"), QStringLiteral("-20dbm"),
            QStringLiteral("-25dbm"), QStringLiteral("-30dbm"), QStringLiteral("-35dbm")};
}

// Follows powerListC in the same way, entry 4 being -8 in both.
QStringList ModuleType::powerNamesB()
{
    return {QStringLiteral("6dbm"), QStringLiteral("3dbm"), QStringLiteral("1dbm"),
            QStringLiteral("-2dbm"), QStringLiteral("-8dbm")};
}

QStringList ModuleType::powerListA()
{
    // Only the first item holds words to translate. The number in each text is for the reader; the
    // code is the item's position, so items must not be reordered.
    QStringList items{QCoreApplication::translate("ModuleType", "0:  12dbm(默认)")};
    items +=
        {QStringLiteral("1:  10dbm"),  QStringLiteral("2:  9dbm"),   QStringLiteral("3:  8dbm"),
         QStringLiteral("4:  6dbm"),   QStringLiteral("5:  3dbm"),   QStringLiteral("6:  0dbm"),
         QStringLiteral("7:  -2dbm"),  QStringLiteral("8:  -5dbm"),  QStringLiteral("9:  -10dbm"),
         QStringLiteral("10: -15dbm"), QStringLiteral("11: -20dbm"), QStringLiteral("12: -25dbm"),
         QStringLiteral("13: -30dbm"), QStringLiteral("14: -35dbm")};
    return items;
}

QStringList ModuleType::powerListB()
{
    QStringList items{QCoreApplication::translate("ModuleType", "0: -10dBm(默认)")};
    // Item 0 is written apart for its default mark, so the loop starts at 1: code 7 gives "7:
    // -3dBm" and code 30 gives "30: 20dBm". powerName repeats the same subtraction.
    for (int code = 1; code <= 30; ++code)
        items.append(QString::number(code) + u": " + QString::number(code - 10) + u"dBm");
    return items;
}

QStringList ModuleType::powerListC()
{
    return {QCoreApplication::translate("ModuleType", "0: 6dBm(默认)"), QStringLiteral("1: 3dBm"),
            QStringLiteral("2: 1dBm"), QStringLiteral("3:-2dBm"), QStringLiteral("4:-8dBm")};
}
