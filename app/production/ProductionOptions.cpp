/*
 * Declares and reads the production window's command line. The batch options come from the shared
 * addBatchOptions and readBatchOptions; the code here adds the switch and the single optional
 * plan, which stays empty when none is given.
 */
#include "app/production/ProductionOptions.h"

#include "common/PrintableText.h"
#include "common/WorkflowError.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

void addProductionOptions(QCommandLineParser& parser)
{
    parser.addOption(
        {QStringLiteral("production"),
         QCoreApplication::translate(
             "ProductionOptions", "打开生产批量窗口（不打开主窗口）：按计划表在多个工位上批量设置"
                                  "模块，与 quilmar-cli batch 的计划表和报告相同。")});
    addBatchOptions(parser);
    parser.addPositionalArgument(
        QStringLiteral("PLAN.csv"),
        QCoreApplication::translate("ProductionOptions",
                                    "生产批量的计划表（与 --production 一起）。"),
        QStringLiteral("[--production [PLAN.csv]]"));
}

ProductionOptions readProductionOptions(const QCommandLineParser& parser)
{
    const QStringList plans = parser.positionalArguments();
    // The parser itself accepts several positional arguments, so the limit is kept here; the
    // message names the surplus ones.
    if (plans.size() > 1)
        throw WorkflowError(
            FailureKind::Input,
            QCoreApplication::translate("ProductionOptions", "只能给一个计划表，多出 %1")
                .arg(printable(plans.mid(1).join(u' '))));
    return {.plan = plans.value(0),
            .batch = readBatchOptions(parser, QProcessEnvironment::systemEnvironment())};
}

// completeBaseName drops only the last suffix: plan.v2.csv gives plan.v2-report.csv in the same
// folder. An empty plan gives an empty path, not a report name in the current folder.
QString defaultReportFor(const QString& plan)
{
    if (plan.isEmpty())
        return {};
    const QFileInfo file(plan);
    return file.absoluteDir().filePath(file.completeBaseName() + u"-report.csv");
}
