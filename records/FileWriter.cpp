#include "records/FileWriter.h"

#include "app/AppError.h"
#include "records/GbkText.h"

#include <QDir>
#include <QSaveFile>

bool writeFileAtomically(const QString& path, QByteArrayView bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes.data(), bytes.size()) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool writeTextFile(const QString& path, const QStringList& lines)
{
    return writeFileAtomically(path, gbkLines(lines));
}

void writeFileOrThrow(const QString& path, QByteArrayView bytes)
{
    if (!writeFileAtomically(path, bytes))
        throw AppError(u"Cannot create file " + QDir::toNativeSeparators(path));
}

void writeTextFileOrThrow(const QString& path, const QStringList& lines)
{
    writeFileOrThrow(path, gbkLines(lines));
}
