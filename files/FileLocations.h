#pragma once

#include <QProcessEnvironment>
#include <QString>

// Where the programs keep their files: the settings file in one folder; the diagnostic logs, the
// saved traffic and the production records in another.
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

// Whether this build is the packaged one (QUILMAR_PACKAGED), which keeps its files in the XDG
// folders.
bool packagedBuild();

// The production records' default store: an SQLite file in the data folder of this build.
QString defaultRecordsPath(const QProcessEnvironment& environment);
