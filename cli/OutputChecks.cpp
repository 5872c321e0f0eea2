/*
 * Two guards run before a command writes its output. Each returns quietly when the output is
 * acceptable and otherwise throws a WorkflowError of kind Input.
 */
#include "cli/OutputChecks.h"

#include "common/WorkflowError.h"
#include "files/SameFile.h"
#include "serial/PortOpening.h"

#include <QCoreApplication>

void requireApartFromPort(const QString& option, const QString& output, OutputTarget::Dash dash,
                          const QString& portOption, const QString& port,
                          const PortMapping& mapping)
{
    // The comparison uses the device the mapping gives for the port, while the message gets `port`
    // as it was typed, so the operator recognises it.
    if (sameFile(output, deviceOf(port, mapping), dash))
        throw WorkflowError(FailureKind::Input, sameFileText(option, output, portOption, port));
}

void requireOneStandardOutput(const QString& command, const QString& option, const QString& output,
                              bool json)
{
    if (json && output == u"-")
        throw WorkflowError(
            FailureKind::Input,
            //: The command, and the option whose value "-" names standard output.
            QCoreApplication::translate("OutputChecks",
                                        "quilmar-cli %1：%2 - 与 --json 不能同用：二者都写标准输出")
                .arg(command, option));
}
