#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// URI percent escapes as libpq reads them: "%XX" are UTF-8 bytes, "+" is itself.

// None for a malformed escape or an escaped NUL, which libpq refuses too.
std::optional<QString> percentDecoded(QStringView part);

// Escapes "%", spaces, control characters and the `delimiters` that would end the part where it
// stands; other text, Chinese included, stays readable.
QString percentEncoded(QStringView part, QStringView delimiters);
