/*
 * Loads the start settings from an IniFile, corrects unusable entries in that object, and later
 * records the mode and module type in use. The note functions compare the value in use with the
 * one read at start and touch a key only when the two differ. Changes collect in the IniFile until
 * saveSettingsOrThrow() puts them on disk, so it has to run last.
 */
#include "files/Settings.h"

#include "common/AppError.h"
#include "files/FileWriter.h"

#include <QDir>

#include <algorithm>
#include <array>

namespace {

constexpr QStringView kPortKey = u"Port";
constexpr QStringView kDebugKey = u"Debug";
constexpr QStringView kHardwareModeKey = u"HardwareMode";
constexpr QStringView kLogLimitKey = u"LogLimitMB";
constexpr QStringView kModeTypeKey = u"ModeType";
// What ModeType may hold; anything else counts as the start-up type, and is left as it stands.
constexpr std::array<QStringView, 4> kModeTypes{u"NV_80A", u"ARV_A", u"ARV_B", u"-"};
constexpr QStringView kStartModeType = u"ARV_B";

} // namespace

StartSettings readAndRepairSettings(IniFile& ini)
{
    StartSettings settings;

    settings.port = ini.readString(kSettingsSection, kPortKey, kAutoSearchPort.toString());
    if (settings.port.isEmpty())
        settings.port = kAutoSearchPort.toString();
    // Holds for a missing or empty port too, which has become "-" by now.
    if (settings.searchesPort())
        ini.writeString(kSettingsSection, kPortKey, kAutoSearchPort);

    const QString debug = ini.readString(kSettingsSection, kDebugKey, QStringLiteral("False"));
    // "true" counts in any letter case; anything else, "1" included, is off and rewritten as
    // False.
    settings.debug = debug.toUpper() == u"TRUE";
    if (!settings.debug)
        ini.writeString(kSettingsSection, kDebugKey, u"False");

    settings.hardwareMode = ini.readString(kSettingsSection, kHardwareModeKey, QStringLiteral("-"));
    // "0", "2" and a missing key all become "0" in `ini`, while settings.hardwareMode keeps the
    // text as read.
    if (!settings.startsInModeB())
        ini.writeString(kSettingsSection, kHardwareModeKey, u"0");

    // Not written when absent: a file of the three keys stays as it is until a type is chosen.
    settings.modeType = ini.readString(kSettingsSection, kModeTypeKey, QString());
    if (std::find(kModeTypes.begin(), kModeTypes.end(), settings.modeType) == kModeTypes.end())
        settings.modeType = kStartModeType.toString();

    // Not written when absent either: a first start still makes the file of the three keys.
    if (ini.lineOf(kSettingsSection, kLogLimitKey)) {
        bool isNumber = false;
        const int limit =
            ini.readString(kSettingsSection, kLogLimitKey, QString()).toInt(&isNumber);
        // "abc", "0", "-5" and a number too large for int all fail here; the struct then keeps its
        // default, the same value written to `ini`.
        if (isNumber && limit > 0)
            settings.logLimitMb = limit;
        else
            ini.writeString(kSettingsSection, kLogLimitKey, QString::number(kDefaultLogLimitMb));
    }

    return settings;
}

void noteModeType(IniFile& ini, const QString& startModeType, const QString& modeType)
{
    if (modeType != startModeType)
        ini.writeString(kSettingsSection, kModeTypeKey, modeType);
}

void noteHardwareMode(IniFile& ini, const QString& startHardwareMode, int chosenModeIndex)
{
    bool isNumber = false;
    int startMode = startHardwareMode.toInt(&isNumber);
    // No mode index from 0 up equals -1, so after "-" even a chosen 0 is written.
    if (!isNumber)
        startMode = -1;
    if (startMode != chosenModeIndex)
        ini.writeString(kSettingsSection, kHardwareModeKey, QString::number(chosenModeIndex));
}

void saveSettingsOrThrow(const IniFile& ini)
{
    const int error = ini.save();
    if (error == 0)
        return;
    const QString text = u"Unable to write to " + QDir::toNativeSeparators(ini.path());
    // A problem met while reading explains the failure in place of the system's error number.
    if (!ini.readProblem().isEmpty())
        throw AppError(text + u": " + ini.readProblem());
    throw AppError(withSystemReason(text, error));
}
