#include "files/InputFiles.h"

#include "common/WorkflowError.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <climits>

std::optional<int> decimalInteger(QStringView text)
{
    bool ok = false;
    const qlonglong value = text.toLongLong(&ok, 10);
    if (!ok)
        return std::nullopt;
    return static_cast<int>(std::clamp<qlonglong>(value, INT_MIN, INT_MAX));
}

void openForReading(QFile& file)
{
    if (QFileInfo(file.fileName()).isDir())
        throwFileError(file.fileName(), QCoreApplication::translate("WorkflowError", "无法读取"),
                       EISDIR);
    errno = 0;
    if (!file.open(QIODevice::ReadOnly)) {
        // Taken before anything else runs and may set it.
        const int error = errno != 0 ? errno : EIO;
        throwFileError(file.fileName(), QCoreApplication::translate("WorkflowError", "无法读取"),
                       error);
    }
}
