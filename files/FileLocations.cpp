/*
 * Works out folder paths from the kind of build and the environment passed in, and creates nothing
 * on disk. defaultRecordsPath() feeds the compile-time answer of packagedBuild() into
 * fileLocations() and builds on the data folder it returns.
 */
#include "files/FileLocations.h"

#include <QCoreApplication>
#include <QDir>

namespace {

QString baseFolder(const QProcessEnvironment& environment, const QString& variable,
                   const QString& defaultBelowHome)
{
    const QString value = environment.value(variable);
    if (QDir::isAbsolutePath(value))
        return value;
    // HOME from the environment passed in comes before homePath(), which serves only when HOME is
    // unset.
    return QDir(environment.value(QStringLiteral("HOME"), QDir::homePath()))
        .filePath(defaultBelowHome);
}

} // namespace

FileLocations fileLocations(bool packaged, const QString& executableFolder,
                            const QProcessEnvironment& environment)
{
    if (!packaged)
        return {executableFolder, executableFolder};
    const QString own = QStringLiteral("quilmar");
    return {
        QDir(baseFolder(environment, QStringLiteral("XDG_CONFIG_HOME"), QStringLiteral(".config")))
            .filePath(own),
        QDir(baseFolder(environment, QStringLiteral("XDG_DATA_HOME"),
                        QStringLiteral(".local/share")))
            .filePath(own)};
}

bool packagedBuild()
{
#ifdef QUILMAR_PACKAGED
    return true;
#else
    return false;
#endif
}

QString defaultRecordsPath(const QProcessEnvironment& environment)
{
    // applicationDirPath() is asked in either build, so a QCoreApplication must exist first.
    return QDir(fileLocations(packagedBuild(), QCoreApplication::applicationDirPath(), environment)
                    .dataFolder)
        .filePath(QStringLiteral("production.sqlite"));
}
