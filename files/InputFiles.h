#pragma once

#include <QFile>
#include <QString>
#include <QStringView>

#include <optional>

// What profiles, plans and reports share of reading an operator's file.

// A decimal integer as an operator writes it. Digits past the int range are clamped, so such a
// value is out of every list's range rather than "not a number".
std::optional<int> decimalInteger(QStringView text);

// Opens the file for reading; a WorkflowError (file) "<path>: 无法读取：<the system's reason>"
// when it cannot be read (a folder cannot).
void openForReading(QFile& file);
