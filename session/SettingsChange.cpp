#include "session/SettingsChange.h"

#include "protocol/HexCodec.h"
#include "protocol/ModuleSpeeds.h"

namespace {

// A BCD index; a byte that is none reads as a value past every list.
int indexOf(const CommandFrame& frame, FrameField field)
{
    return decimalValueOf(static_cast<quint8>(frame.field(field))).value_or(-1);
}

} // namespace

SettingsChange SettingsChange::of(const ParameterFields& values)
{
    return {values.nodeId,    values.netId,   values.powerIndex,
            values.baudIndex, values.channel, values.userData};
}

bool SettingsChange::isComplete() const
{
    return named().size() == 6;
}

QStringList SettingsChange::named() const
{
    QStringList names;
    const auto name = [&names](bool given, const char* field) {
        if (given)
            names.append(QString::fromLatin1(field));
    };
    name(moduleId.has_value(), "id");
    name(networkId.has_value(), "net");
    name(power.has_value(), "power");
    name(moduleSpeed.has_value(), "baud");
    name(channel.has_value(), "channel");
    name(userData.has_value(), "user");
    return names;
}

QList<ParameterError> changeErrors(const SettingsChange& change, const ModuleType& type)
{
    // The fields not named hold values every type takes, so only the named ones can fail.
    const ParameterFields values = changedSettings(change, CommandFrame(FrameCommand::Query));
    const QStringList named = change.named();
    QList<ParameterError> errors;
    for (const ParameterError& error : parameterErrors(values, type))
        if (named.contains(error.field))
            errors.append(error);
    return errors;
}

ParameterFields changedSettings(const SettingsChange& change, const CommandFrame& current)
{
    ParameterFields values;
    values.keepAfterPowerOff = true;
    values.nodeId = change.moduleId.value_or(current.digits(FrameField::ModuleId)).toUpper();
    values.netId = change.networkId.value_or(current.digits(FrameField::NetworkId)).toUpper();
    values.powerIndex = change.power.value_or(indexOf(current, FrameField::Power));
    values.baudIndex = change.moduleSpeed.value_or(indexOf(current, FrameField::ModuleSpeed));
    values.channel = change.channel.value_or(current.digits(FrameField::Channel)).toUpper();
    values.userData = change.userData.value_or(current.digits(FrameField::UserData)).toUpper();
    return values;
}
