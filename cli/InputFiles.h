#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// What profiles and plans share of reading an operator's file.

// A decimal integer as an operator writes it. Digits past the int range are clamped, so such a
// value is out of every list's range rather than "not a number".
std::optional<int> decimalInteger(QStringView text);

// Throws CliError (bad input) "<path>: 找不到此文件" or "<path>: 无法读取此文件" unless the file
// can be read.
void requireReadable(const QString& path);

// The file's text as UTF-8, a byte-order mark left out; checked as requireReadable does.
QString readUtf8Text(const QString& path);
