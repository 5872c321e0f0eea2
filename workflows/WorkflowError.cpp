#include "workflows/WorkflowError.h"

#include "common/SystemError.h"

#include <QDir>

void throwFileError(const QString& path, QStringView what, int errorNumber)
{
    throw WorkflowError(FailureKind::File, QDir::toNativeSeparators(path) + u": " + what + u"：" +
                                               systemErrorText(errorNumber));
}
