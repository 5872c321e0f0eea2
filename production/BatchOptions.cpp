/*
 * Declares the command-line options of a batch and reads them back into one BatchOptions. The add
 * functions must run on the parser before it parses, and the read functions after. Reading goes
 * through the report, records address, line name, ID range and job options in turn, and a bad line
 * name or range throws at once, so later options are not looked at. The ID range has its own
 * parser and formatter, which agree on one text form.
 */
#include "production/BatchOptions.h"

#include "common/PrintableText.h"
#include "common/WorkflowError.h"
#include "files/FileLocations.h"
#include "production/LineIdentity.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

void addRecordsOption(QCommandLineParser& parser)
{
    parser.addOption(
        {u"records"_s,
         QCoreApplication::translate(
             "BatchOptions",
             "记录库：sqlite:PATH、postgresql://[用户@][主机][:端口]/库[?参数]、"
             "postgresql:///?service=服务名 或 none（默认：QUILMAR_RECORDS，否则本机的 "
             "SQLite 记录库）。密码请放在 ~/.pgpass、PGPASSFILE 或 PGPASSWORD 中。"),
         u"ADDRESS"_s});
}

void addBatchOptions(QCommandLineParser& parser)
{
    parser.addOption({u"report"_s,
                      QCoreApplication::translate(
                          "BatchOptions", "报告 REPORT.csv（UTF-8）：time,port,row,version,before,"
                                          "after,result,detail,id。运行期间独占。"),
                      u"REPORT.csv"_s});
    addRecordsOption(parser);
    parser.addOption({u"line"_s,
                      QCoreApplication::translate(
                          "BatchOptions", "本生产线在记录中的名字（默认：主机名；最多64个字符）。"),
                      u"NAME"_s});
    parser.addOption(
        {u"id-range"_s,
         QCoreApplication::translate("BatchOptions",
                                     "id 为 auto 的行从这个范围中取最小的空闲ID，如 1000-1FFF。"),
         u"FIRST-LAST"_s});
    // The same choice of job options as readBatchOptions() passes to readJobOptions(); change both
    // together, or an option would be read that was never declared.
    addJobOptions(parser, {.port = true, .type = true});
}

RecordsAddress readRecordsOption(const QCommandLineParser& parser,
                                 const QProcessEnvironment& environment,
                                 bool* passwordOnCommandLine)
{
    // The option's text, the environment and the default path all go to recordsAddressFrom(),
    // which settles the address from them.
    const QString given = lastOptionValue(parser, u"records"_s);
    const RecordsAddress address =
        recordsAddressFrom(given, environment, defaultRecordsPath(environment));
    // The caller may pass null if it does not need the flag. It is set just when the address was
    // typed as an option and holds a password; one that came by the environment is not in the
    // process list.
    if (passwordOnCommandLine)
        *passwordOnCommandLine = !given.isEmpty() && !address.password.isEmpty();
    return address;
}

BatchOptions readBatchOptions(const QCommandLineParser& parser,
                              const QProcessEnvironment& environment)
{
    BatchOptions options;
    options.report = lastOptionValue(parser, u"report"_s);
    options.records = readRecordsOption(parser, environment, &options.passwordOnCommandLine);
    // An option given with an empty value counts as set, so it goes to the name check below and
    // does not fall back to the default. The default name passes through the same check.
    options.productionLine =
        parser.isSet(u"line"_s) ? lastOptionValue(parser, u"line"_s) : defaultProductionLine();
    if (const std::optional<QString> problem = lineNameProblem(options.productionLine))
        throw optionValueError(u"line"_s, options.productionLine, *problem);
    // Without the option the range stays unset; a range that cannot be read is an error and is not
    // treated as absent.
    if (parser.isSet(u"id-range"_s)) {
        const QString text = lastOptionValue(parser, u"id-range"_s);
        options.idRange = idRangeFrom(text);
        if (!options.idRange)
            throw optionValueError(u"id-range"_s, text,
                                   QCoreApplication::translate(
                                       "BatchOptions", "应为两个四位十六进制的ID，如 1000-1FFF，"
                                                       "前一个不大于后一个"));
    }
    options.job = readJobOptions(parser, {.port = true, .type = true});
    return options;
}

std::optional<IdRange> idRangeFrom(QStringView text)
{
    // Exactly four hex digits a side keep both values within 0 to FFFF, so the conversions below
    // cannot fail or lose bits when narrowed to 16.
    static const QRegularExpression form(u"^([0-9A-Fa-f]{4})-([0-9A-Fa-f]{4})$"_s);
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const IdRange range{quint16(match.captured(1).toUInt(nullptr, 16)),
                        quint16(match.captured(2).toUInt(nullptr, 16))};
    // Equal ends are allowed: 1000-1000 is a range of one ID, while 1FFF-1000 is refused.
    if (range.first > range.last)
        return std::nullopt;
    return range;
}

QString idRangeText(IdRange range)
{
    // Pads with zeros so that idRangeFrom() can read the text back: 0x1A and 0x1FFF give
    // 001A-1FFF. Upper-casing comes last because arg() writes hex digits in lower case.
    return QStringLiteral("%1-%2")
        .arg(range.first, 4, 16, QLatin1Char('0'))
        .arg(range.last, 4, 16, QLatin1Char('0'))
        .toUpper();
}

QString passwordOnCommandLineWarning()
{
    return QCoreApplication::translate(
        "BatchOptions",
        "警告：--records 中的密码在进程列表中对本机所有用户可见。请把密码放在 ~/.pgpass 或 "
        "PGPASSFILE 所指的文件中（一行 主机:端口:库:用户:密码，权限 0600），或放在环境变量 "
        "PGPASSWORD 中，或使用 postgresql:///?service=服务名。");
}
