/*
 * Lists the paths on disk that make up an SQLite store and throws an Input WorkflowError when a
 * given path is one of them. A store of another kind gives an empty list, so the check then passes
 * any path.
 */
#include "production/store/StoreFiles.h"

#include "common/PrintableText.h"
#include "common/WorkflowError.h"
#include "files/SameFile.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

QStringList storeFiles(const RecordsAddress& store)
{
    if (store.kind != RecordsAddress::Kind::Sqlite)
        return {};
    QStringList files;
    // Where both paths are the same, the contains check drops the repeats and four names remain
    // instead of eight.
    for (const QString& database : {store.path, finalPathOf(store.path)})
        for (const QString& suffix : {u""_s, u"-wal"_s, u"-shm"_s, u"-journal"_s})
            if (!files.contains(database + suffix))
                files.append(database + suffix);
    return files;
}

void requireApartFromStore(const QString& what, const QString& path, const RecordsAddress& store,
                           OutputTarget::Dash dash)
{
    for (const QString& file : storeFiles(store))
        if (sameFile(path, file, dash))
            throw WorkflowError(
                FailureKind::Input,
                //: What names the file (an option, or "report"), the file, the records store.
                QCoreApplication::translate("RecordsStore", "%1 %2 是记录库 %3 的文件")
                    .arg(what, printable(path), store.shown()));
}
