/*
 * Lays the fields a change names over the settings of a frame; those it does not name keep the
 * frame's values. changeErrors checks a change by the same overlay on a frame it makes itself, so
 * it needs no module's reply.
 */
#include "session/SettingsChange.h"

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
    // Errors are kept by field name, so the names listed by `named` must be those parameterErrors
    // uses; one spelled otherwise would lose its errors.
    for (const ParameterError& error : parameterErrors(values, type))
        if (named.contains(error.field))
            errors.append(error);
    return errors;
}

ParameterFields changedSettings(const SettingsChange& change, const CommandFrame& current)
{
    ParameterFields values = valuesOf(current);
    // Values kept from the frame are put in upper case too. A change naming only channel "1a"
    // gives "1A" and leaves both indexes as the frame has them.
    values.nodeId = change.moduleId.value_or(values.nodeId).toUpper();
    values.netId = change.networkId.value_or(values.netId).toUpper();
    values.powerIndex = change.power.value_or(values.powerIndex);
    values.baudIndex = change.moduleSpeed.value_or(values.baudIndex);
    values.channel = change.channel.value_or(values.channel).toUpper();
    values.userData = change.userData.value_or(values.userData).toUpper();
    return values;
}
