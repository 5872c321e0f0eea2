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

QString decodeVersionReply(QStringView reply)
{
    const QString digits = withoutBlanks(reply);
    const int major = versionNumber(field(digits, 1, 2));
    const int minor = versionNumber(field(digits, 3, 2));
    const int patch = versionNumber(field(digits, 5, 2));
    return QString::number(major) + u'.' + QString::number(minor) + QString::number(patch);
}
