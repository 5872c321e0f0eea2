// records: what the production records keep, asked from a terminal: a module's history, the records
// of a time or a line, an export, and releasing the IDs that dead runs still hold.
#include "cli/CliError.h"
#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "cli/Output.h"
#include "common/PrintableText.h"
#include "records/FileWriter.h"
#include "workflows/BatchRun.h"
#include "workflows/CsvRecords.h"
#include "workflows/FileLocations.h"
#include "workflows/RecordsStore.h"
#include "workflows/StoreSync.h"
#include "workflows/WorkflowError.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>

#include <array>

namespace {

using namespace Qt::StringLiterals;

constexpr int kDefaultStaleMinutes = 60;

QString option(const char* name)
{
    return QString::fromLatin1(name);
}

void addStoreOption(QCommandLineParser& parser)
{
    parser.addOption({option("records"),
                      QCoreApplication::translate(
                          "RecordsCommand",
                          "记录库：sqlite:PATH、postgresql://[用户[:密码]@][主机][:端口]/库[?参数] "
                          "或 none（默认：QUILMAR_RECORDS，否则本机的 SQLite 记录库）。"),
                      QStringLiteral("ADDRESS")});
}

std::unique_ptr<RecordsStore> openStore(const QCommandLineParser& parser)
{
    const RecordsAddress address = recordsAddressFrom(
        parser.value(option("records")), QProcessEnvironment::systemEnvironment(),
        defaultRecordsPath(QProcessEnvironment::systemEnvironment()));
    if (address.kind == RecordsAddress::Kind::None)
        throw CliError(QCoreApplication::translate(
            "RecordsCommand", "quilmar-cli records：没有记录库（--records none）"));
    return RecordsStore::open(address);
}

QJsonObject recordJson(const ProductionRecord& record)
{
    return {{u"time"_s, record.time.toUTC().toString(Qt::ISODateWithMs)},
            {u"line"_s, record.line},
            {u"port"_s, record.port},
            {u"plan"_s, record.planFile},
            {u"plan_line"_s, record.planLine},
            {u"net"_s, record.networkId},
            {u"id"_s, record.moduleId},
            {u"settings"_s, record.settings},
            {u"version"_s, record.version},
            {u"before"_s, record.before},
            {u"after"_s, record.after},
            {u"result"_s, record.result},
            {u"detail"_s, record.detail}};
}

QString recordLine(const ProductionRecord& record)
{
    return QStringList{record.time.toUTC().toString(Qt::ISODate),
                       printable(record.line),
                       record.networkId + u'/' + record.moduleId,
                       record.result,
                       printable(record.port),
                       record.version,
                       printable(record.detail)}
        .join(u"  ")
        .trimmed();
}

void printRecords(const QList<ProductionRecord>& records, bool json)
{
    Output output(json);
    QJsonArray array;
    for (const ProductionRecord& record : records) {
        output.line(recordLine(record));
        array.append(recordJson(record));
    }
    output.setDocument(array);
    output.printDocument();
}

// Four hex digits, as the plan and the window take a module or network ID.
QString idOption(const QString& name, const QString& text)
{
    static const QRegularExpression hex(u"^[0-9A-Fa-f]{4}$"_s);
    if (!hex.match(text).hasMatch())
        throw CliError(QCoreApplication::translate("RecordsCommand", "%1 %2：应为四位十六进制数")
                           .arg(name, printable(text)));
    return text.toUpper();
}

// A day (2026-12-15, from its start in UTC) or a moment (2026-12-15T08:30:00Z).
QDateTime timeOption(const QString& name, const QString& text)
{
    QDateTime time = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!time.isValid()) {
        const QDate day = QDate::fromString(text, Qt::ISODate);
        if (day.isValid())
            time = QDateTime(day, QTime(0, 0), Qt::UTC);
    }
    if (!time.isValid())
        throw CliError(
            QCoreApplication::translate("RecordsCommand",
                                        "%1 %2：应为日期 2026-12-15 或时刻 2026-12-15T08:30:00Z")
                .arg(name, printable(text)));
    // A moment without a zone is UTC, as the records keep it.
    if (time.timeSpec() == Qt::LocalTime)
        time.setTimeSpec(Qt::UTC);
    return time.toUTC();
}

int findAction(const QStringList& arguments)
{
    CommandLine command(
        u"records find"_s,
        QCoreApplication::translate("RecordsCommand", "一个模块ID的全部记录，最早的在前。"),
        {.line = false, .type = false, .json = true});
    QCommandLineParser& parser = command.parser();
    addStoreOption(parser);
    parser.addOption({option("net"),
                      QCoreApplication::translate("RecordsCommand", "只看这个网络ID。"),
                      QStringLiteral("HHHH")});
    command.takeArguments(
        u"ID"_s, QCoreApplication::translate("RecordsCommand", "模块ID，四位十六进制数。"));
    if (!command.parse(arguments))
        return 0;
    const QStringList ids = parser.positionalArguments();
    if (ids.size() != 1)
        throw CliError(QCoreApplication::translate("RecordsCommand",
                                                   "quilmar-cli records find：需要一个模块ID"));
    const QString id = idOption(u"ID"_s, ids.first());
    std::optional<QString> net;
    if (parser.isSet(option("net")))
        net = idOption(u"--net"_s, parser.value(option("net")));
    const std::unique_ptr<RecordsStore> store = openStore(parser);
    const QList<ProductionRecord> records = store->find(id, net);
    printRecords(records, command.line().json);
    return 0;
}

RecordFilter filterFrom(const QCommandLineParser& parser)
{
    RecordFilter filter;
    if (parser.isSet(option("since")))
        filter.since = timeOption(u"--since"_s, parser.value(option("since")));
    if (parser.isSet(option("until")))
        filter.until = timeOption(u"--until"_s, parser.value(option("until")));
    filter.line = parser.value(option("line"));
    filter.result = parser.value(option("result"));
    static const QStringList results{u"ok"_s, u"failed"_s, u"taken"_s, u"rework"_s};
    if (parser.isSet(option("result")) && !results.contains(filter.result))
        throw CliError(QCoreApplication::translate("RecordsCommand", "--result %1：应为 %2")
                           .arg(printable(filter.result), results.join(u", ")));
    return filter;
}

void addFilterOptions(QCommandLineParser& parser)
{
    parser.addOptions({
        {option("since"),
         QCoreApplication::translate("RecordsCommand",
                                     "从这一天（UTC）或这一时刻起，如 2026-12-15。"),
         QStringLiteral("DATE")},
        {option("until"),
         QCoreApplication::translate("RecordsCommand", "到这一天（UTC）或这一时刻为止，不含。"),
         QStringLiteral("DATE")},
        {option("line"), QCoreApplication::translate("RecordsCommand", "只看这条生产线。"),
         QStringLiteral("NAME")},
        {option("result"),
         QCoreApplication::translate("RecordsCommand",
                                     "只看这种结果：ok、failed、taken 或 rework。"),
         QStringLiteral("RESULT")},
    });
}

int listAction(const QStringList& arguments)
{
    CommandLine command(u"records list"_s,
                        QCoreApplication::translate("RecordsCommand", "列出记录，最早的在前。"),
                        {.line = false, .type = false, .json = true});
    addStoreOption(command.parser());
    addFilterOptions(command.parser());
    if (!command.parse(arguments))
        return 0;
    const RecordFilter filter = filterFrom(command.parser());
    const std::unique_ptr<RecordsStore> store = openStore(command.parser());
    printRecords(store->list(filter), command.line().json);
    return 0;
}

int exportAction(const QStringList& arguments)
{
    CommandLine command(u"records export"_s,
                        QCoreApplication::translate(
                            "RecordsCommand", "把记录写成一个 CSV 文件（UTF-8），最早的在前。"),
                        {.line = false, .type = false, .json = true});
    addStoreOption(command.parser());
    addFilterOptions(command.parser());
    command.parser().addOption({option("csv"),
                                QCoreApplication::translate("RecordsCommand", "要写的 CSV 文件。"),
                                QStringLiteral("FILE")});
    if (!command.parse(arguments))
        return 0;
    const QString path = command.parser().value(option("csv"));
    if (path.isEmpty())
        throw CliError(QCoreApplication::translate("RecordsCommand",
                                                   "quilmar-cli records export：需要 --csv FILE"));
    const RecordFilter filter = filterFrom(command.parser());
    const std::unique_ptr<RecordsStore> store = openStore(command.parser());
    QByteArray text = "time,line,port,plan,plan_line,net,id,settings,version,before,after,result,"
                      "detail\r\n";
    const QList<ProductionRecord> records = store->list(filter);
    for (const ProductionRecord& record : records) {
        const QStringList fields{record.time.toUTC().toString(Qt::ISODateWithMs),
                                 record.line,
                                 record.port,
                                 record.planFile,
                                 QString::number(record.planLine),
                                 record.networkId,
                                 record.moduleId,
                                 record.settings,
                                 record.version,
                                 record.before,
                                 record.after,
                                 record.result,
                                 record.detail};
        text += csvLine(fields);
    }
    if (const int error = writeFileAtomically(path, text))
        throwFileError(path, QCoreApplication::translate("WorkflowError", "无法写入"), error);
    Output output(command.line().json);
    output.line(QCoreApplication::translate("RecordsCommand", "写了 %1 条记录：%2")
                    .arg(QString::number(records.size()), printable(path)));
    output.setDocument(QJsonObject{{u"exported"_s, int(records.size())}, {u"file"_s, path}});
    output.printDocument();
    return 0;
}

int releaseAction(const QStringList& arguments)
{
    CommandLine command(
        u"records release"_s,
        QCoreApplication::translate("RecordsCommand",
                                    "释放预留了却没有给出的ID（运行中断或模块失败留下的）。"),
        {.line = false, .type = false, .json = true});
    addStoreOption(command.parser());
    command.parser().addOption(
        {option("older-than"),
         QCoreApplication::translate("RecordsCommand",
                                     "只释放预留超过这么多分钟的（默认60；0 表示全部，正在运行的"
                                     "生产线的预留也会被释放）。"),
         QStringLiteral("MINUTES"), QString::number(kDefaultStaleMinutes)});
    if (!command.parse(arguments))
        return 0;
    bool ok = false;
    const int minutes = command.parser().value(option("older-than")).toInt(&ok);
    if (!ok || minutes < 0)
        throw CliError(QCoreApplication::translate("RecordsCommand", "--older-than %1：应为分钟数")
                           .arg(printable(command.parser().value(option("older-than")))));
    const std::unique_ptr<RecordsStore> store = openStore(command.parser());
    const int released =
        store->releaseStale(QDateTime::currentDateTimeUtc().addSecs(-60LL * minutes));
    Output output(command.line().json);
    output.line(
        QCoreApplication::translate("RecordsCommand", "释放了 %1 个预留的ID.").arg(released));
    output.setDocument(QJsonObject{{u"released"_s, released}});
    output.printDocument();
    return 0;
}

int syncAction(const QStringList& arguments)
{
    CommandLine command(
        u"records sync"_s,
        QCoreApplication::translate("RecordsCommand",
                                    "把报告中记录库没有记下的模块写入记录库（每个只写一次）。"),
        {.line = false, .type = false, .json = true});
    QCommandLineParser& parser = command.parser();
    addStoreOption(parser);
    parser.addOption(
        {option("line"),
         QCoreApplication::translate("RecordsCommand", "写报告的生产线的名字（默认：主机名）。"),
         QStringLiteral("NAME")});
    command.takeArguments(u"REPORT.csv"_s,
                          QCoreApplication::translate("RecordsCommand", "批量的报告。"));
    if (!command.parse(arguments))
        return 0;
    const QStringList reports = parser.positionalArguments();
    if (reports.size() != 1)
        throw CliError(QCoreApplication::translate("RecordsCommand",
                                                   "quilmar-cli records sync：需要一份报告"));
    const QString line =
        parser.isSet(option("line")) ? parser.value(option("line")) : defaultProductionLine();
    const std::unique_ptr<RecordsStore> store = openStore(parser);
    const SyncOutcome outcome = syncReport(*store, reports.first(), line);
    Output output(command.line().json);
    output.line(QCoreApplication::translate("RecordsCommand",
                                            "写入 %1 个模块，%2 个先前已写入，%3 个被拒绝.")
                    .arg(outcome.synced)
                    .arg(outcome.alreadyKept)
                    .arg(outcome.refused.size()));
    for (const QString& refusal : outcome.refused)
        Output::error(refusal);
    output.setDocument(QJsonObject{{u"synced"_s, outcome.synced},
                                   {u"already_kept"_s, outcome.alreadyKept},
                                   {u"refused"_s, QJsonArray::fromStringList(outcome.refused)}});
    output.printDocument();
    return outcome.refused.isEmpty() ? 0 : int(ExitCode::FileFailed);
}

struct Action {
    QStringView name;
    int (*run)(const QStringList&);
    const char* summary;
};

constexpr std::array<Action, 5> kActions{{
    {u"find", findAction, QT_TRANSLATE_NOOP("RecordsCommand", "一个模块ID的全部记录")},
    {u"list", listAction, QT_TRANSLATE_NOOP("RecordsCommand", "按时间、生产线和结果列出记录")},
    {u"export", exportAction, QT_TRANSLATE_NOOP("RecordsCommand", "把记录写成 CSV 文件")},
    {u"release", releaseAction, QT_TRANSLATE_NOOP("RecordsCommand", "释放中断的运行留下的预留ID")},
    {u"sync", syncAction, QT_TRANSLATE_NOOP("RecordsCommand", "把报告中记录库漏记的模块补记进去")},
}};

QString usage()
{
    QStringList lines{
        QCoreApplication::translate("RecordsCommand", "用法：quilmar-cli records 动作 [选项]"),
        QString(), QCoreApplication::translate("RecordsCommand", "动作：")};
    for (const Action& action : kActions)
        lines.append(u"  "_s + action.name.toString().leftJustified(9) +
                     QCoreApplication::translate("RecordsCommand", action.summary));
    return lines.join(u'\n');
}

} // namespace

int recordsCommand(const QStringList& arguments, const CommandEnvironment& environment)
{
    Q_UNUSED(environment);
    if (arguments.isEmpty())
        throw CliError(usage());
    if (arguments.first() == u"--help" || arguments.first() == u"-h") {
        Output(false).line(usage());
        return 0;
    }
    for (const Action& action : kActions)
        if (action.name == arguments.first())
            return action.run(arguments.mid(1));
    throw CliError(
        QCoreApplication::translate("RecordsCommand", "quilmar-cli records：没有这个动作 %1（%2）")
            .arg(printable(arguments.first()), u"find, list, export, release, sync"_s));
}
