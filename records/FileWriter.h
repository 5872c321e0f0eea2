#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>

// The one way the program writes a file: all or nothing. A failed write leaves any earlier file
// as it was. Returns false when the file could not be written.
[[nodiscard]] bool writeFileAtomically(const QString& path, QByteArrayView bytes);

// Text files: GBK with CR LF after every line.
[[nodiscard]] bool writeTextFile(const QString& path, const QStringList& lines);

// The same, reporting a failure as the operator's error "Cannot create file <path>".
void writeFileOrThrow(const QString& path, QByteArrayView bytes);
void writeTextFileOrThrow(const QString& path, const QStringList& lines);
