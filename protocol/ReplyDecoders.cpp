/*
 * Reads module replies along two paths. For display, digits are cut out by field position and
 * shown even when the text is short or a value has no name. For checking, the text becomes bytes
 * whose shape, reserved bytes and integrity are tested in that order, and the first problem found
 * is the one reported. settingsFrameOf and echoPhrase build a frame only from a reply that passed.
 * Messages are put together as Phrases and worded last, so the same one can serve different
 * wordings.
 */
#include "protocol/ReplyDecoders.h"

#include "common/AppError.h"
#include "protocol/HexCodec.h"
#include "protocol/ModuleSpeeds.h"
#include "protocol/ModuleType.h"

#include <QCoreApplication>

#include <functional>

namespace {

using NameOf = std::function<std::optional<QString>(int index)>;

// A field's digits with the name of their value: `named` with the digits as %1 and the name as
// %2, or `unnamed` with the digits as %1 when the table has no such value.
QString namedValue(const QString& named, const QString& unnamed, QStringView digits,
                   const NameOf& nameOf)
{
    // Two failures end in `unnamed`: digits that are no decimal value, and a value the table
    // lacks. Speed digits "04" give index 4 and "波特率:04(9600bps)"; "07" is decimal but past the
    // seven speeds.
    const std::optional<int> index = decimalValueOf(digits);
    if (const std::optional<QString> name = index ? nameOf(*index) : std::nullopt)
        return named.arg(digits, *name);
    return unnamed.arg(digits);
}

NameOf tableNames(const QStringList& names)
{
    // The list is captured by value because the caller passes a temporary that may be gone when
    // the function is called.
    return [names](int index) -> std::optional<QString> {
        if (index < 0 || index >= names.size())
            return std::nullopt;
        return names.at(index);
    };
}

SettingsReadBack decodeWith(QStringView reply, const NameOf& powerName)
{
    const QString digits = withoutBlanks(reply);
    // The values fill SettingsReadBack by position, and since all are strings, a changed order
    // here or in the struct would swap labels without a compile error.
    return {QCoreApplication::translate("ReplyDecoders", "模块ID:%1")
                .arg(digitsOf(digits, FrameField::ModuleId)),
            QCoreApplication::translate("ReplyDecoders", "组网ID:%1")
                .arg(digitsOf(digits, FrameField::NetworkId)),
            namedValue(QStringLiteral("RF Power:%1(%2)"),
                       QCoreApplication::translate("ReplyDecoders", "RF Power:%1(返回参数错误)"),
                       digitsOf(digits, FrameField::Power), powerName),
            namedValue(QCoreApplication::translate("ReplyDecoders", "波特率:%1(%2)"),
                       QCoreApplication::translate("ReplyDecoders", "波特率:%1(返回参数错误)"),
                       digitsOf(digits, FrameField::ModuleSpeed), tableNames(moduleSpeedNames())),
            QCoreApplication::translate("ReplyDecoders", "RF信道:%1")
                .arg(digitsOf(digits, FrameField::Channel))};
}

int versionNumber(QStringView digits, qsizetype byte)
{
    // Byte n starts at digit 2n: in "010005", byte 2 is "05". A byte past the end is passed on as
    // an empty text.
    const QStringView pair = 2 * byte < digits.size() ? digits.mid(2 * byte, 2) : QStringView();
    const std::optional<int> value = decimalValueOf(pair);
    if (!value)
        throw AppError(u'\'' + pair + u"' is not a valid integer value");
    return *value;
}

} // namespace

SettingsReadBack decodeSettingsReply(QStringView reply, const ModuleType& type)
{
    // The lambda holds `type` by reference, which is enough because decodeWith uses it only during
    // this call.
    return decodeWith(reply, [&type](int index) { return type.powerName(index); });
}

QString fieldDigitsOf(QStringView frameText, FrameField field)
{
    // toString copies the digits before the temporary text without blanks is destroyed at the end
    // of the statement.
    return digitsOf(withoutBlanks(frameText), field).toString();
}

bool carriesIds(QStringView frameText, QStringView networkId, QStringView moduleId)
{
    // Both IDs must match in full. A text that ends before an ID gives empty digits, which equal
    // only an empty ID.
    return fieldDigitsOf(frameText, FrameField::NetworkId)
                   .compare(networkId, Qt::CaseInsensitive) == 0 &&
           fieldDigitsOf(frameText, FrameField::ModuleId).compare(moduleId, Qt::CaseInsensitive) ==
               0;
}

std::optional<QString> settingsReplyProblem(QStringView reply, Wording wording)
{
    const std::optional<Phrase> phrase = settingsReplyProblemPhrase(reply);
    return phrase ? std::optional(phrase->words(wording)) : std::nullopt;
}

std::optional<Phrase> settingsReplyProblemPhrase(QStringView reply)
{
    // HexTextToBytes rejects nothing: bad digits and odd lengths become bytes by its own rules, so
    // from here on the bytes are judged, not the text.
    const QByteArray bytes = HexTextToBytes(withoutBlanks(reply));
    if (std::optional<Phrase> shape = frameShapeProblemPhrase(bytes, FrameCommand::Query))
        return shape;
    // The dereference depends on the shape check above having passed; the two steps can't change
    // places.
    return settingsFrameDamagePhrase(*CommandFrame::fromBytes(bytes));
}

std::optional<Phrase> settingsFrameDamagePhrase(const CommandFrame& frame)
{
    // Comes first, so a frame with both a wrong reserved byte and a wrong checksum is reported for
    // the reserved byte.
    if (std::optional<Phrase> reserved = reservedBytesProblemPhrase(frame))
        return reserved;
    return frameIntegrityProblemPhrase(frame);
}

std::optional<Phrase> echoPhrase(QStringView reply, QStringView sentFrame)
{
    const QString sent = withoutBlanks(sentFrame);
    // Without the empty test, an empty reply would count as an echo when no frame had been sent.
    if (sent.isEmpty() || withoutBlanks(reply).compare(sent, Qt::CaseInsensitive) != 0)
        return std::nullopt;
    const Phrase echo = Phrase::of(
        "ReplyDecoders",
        QT_TRANSLATE_NOOP("ReplyDecoders",
                          "收到的回复与发出的命令字完全相同，可能是回声（串口转换器的TXD与RXD连在"
                          "一起）"));
    // The condition reads backwards: a value from settingsReplyProblem means the reply is no
    // settings frame. An echoed set frame therefore gets the plain echo message, and only an
    // echoed query goes on to the list of settings.
    const std::optional<CommandFrame> asSettings =
        settingsReplyProblem(reply) ? std::nullopt : CommandFrame::fromText(reply);
    if (!asSettings)
        return echo;
    QList<Phrase> settings;
    for (const FrameField field : kSettingsFields)
        settings.append(
            Phrase::of("ReplyDecoders", QT_TRANSLATE_NOOP("ReplyDecoders", "%1 %2"),
                       {settingsFieldNamePhrase(field), Phrase::text(asSettings->digits(field))}));
    // The first placeholder takes the whole echo phrase and the second the joined list, so the
    // parts stay Phrases until the message is worded.
    return Phrase::of("ReplyDecoders",
                      QT_TRANSLATE_NOOP("ReplyDecoders", "%1；只有设置为%2的模块才会这样回复"),
                      {echo, Phrase::joined(settings, "ReplyDecoders",
                                            QT_TRANSLATE_NOOP("ReplyDecoders", "、"))});
}

std::optional<CommandFrame> settingsFrameOf(QStringView reply)
{
    // Checked before parsing, so a frame with a wrong checksum or reserved byte is not returned.
    if (settingsReplyProblem(reply))
        return std::nullopt;
    return CommandFrame::fromText(reply);
}

QString settingsFieldName(FrameField field, Wording wording)
{
    return settingsFieldNamePhrase(field).words(wording);
}

Phrase settingsFieldNamePhrase(FrameField field)
{
    // Fields that are no setting reach the default and get an empty Phrase.
    switch (field) {
    case FrameField::ModuleId:
        return Phrase::of("ReplyDecoders", QT_TRANSLATE_NOOP("ReplyDecoders", "模块ID"));
    case FrameField::NetworkId:
        return Phrase::of("ReplyDecoders", QT_TRANSLATE_NOOP("ReplyDecoders", "组网ID"));
    case FrameField::Power:
        return Phrase::text(QStringLiteral("RF Power"));
    case FrameField::ModuleSpeed:
        return Phrase::of("ReplyDecoders", QT_TRANSLATE_NOOP("ReplyDecoders", "波特率"));
    case FrameField::Channel:
        return Phrase::of("ReplyDecoders", QT_TRANSLATE_NOOP("ReplyDecoders", "RF信道"));
    case FrameField::UserData:
        return Phrase::of("ReplyDecoders", QT_TRANSLATE_NOOP("ReplyDecoders", "自定义数据"));
    default:
        break;
    }
    return {};
}

QString settingsDifferences(const CommandFrame& read, const CommandFrame& expected, Wording wording)
{
    return settingsDifferencesPhrase(read, expected).words(wording);
}

Phrase settingsDifferencesPhrase(const CommandFrame& read, const CommandFrame& expected)
{
    QList<Phrase> differences;
    // Fields are compared as numbers and shown as digits, in the order of kSettingsFields: 12AB
    // read where 12AC was expected gives "模块ID 读回12AB，应为12AC".
    for (const FrameField field : kSettingsFields)
        if (read.field(field) != expected.field(field))
            differences.append(
                Phrase::of("ReplyDecoders", QT_TRANSLATE_NOOP("ReplyDecoders", "%1 读回%2，应为%3"),
                           {settingsFieldNamePhrase(field), Phrase::text(read.digits(field)),
                            Phrase::text(expected.digits(field))}));
    return Phrase::joined(differences, "ReplyDecoders", QT_TRANSLATE_NOOP("ReplyDecoders", "；"));
}

QString decodeVersionReply(QStringView reply)
{
    const QString digits = withoutBlanks(reply);
    // The bytes are read in order, so the exception quotes the first bad one. Digits after the
    // third byte are not looked at.
    const int major = versionNumber(digits, 0);
    const int minor = versionNumber(digits, 1);
    const int patch = versionNumber(digits, 2);
    // Minor and patch are joined without a dot or padding: 01 00 05 gives "1." + "0" + "5", and 01
    // 02 13 gives "1.213".
    return QString::number(major) + u'.' + QString::number(minor) + QString::number(patch);
}
