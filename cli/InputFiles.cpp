/*
 * Turns what an operator typed or saved into values, with nullopt for a bad number and a CliError
 * for a file that can't be used.
 */
#include "cli/InputFiles.h"

#include "cli/CliError.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <climits>

std::optional<int> decimalInteger(QStringView text)
{
    bool ok = false;
    // Parsed in 64 bits first, so that 3000000000 is still a number and comes back as INT_MAX.
    const qlonglong value = text.toLongLong(&ok, 10);
    if (!ok)
        return std::nullopt;
    return static_cast<int>(std::clamp<qlonglong>(value, INT_MIN, INT_MAX));
}

void requireReadable(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        throw CliError(ExitCode::BadInput, path + u": 找不到此文件");
    QFile file(path);
    // The trial open tests access itself; `file` closes again on return.
    if (info.isDir() || !file.open(QIODevice::ReadOnly))
        throw CliError(ExitCode::BadInput, path + u": 无法读取此文件");
}

QString readUtf8Text(const QString& path)
{
    requireReadable(path);
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    QString text = QString::fromUtf8(file.readAll());
    if (text.startsWith(QChar::ByteOrderMark))
        text.remove(0, 1);
    return text;
}
