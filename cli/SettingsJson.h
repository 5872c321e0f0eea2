#pragma once

#include "protocol/ModuleSettings.h"

#include <QJsonObject>

// A settings reply for --json: the reply, each field's hex digits, and the power and baud names of
// the type's own tables (null past their ends), as the text lines name them.
QJsonObject settingsJson(const QString& port, const QString& reply, const ModuleSettings& settings);
