/*
 * Judges whether a reply is a settings frame, and turns a reply into JSON or into parameter
 * fields. Checking and converting are separate steps: neither conversion calls
 * requireSettingsFrame(), so a caller that needs a valid frame checks it beforehand.
 */
#include "cli/ReadBack.h"

#include "cli/CliError.h"
#include "cli/Output.h"
#include "protocol/CommandFrame.h"
#include "protocol/HexCodec.h"

#include <QJsonValue>

namespace {

constexpr quint8 kQueryCommand = 0x5C;

std::optional<QString> baudName(int index)
{
    const QStringList names = ModuleType::baudNames();
    // The index comes from the module's reply, so it may lie outside the list; settingsJson() also
    // passes -1 for text that is no number.
    if (index < 0 || index >= names.size())
        return std::nullopt;
    return names.at(index);
}

} // namespace

std::optional<QString> settingsReplyProblem(QStringView reply)
{
    return frameProblem(HexTextToBytes(withoutBlanks(reply)), kQueryCommand);
}

void requireSettingsFrame(QStringView reply)
{
    if (const std::optional<QString> problem = settingsReplyProblem(reply))
        throw CliError(ExitCode::ModuleFailed, u"模块的回复不是设置参数：" + *problem);
}

QJsonObject settingsJson(const QString& port, const QString& reply, const ModuleType& type)
{
    const SettingsFields fields = settingsFieldsOf(reply);
    // A field that is not decimal becomes -1, so "baud_name" is null while "baud" still shows the
    // text received.
    const int power = decimalValueOf(fields.power).value_or(-1);
    const int baud = decimalValueOf(fields.baud).value_or(-1);
    return {{QStringLiteral("port"), port},
            {QStringLiteral("reply"), reply.trimmed()},
            {QStringLiteral("module_id"), fields.moduleId},
            {QStringLiteral("net_id"), fields.netId},
            {QStringLiteral("power"), fields.power},
            {QStringLiteral("baud"), fields.baud},
            {QStringLiteral("channel"), fields.channel},
            {QStringLiteral("user"), fields.user},
            {QStringLiteral("power_name"), textOrNull(type.powerName(power))},
            {QStringLiteral("baud_name"), textOrNull(baudName(baud))}};
}

std::optional<ParameterFields> parameterFieldsOf(const QString& frameText)
{
    const SettingsFields fields = settingsFieldsOf(frameText);
    const std::optional<int> power = decimalValueOf(fields.power);
    const std::optional<int> baud = decimalValueOf(fields.baud);
    // Both indexes are plain integers with no value for "unknown", so one unreadable field gives
    // no result at all.
    if (!power || !baud)
        return std::nullopt;
    // keepAfterPowerOff is not read from the frame; it is set to true here.
    return ParameterFields{.keepAfterPowerOff = true,
                           .nodeId = fields.moduleId,
                           .netId = fields.netId,
                           .powerIndex = *power,
                           .baudIndex = *baud,
                           .channel = fields.channel,
                           .userData = fields.user};
}
