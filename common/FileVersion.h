#pragma once

#include <QString>
#include <QStringView>
#include <optional>

// The text for a build's version information: "NoVer." when the build carries none, otherwise its
// file version (which may be empty).
QString fileVersionTextFrom(std::optional<QStringView> buildFileVersion);

// The file version of this very build, for the main window's title.
QString GetFileVersionText();
