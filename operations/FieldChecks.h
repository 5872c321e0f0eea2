#pragma once

#include "common/ModuleType.h"

#include <QString>
#include <QStringList>
#include <QStringView>

enum class CheckedField { NodeId, NetId, Channel, UserData };

// The status messages a field check writes, in its rules' order: length, then characters, then
// (the channel only) range for the module type. The last one is the one the operator sees; an
// empty list means the text passed.
QStringList fieldCheckMessages(CheckedField field, QStringView text, const ModuleType& type);

struct ParameterFields;

// A value of a set frame the module would not take, worded as the window words it.
struct ParameterError {
    QString
        field; // "id", "net", "power", "baud", "channel" or "user", as profiles and plans name it
    QString message;
};

// Every value checked as the window checks it (the message that stays of each failing check, a
// channel's range said in hex as it is typed), and the power and baud indexes against the type's
// lists. Empty when the frame may be sent.
QList<ParameterError> parameterErrors(const ParameterFields& fields, const ModuleType& type);
