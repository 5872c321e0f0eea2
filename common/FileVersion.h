#pragma once

#include <QString>
#include <QStringView>
#include <optional>

// The text for a build's version information: "NoVer." when the build carries none, otherwise its
// file version (which may be empty).
QString fileVersionTextFrom(std::optional<QStringView> buildFileVersion);

// Where Windows' version information keeps the file version of its first translation, a 32-bit
// value with the language in its low 16 bits and the code page in its high 16 bits: each as four
// upper-case hexadecimal digits, "\StringFileInfo\080403A8\FileVersion" for Chinese (Simplified)
// in code page 936.
QString fileVersionKey(quint32 translation);

// The file version of this very build, for the main window's title: on Windows the executable's
// own version information, elsewhere the version compiled in.
QString GetFileVersionText();
