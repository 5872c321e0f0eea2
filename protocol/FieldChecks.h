#pragma once

#include "protocol/ModuleType.h"

#include <QString>
#include <QStringList>
#include <QStringView>

enum class CheckedField { NodeId, NetId, Channel, UserData };

// The status messages a field check writes, in its rules' order: length, then characters, then
// (the channel only) range for the module type. The last one is the one the operator sees; an
// empty list means the text passed. Shown: in the operator's language; Recorded: in Chinese.
QStringList fieldCheckMessages(CheckedField field, QStringView text, const ModuleType& type,
                               Wording wording = Wording::Shown);

struct ParameterFields;

// A value of a set frame the module would not take, worded as the window words it.
struct ParameterError {
    QString
        field; // "id", "net", "power", "baud", "channel" or "user", as profiles and plans name it
    QString message;  // in the operator's language
    QString recorded; // the same in Chinese, as a batch's report keeps it
};

// Every value checked as the window checks it (the message that stays of each failing check, a
// channel's range said in hex as it is typed), and the power and baud indexes against the type's
// lists. Empty when the frame may be sent.
QList<ParameterError> parameterErrors(const ParameterFields& fields, const ModuleType& type);
