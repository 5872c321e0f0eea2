/*
 * Checks the values of a set frame and words what is wrong with them. fieldCheckMessages() tests
 * one text against its field's length, its characters and, for the channel, the module type's
 * highest channel. parameterErrors() runs it over the four text fields, keeps the last message of
 * each failing one, and checks the two list indexes itself, so a field gives at most one error.
 */
#include "operations/FieldChecks.h"

#include "operations/Composition.h"
#include "protocol/HexCodec.h"
#include "protocol/ModuleSpeeds.h"

namespace {

struct FieldRules {
    qsizetype length;
    QString lengthMessage;
    QString characterMessage;
};

FieldRules rulesFor(CheckedField field)
{
    switch (field) {
    case CheckedField::NodeId:
        return {4, QStringLiteral("输入错误，【模块ID项】必须是四位的16进制"),
                QStringLiteral("输入错误，【模块ID项】包含非法字符")};
    case CheckedField::NetId:
        return {4, QStringLiteral("输入错误，【网络ID项】必须是四位的16进制"),
                QStringLiteral("输入错误，【网络ID项】包含非法字符")};
    case CheckedField::Channel:
        return {2, QStringLiteral("输入错误，【通讯信道】必须是两位的16进制"),
                QStringLiteral("输入错误，【通讯信道】包含非法字符")};
    // Leaves the switch for the return below it, which thus also serves as the fallback.
    case CheckedField::UserData:
        break;
    }
    return {4, QStringLiteral("输入错误，【自定义数据】必须是四位的16进制"),
            QStringLiteral("输入错误，【自定义数据】包含非法字符")};
}

QString channelRangeInHex(const ModuleType& type)
{
    return u"输入错误，(" + type.identifier() + u")模块【通讯信道】范围应该是00~" +
           ByteToHex2(type.highestChannel()) + u"（十六进制）之间";
}

} // namespace

QStringList fieldCheckMessages(CheckedField field, QStringView text, const ModuleType& type)
{
    const FieldRules rules = rulesFor(field);
    QStringList messages;
    // A wrong length does not end the check: a text can collect the length message and the
    // character message, and the later one is what parameterErrors() keeps.
    if (text.size() != rules.length)
        messages.append(rules.lengthMessage);
    const int value = HexToInt(text);
    if (value == -1)
        messages.append(rules.characterMessage);
    // The comparison is with the parsed number: where the highest channel is 31, "1F" passes and
    // "20", which is 32, does not.
    if (field == CheckedField::Channel && value > type.highestChannel())
        messages.append(type.channelRangeMessage());
    return messages;
}

QList<ParameterError> parameterErrors(const ParameterFields& fields, const ModuleType& type)
{
    QList<ParameterError> errors;
    const auto check = [&](const char* name, CheckedField field, const QString& text) {
        const QStringList messages = fieldCheckMessages(field, text, type);
        if (messages.isEmpty())
            return;
        // The window words the channel's range in decimal; a value typed in hex is told its
        // range in hex.
        const bool outOfRange = messages.last() == type.channelRangeMessage();
        errors.append(
            {QString::fromLatin1(name), outOfRange ? channelRangeInHex(type) : messages.last()});
    };
    check("id", CheckedField::NodeId, fields.nodeId);
    check("net", CheckedField::NetId, fields.netId);
    // The indexes count from 0, so four power levels allow 0 to 3; a negative index is refused as
    // well.
    const qsizetype powerLevels = type.powerItems().size();
    if (fields.powerIndex < 0 || fields.powerIndex >= powerLevels)
        errors.append({QStringLiteral("power"), u"输入错误，【RF Power】范围应该是0~" +
                                                    QString::number(powerLevels - 1) + u"之间"});
    const qsizetype speeds = qsizetype(kModuleSpeeds.size());
    // The fixed-speed rule is tried just for an index within the list, so a bad index gives one
    // baud error, not two.
    if (fields.baudIndex < 0 || fields.baudIndex >= speeds)
        errors.append({QStringLiteral("baud"), u"输入错误，【波特率】范围应该是0~" +
                                                   QString::number(speeds - 1) + u"之间"});
    else if (!type.baudAdjustable() && fields.baudIndex != kFactorySpeedIndex)
        errors.append({QStringLiteral("baud"), u"输入错误，" + type.baudHint()});
    check("channel", CheckedField::Channel, fields.channel);
    check("user", CheckedField::UserData, fields.userData);
    return errors;
}
