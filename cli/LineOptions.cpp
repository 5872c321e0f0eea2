/*
 * Adds and reads the options that commands share; line and type are passed on to the job options,
 * and both functions need the same groups.
 */
#include "cli/LineOptions.h"

#include <QCommandLineParser>
#include <QCoreApplication>

void addCommonOptions(QCommandLineParser& parser, OptionGroups groups)
{
    addJobOptions(parser, {.line = groups.line, .type = groups.type});
    if (groups.json)
        parser.addOption({QStringLiteral("json"),
                          QCoreApplication::translate("LineOptions", "以一个JSON文档输出结果。")});
}

LineOptions readCommonOptions(const QCommandLineParser& parser, OptionGroups groups)
{
    // groups.json comes first because isSet warns about an option that was never added.
    return {readJobOptions(parser, {.line = groups.line, .type = groups.type}),
            groups.json && parser.isSet(QStringLiteral("json"))};
}
