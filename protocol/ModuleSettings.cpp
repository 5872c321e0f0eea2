/*
 * Keeps one frame together with its module type and derives names in steps: a BCD byte gives an
 * index, the index a name from the type's or the speeds' table, and a failed step leaves the later
 * ones empty. ofReply admits only a reply that passes the settings check; the constructor takes
 * the frame as given.
 */
#include "protocol/ModuleSettings.h"

#include "protocol/HexCodec.h"
#include "protocol/ModuleSpeeds.h"

#include <utility>

ModuleSettings::ModuleSettings(ModuleType type, const CommandFrame& frame)
    : m_type(std::move(type))
    , m_frame(frame)
{
}

std::optional<ModuleSettings> ModuleSettings::ofReply(QStringView reply, ModuleType type)
{
    const std::optional<CommandFrame> frame = settingsFrameOf(reply);
    if (!frame)
        return std::nullopt;
    return ModuleSettings(std::move(type), *frame);
}

std::optional<int> ModuleSettings::powerIndex() const
{
    return decimalValueOf(static_cast<quint8>(field(FrameField::Power)));
}

std::optional<int> ModuleSettings::speedIndex() const
{
    return decimalValueOf(static_cast<quint8>(field(FrameField::ModuleSpeed)));
}

std::optional<QString> ModuleSettings::powerName() const
{
    const std::optional<int> index = powerIndex();
    return index ? m_type.powerName(*index) : std::nullopt;
}

std::optional<QString> ModuleSettings::speedName() const
{
    const std::optional<int> index = speedIndex();
    // moduleSpeedAt serves as the range check, so at() below is never asked for an index past the
    // table, such as 7.
    if (!index || !moduleSpeedAt(*index))
        return std::nullopt;
    return moduleSpeedNames().at(*index);
}

SettingsReadBack ModuleSettings::readBack() const
{
    return decodeSettingsReply(m_frame.text(), m_type);
}
