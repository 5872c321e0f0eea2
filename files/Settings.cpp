#include "files/Settings.h"

#include "common/AppError.h"

#include <QDir>

namespace {

constexpr QStringView kPortKey = u"Port";
constexpr QStringView kDebugKey = u"Debug";
constexpr QStringView kHardwareModeKey = u"HardwareMode";

} // namespace

StartSettings readAndRepairSettings(IniFile& ini)
{
    StartSettings settings;

    settings.port = ini.readString(kSettingsSection, kPortKey, kAutoSearchPort.toString());
    if (settings.port.isEmpty())
        settings.port = kAutoSearchPort.toString();
    if (settings.searchesPort())
        ini.writeString(kSettingsSection, kPortKey, kAutoSearchPort);

    const QString debug = ini.readString(kSettingsSection, kDebugKey, QStringLiteral("False"));
    settings.debug = debug.toUpper() == u"TRUE";
    if (!settings.debug)
        ini.writeString(kSettingsSection, kDebugKey, u"False");

    settings.hardwareMode = ini.readString(kSettingsSection, kHardwareModeKey, QStringLiteral("-"));
    if (!settings.startsInModeB())
        ini.writeString(kSettingsSection, kHardwareModeKey, u"0");

    return settings;
}

void noteHardwareMode(IniFile& ini, const QString& startHardwareMode, int chosenModeIndex)
{
    bool isNumber = false;
    int startMode = startHardwareMode.toInt(&isNumber);
    if (!isNumber)
        startMode = -1;
    if (startMode != chosenModeIndex)
        ini.writeString(kSettingsSection, kHardwareModeKey, QString::number(chosenModeIndex));
}

void saveSettingsOrThrow(const IniFile& ini)
{
    if (!ini.save())
        throw AppError(u"Unable to write to " + QDir::toNativeSeparators(ini.path()));
}
