/*
 * Builds one flat JSON object from a settings reply, giving power and speed twice: as the digits
 * the module sent and as a name, which is null when the tables have none.
 */
#include "cli/SettingsJson.h"

#include "cli/Output.h"

QJsonObject settingsJson(const QString& port, const QString& reply, const ModuleSettings& settings)
{
    const auto digits = [&settings](FrameField field) { return settings.digits(field); };
    // The keys are fixed and untranslated, so scripts can rely on them.
    return {{QStringLiteral("port"), port},
            {QStringLiteral("reply"), reply.trimmed()},
            {QStringLiteral("module_id"), digits(FrameField::ModuleId)},
            {QStringLiteral("net_id"), digits(FrameField::NetworkId)},
            {QStringLiteral("power"), digits(FrameField::Power)},
            {QStringLiteral("baud"), digits(FrameField::ModuleSpeed)},
            {QStringLiteral("channel"), digits(FrameField::Channel)},
            {QStringLiteral("user"), digits(FrameField::UserData)},
            {QStringLiteral("power_name"), textOrNull(settings.powerName())},
            {QStringLiteral("baud_name"), textOrNull(settings.speedName())}};
}
