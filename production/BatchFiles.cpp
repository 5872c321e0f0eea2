/*
 * Compares the report with the plan, then with the device behind each port, and last holds both
 * files against the records store. The first clash found throws, so one pair is reported at a
 * time.
 */
#include "production/BatchFiles.h"

#include "common/WorkflowError.h"
#include "files/SameFile.h"
#include "production/BatchRun.h"
#include "production/store/StoreFiles.h"
#include "serial/PortOpening.h"

#include <QCoreApplication>

void requireSeparateFiles(const BatchSettings& settings, const PortMapping& mapping)
{
    const QString report = QCoreApplication::translate("BatchFiles", "报告");
    const QString plan = QCoreApplication::translate("BatchFiles", "计划表");
    if (sameFile(settings.report, settings.plan))
        throw WorkflowError(FailureKind::Input,
                            sameFileText(report, settings.report, plan, settings.plan));
    // The comparison uses the device the mapping gives for a port, while the message names the
    // port as the settings do.
    for (const QString& port : settings.ports)
        if (sameFile(settings.report, deviceOf(port, mapping)))
            throw WorkflowError(FailureKind::Input,
                                sameFileText(report, settings.report,
                                             QCoreApplication::translate("BatchFiles", "端口"),
                                             port));
    requireApartFromStore(report, settings.report, settings.records);
    requireApartFromStore(plan, settings.plan, settings.records);
}
