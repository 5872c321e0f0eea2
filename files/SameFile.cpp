#include "files/SameFile.h"

#include "common/PrintableText.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <optional>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

#ifndef Q_OS_WIN

struct Identity {
    dev_t device = 0;
    ino_t inode = 0;

    bool operator==(const Identity&) const = default;
};

// What the path leads to, the end of its links; /dev/stdout and /dev/fd/N lead to what the
// descriptor has open. Nothing when it is not there.
std::optional<Identity> identityOf(const QString& path, OutputTarget::Dash dash)
{
    struct stat status {};
    const int result = dash == OutputTarget::Dash::StandardOutput && path == u"-"
                           ? ::fstat(STDOUT_FILENO, &status)
                           : ::stat(QFile::encodeName(path).constData(), &status);
    if (result != 0)
        return std::nullopt;
    return Identity{status.st_dev, status.st_ino};
}

#endif

} // namespace

QString resolvedPathOf(const QString& path)
{
    const QFileInfo file(finalPathOf(path));
    if (file.exists())
        return file.canonicalFilePath();
    const QString folder = QFileInfo(file.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? file.absoluteFilePath() : folder + u'/' + file.fileName();
}

bool sameFile(const QString& output, const QString& other, OutputTarget::Dash dash)
{
    // A name not given is no file.
    if (output.isEmpty() || other.isEmpty())
        return false;
#ifdef Q_OS_WIN
    if (dash == OutputTarget::Dash::StandardOutput && output == u"-")
        return false;
    return resolvedPathOf(output).compare(resolvedPathOf(other), Qt::CaseInsensitive) == 0;
#else
    const std::optional<Identity> first = identityOf(output, dash);
    const std::optional<Identity> second = identityOf(other, OutputTarget::Dash::Name);
    if (first || second)
        return first == second;
    return resolvedPathOf(output) == resolvedPathOf(other);
#endif
}

QString sameFileText(const QString& what, const QString& path, const QString& otherWhat,
                     const QString& other)
{
    //: Two files the command was given, each after what names it (an option, or a word).
    return QCoreApplication::translate("SameFile", "%1 %2 与 %3 %4 是同一个文件")
        .arg(what, printable(path), otherWhat, printable(other));
}
