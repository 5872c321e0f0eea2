/*
 * Turns an error number into a File-kind WorkflowError reading "path: what：system text", with the
 * path in native separators.
 */
#include "workflows/WorkflowError.h"

#include "common/PrintableText.h"
#include "common/SystemError.h"

#include <QDir>

void throwFileError(const QString& path, QStringView what, int errorNumber)
{
    throw WorkflowError(FailureKind::File, printable(QDir::toNativeSeparators(path)) + u": " +
                                               what + u"：" + systemErrorText(errorNumber));
}
