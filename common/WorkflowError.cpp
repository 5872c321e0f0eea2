#include "common/WorkflowError.h"

#include "common/PrintableText.h"
#include "common/SystemError.h"

#include <QCoreApplication>
#include <QDir>

void throwFileError(const QString& path, QStringView what, int errorNumber)
{
    // The path stays in front as it is, so that it reads as a location in any language.
    throw WorkflowError(FailureKind::File,
                        printable(QDir::toNativeSeparators(path)) + u": " +
                            QCoreApplication::translate("WorkflowError", "%1：%2")
                                .arg(what.toString(), systemErrorText(errorNumber)));
}
