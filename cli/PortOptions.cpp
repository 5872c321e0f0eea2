/*
 * Adds --json to the shared job options. One function declares the options and the other reads
 * them after parsing; both need the same groups.
 */
#include "cli/PortOptions.h"

#include <QCommandLineParser>
#include <QCoreApplication>

void addCommonOptions(QCommandLineParser& parser, OptionGroups groups)
{
    addJobOptions(parser, {.port = groups.port, .type = groups.type});
    if (groups.json)
        parser.addOption({QStringLiteral("json"),
                          QCoreApplication::translate("PortOptions", "以一个JSON文档输出结果。")});
}

PortOptions readCommonOptions(const QCommandLineParser& parser, OptionGroups groups)
{
    // The group is tested first, so isSet() is not asked about an undeclared option.
    return {readJobOptions(parser, {.port = groups.port, .type = groups.type}),
            groups.json && parser.isSet(QStringLiteral("json"))};
}
