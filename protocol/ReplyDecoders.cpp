#include "protocol/ReplyDecoders.h"

#include "common/AppError.h"
#include "common/ModuleType.h"
#include "protocol/CommandFrame.h"
#include "protocol/HexCodec.h"

namespace {

// The characters of a field, counted from 1 as in the frame's description; fewer when the reply
// is short.
QStringView field(QStringView digits, qsizetype first, qsizetype count)
{
    if (first - 1 >= digits.size())
        return {};
    return digits.mid(first - 1, count);
}

QString namedValue(QStringView label, QStringView digits, const QStringList& names)
{
    const std::optional<int> index = decimalValueOf(digits);
    if (index && *index < names.size())
        return label + digits + u'(' + names.at(*index) + u')';
    return label + digits + u"(返回参数错误)";
}

int versionNumber(QStringView pair)
{
    const std::optional<int> value = decimalValueOf(pair);
    if (!value)
        throw AppError(u'\'' + pair + u"' is not a valid integer value");
    return *value;
}

} // namespace

SettingsReadBack decodeSettingsReply(QStringView reply)
{
    const QString digits = withoutBlanks(reply);
    return {u"模块ID:" + field(digits, 5, 4), u"组网ID:" + field(digits, 9, 4),
            namedValue(u"RF Power:", field(digits, 15, 2), ModuleType::powerNames()),
            namedValue(u"波特率:", field(digits, 19, 2), ModuleType::baudNames()),
            u"RF信道:" + field(digits, 23, 2)};
}

SettingsFields settingsFieldsOf(QStringView frameText)
{
    const QString digits = withoutBlanks(frameText);
    return {field(digits, 5, 4).toString(),  field(digits, 9, 4).toString(),
            field(digits, 15, 2).toString(), field(digits, 19, 2).toString(),
            field(digits, 23, 2).toString(), field(digits, 27, 4).toString()};
}

std::optional<QString> frameProblem(QByteArrayView frame, quint8 command)
{
    if (frame.size() != kFrameBytes)
        return u"不是18字节的命令帧(收到" + QString::number(frame.size()) + u"字节)";
    if (static_cast<quint8>(frame[0]) != 0xAA)
        return u"帧头不是AA(收到" + ByteToHex2(static_cast<quint8>(frame[0])) + u')';
    if (static_cast<quint8>(frame[1]) != command)
        return u"命令字不是" + ByteToHex2(command) + u"(收到" +
               ByteToHex2(static_cast<quint8>(frame[1])) + u')';
    const quint8 expected = checksumOf(frame.first(kFrameBytes - 1));
    if (static_cast<quint8>(frame[kFrameBytes - 1]) != expected)
        return u"校验码错误(应为" + ByteToHex2(expected) + u"，收到" +
               ByteToHex2(static_cast<quint8>(frame[kFrameBytes - 1])) + u')';
    return std::nullopt;
}

QString decodeVersionReply(QStringView reply)
{
    const QString digits = withoutBlanks(reply);
    const int major = versionNumber(field(digits, 1, 2));
    const int minor = versionNumber(field(digits, 3, 2));
    const int patch = versionNumber(field(digits, 5, 2));
    return QString::number(major) + u'.' + QString::number(minor) + QString::number(patch);
}
