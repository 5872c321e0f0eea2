/*
 * Checks the setup values against a module type and words what fails. fieldCheckMessages applies
 * the length, character and range rules to one text; errorsIn runs it over the four hex texts,
 * keeps the last message of each and adds the power and baud index checks. parameterErrors runs
 * errorsIn once for each wording and pairs the results by position, so what errorsIn finds must
 * not depend on the wording.
 */
#include "protocol/FieldChecks.h"

#include "protocol/Composition.h"
#include "protocol/HexCodec.h"
#include "protocol/ModuleSpeeds.h"

namespace {

// A check's words, marked in this file's context.
QString checkText(Wording wording, const char* source)
{
    return worded(wording, "FieldChecks", source);
}

// What one text is held to: an exact length in characters, not a maximum, and both messages
// already worded, whether or not they are needed.
struct FieldRules {
    qsizetype length;
    QString lengthMessage;
    QString characterMessage;
};

FieldRules rulesFor(CheckedField field, Wording wording)
{
    switch (field) {
    case CheckedField::NodeId:
        return {4,
                checkText(wording, QT_TRANSLATE_NOOP("FieldChecks",
                                                     "输入错误，【模块ID项】必须是四位的16进制")),
                checkText(wording,
                          QT_TRANSLATE_NOOP("FieldChecks", "输入错误，【模块ID项】包含非法字符"))};
    case CheckedField::NetId:
        return {4,
                checkText(wording, QT_TRANSLATE_NOOP("FieldChecks",
                                                     "输入错误，【网络ID项】必须是四位的16进制")),
                checkText(wording,
                          QT_TRANSLATE_NOOP("FieldChecks", "输入错误，【网络ID项】包含非法字符"))};
    // The channel is one byte of the frame and so two digits; the other three fields are two bytes
    // and four digits.
    case CheckedField::Channel:
        return {2,
                checkText(wording, QT_TRANSLATE_NOOP("FieldChecks",
                                                     "输入错误，【通讯信道】必须是两位的16进制")),
                checkText(wording,
                          QT_TRANSLATE_NOOP("FieldChecks", "输入错误，【通讯信道】包含非法字符"))};
    // Leaves the switch for the return below, which gives the function a result on every path.
    case CheckedField::UserData:
        break;
    }
    return {4,
            checkText(wording, QT_TRANSLATE_NOOP("FieldChecks",
                                                 "输入错误，【自定义数据】必须是四位的16进制")),
            checkText(wording,
                      QT_TRANSLATE_NOOP("FieldChecks", "输入错误，【自定义数据】包含非法字符"))};
}

QString channelRangeInHex(const ModuleType& type, Wording wording)
{
    // One arg() call fills both places, so a percent sign in the identifier cannot be taken for
    // the second place. A highest channel of 100 would be shown as 64.
    return checkText(wording, QT_TRANSLATE_NOOP(
                                  "FieldChecks",
                                  "输入错误，(%1)模块【通讯信道】范围应该是00~%2（十六进制）之间"))
        .arg(type.identifier(), ByteToHex2(type.highestChannel()));
}

// The errors, each with its message worded as asked.
QList<ParameterError> errorsIn(const ParameterFields& fields, const ModuleType& type,
                               Wording wording)
{
    QList<ParameterError> errors;
    // Adds at most one error for a text, the last message. An ID of "12G" fails on length and on
    // characters, and the character message is the one kept.
    const auto check = [&](const char* name, CheckedField field, const QString& text) {
        const QStringList messages = fieldCheckMessages(field, text, type, wording);
        if (messages.isEmpty())
            return;
        // The window words the channel's range in decimal; a value typed in hex is told its
        // range in hex.
        const bool outOfRange = messages.last() == type.channelRangeMessage(wording);
        errors.append({QString::fromLatin1(name),
                       outOfRange ? channelRangeInHex(type, wording) : messages.last(),
                       {}});
    };
    check("id", CheckedField::NodeId, fields.nodeId);
    check("net", CheckedField::NetId, fields.netId);
    // The limit comes from the type's own list: with five levels the indexes 0 to 4 pass, and the
    // message names 4 as the highest.
    const qsizetype powerLevels = type.powerItems().size();
    if (fields.powerIndex < 0 || fields.powerIndex >= powerLevels)
        errors.append(
            {QStringLiteral("power"),
             checkText(wording,
                       QT_TRANSLATE_NOOP("FieldChecks", "输入错误，【RF Power】范围应该是0~%1之间"))
                 .arg(QString::number(powerLevels - 1)),
             {}});
    const qsizetype speeds = qsizetype(kModuleSpeeds.size());
    // The range is tested before the fixed speed, so a baud index gets one error at most. A type
    // whose speed cannot be changed takes kFactorySpeedIndex alone, even though other indexes are
    // in the list.
    if (fields.baudIndex < 0 || fields.baudIndex >= speeds)
        errors.append(
            {QStringLiteral("baud"),
             checkText(wording,
                       QT_TRANSLATE_NOOP("FieldChecks", "输入错误，【波特率】范围应该是0~%1之间"))
                 .arg(QString::number(speeds - 1)),
             {}});
    else if (!type.baudAdjustable() && fields.baudIndex != kFactorySpeedIndex)
        errors.append({QStringLiteral("baud"),
                       checkText(wording, QT_TRANSLATE_NOOP("FieldChecks", "输入错误，%1"))
                           .arg(type.baudHint(wording)),
                       {}});
    // These two come after power and baud, which keeps the errors in the order of the frame's
    // fields.
    check("channel", CheckedField::Channel, fields.channel);
    check("user", CheckedField::UserData, fields.userData);
    return errors;
}

} // namespace

QStringList fieldCheckMessages(CheckedField field, QStringView text, const ModuleType& type,
                               Wording wording)
{
    const FieldRules rules = rulesFor(field, wording);
    QStringList messages;
    // A failed rule does not end the check; later rules still run and may add a message that
    // replaces this one for the operator.
    if (text.size() != rules.length)
        messages.append(rules.lengthMessage);
    const int value = HexToInt(text);
    // HexToInt marks text it cannot read with -1. That is below a limit of 0 or more, so such a
    // channel is not also told its range.
    if (value == -1)
        messages.append(rules.characterMessage);
    // The highest channel itself passes. The value is compared whatever the text's length, so a
    // channel that is too long can fail here as well.
    if (field == CheckedField::Channel && value > type.highestChannel())
        messages.append(type.channelRangeMessage(wording));
    return messages;
}

QList<ParameterError> parameterErrors(const ParameterFields& fields, const ModuleType& type)
{
    QList<ParameterError> errors = errorsIn(fields, type, Wording::Shown);
    const QList<ParameterError> recorded = errorsIn(fields, type, Wording::Recorded);
    // Both lists come from the same fields and type, so entry i names the same failure in each; a
    // check that ran for one wording only would break this pairing.
    for (qsizetype i = 0; i < errors.size(); ++i)
        errors[i].recorded = recorded.at(i).message;
    return errors;
}
