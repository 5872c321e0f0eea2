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
