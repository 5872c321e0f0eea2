#pragma once

#include "common/ModuleType.h"
#include "operations/Composition.h"
#include "protocol/ReplyDecoders.h"

#include <QJsonObject>

// Why a reply (spaced hex) is not a whole settings frame (18 bytes, header AA, command 5C,
// checksum), or nothing when it is one.
std::optional<QString> settingsReplyProblem(QStringView reply);
// The same check, failing with a CliError (module failed) that says why.
void requireSettingsFrame(QStringView reply);

// A query's reply for --json: the reply, each field's hex digits, and the power and baud names of
// the type's own tables (null past their ends).
QJsonObject settingsJson(const QString& port, const QString& reply, const ModuleType& type);

// The values a settings frame holds, as a set would give them; nothing when its power or baud is
// not a decimal index.
std::optional<ParameterFields> parameterFieldsOf(const QString& frameText);
