#pragma once

#include "common/ModuleType.h"
#include "operations/Composition.h"
#include "protocol/ReplyDecoders.h"

#include <QJsonObject>

// A settings reply checked as a whole frame (18 bytes, header AA, command 5C, checksum); a reply
// that is not one is a CliError (module failed) saying why.
void requireSettingsFrame(const QByteArray& reply);

// A query's reply for --json: the reply, each field's hex digits, and the power and baud names of
// the type's own tables (null past their ends).
QJsonObject settingsJson(const QString& port, const QString& reply, const ModuleType& type);

// The values a settings frame holds, as a set would give them; nothing when its power or baud is
// not a decimal index.
std::optional<ParameterFields> parameterFieldsOf(const QString& frameText);
