#include "cli/SettingsJson.h"

#include "cli/Output.h"
#include "protocol/CommandFrame.h"
#include "protocol/ModuleSpeeds.h"
#include "protocol/ReplyDecoders.h"

namespace {

std::optional<QString> speedName(std::optional<int> index)
{
    const std::optional<qint32> speed = index ? moduleSpeedAt(*index) : std::nullopt;
    return speed ? std::optional(moduleSpeedNames().at(*index)) : std::nullopt;
}

} // namespace

QJsonObject settingsJson(const QString& port, const QString& reply, const ModuleType& type)
{
    const SettingsFields fields = settingsFieldsOf(reply);
    const std::optional<int> power = decimalValueOf(fields.power);
    return {
        {QStringLiteral("port"), port},
        {QStringLiteral("reply"), reply.trimmed()},
        {QStringLiteral("module_id"), fields.moduleId},
        {QStringLiteral("net_id"), fields.netId},
        {QStringLiteral("power"), fields.power},
        {QStringLiteral("baud"), fields.baud},
        {QStringLiteral("channel"), fields.channel},
        {QStringLiteral("user"), fields.user},
        {QStringLiteral("power_name"), textOrNull(power ? type.powerName(*power) : std::nullopt)},
        {QStringLiteral("baud_name"), textOrNull(speedName(decimalValueOf(fields.baud)))}};
}
