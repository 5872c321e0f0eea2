#pragma once

#include <QProcessEnvironment>
#include <QString>

// Where the window keeps its files: the settings file in one folder, the diagnostic logs and the
// saved traffic in another.
struct FileLocations {
    QString settingsFolder;
    QString dataFolder;
};

// The portable build keeps everything next to its executable. An installed package cannot write
// there: it keeps the settings in $XDG_CONFIG_HOME/quilmar and the logs and saved traffic in
// $XDG_DATA_HOME/quilmar, with their defaults (~/.config, ~/.local/share) when a variable is
// unset or not an absolute path.
FileLocations fileLocations(bool packaged, const QString& executableFolder,
                            const QProcessEnvironment& environment);
