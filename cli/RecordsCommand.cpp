// records: what the production records keep, asked from a terminal: a module's history, the records
// of a time or a line, and an export; the actions that write are in RecordsWrites.cpp.
#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "cli/ExitCode.h"
#include "cli/Output.h"
#include "cli/OutputChecks.h"
#include "cli/RecordsActions.h"
#include "cli/RecordsOptions.h"
#include "common/PrintableText.h"
#include "common/WorkflowError.h"
#include "files/Csv.h"
#include "files/FileWriter.h"
#include "production/BatchOptions.h"
#include "production/store/StoreFiles.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>

#include <array>

namespace {

using namespace Qt::StringLiterals;
using namespace RecordsOptions;

// A day (2026-12-15, from its start in UTC) or a moment (2026-12-15T08:30:00Z).
QDateTime timeOption(const QString& name, const QString& text)
{
    // Text that carries an offset keeps it here, so 2026-12-15T08:30:00+08:00 is still that moment
    // when it is turned into UTC at the end.
    QDateTime time = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!time.isValid()) {
        const QDate day = QDate::fromString(text, Qt::ISODate);
        if (day.isValid())
            time = QDateTime(day, QTime(0, 0), Qt::UTC);
    }
    if (!time.isValid())
        throw WorkflowError(
            FailureKind::Input,
            QCoreApplication::translate("RecordsCommand",
                                        "%1 %2：应为日期 2026-12-15 或时刻 2026-12-15T08:30:00Z")
                .arg(name, printable(text)));
    // A moment without a zone is UTC, as the records keep it.
    if (time.timeSpec() == Qt::LocalTime)
        time.setTimeSpec(Qt::UTC);
    // Changing the spec keeps the clock figures, while toUTC moves them: 08:30 without a zone
    // becomes 08:30Z on a host in any zone, and 08:30+08:00 becomes 00:30Z. Swapping the two calls
    // would shift a plain time by the host's offset.
    return time.toUTC();
}

// For find and list, which need nothing from the address but the store. The export calls openStore
// itself, because it must first compare the address with its own output file.
std::unique_ptr<RecordsStore> openToRead(const QCommandLineParser& parser)
{
    return openStore(storeAddress(parser), RecordsStore::Access::Read);
}

// The ID's state first, where the store holds it, then its records; an ID the store never heard
// of is said to be unknown.
int findAction(const QStringList& arguments)
{
    CommandLine command(
        u"records find"_s,
        QCoreApplication::translate("RecordsCommand",
                                    "一个模块ID的状态（预留、状态不明、已给出、已报废）和全部记录，"
                                    "最早的在前。"),
        {.port = false, .type = false, .json = true});
    // The parser belongs to the command and is held here by reference, so options and arguments
    // have to be added before command.parse runs.
    QCommandLineParser& parser = command.parser();
    addRecordsOption(parser);
    parser.addOption({option("net"),
                      QCoreApplication::translate("RecordsCommand", "只看这个网络ID。"),
                      QStringLiteral("HHHH")});
    command.takeArguments(
        u"ID"_s, QCoreApplication::translate("RecordsCommand", "模块ID，四位十六进制数。"));
    if (!command.parse(arguments))
        return 0;
    const QStringList ids = parser.positionalArguments();
    // Checked here, before the store is opened, so a missing or second ID costs no connection and
    // no file access.
    if (ids.size() != 1)
        throw WorkflowError(FailureKind::Input,
                            QCoreApplication::translate(
                                "RecordsCommand", "quilmar-cli records find：需要一个模块ID"));
    // The ID comes back in upper case, so 00af is looked up, and named in the error below, as
    // 00AF.
    const QString id = idOption(u"ID"_s, ids.first());
    const std::optional<QString> net = networkOption(parser);
    const std::unique_ptr<RecordsStore> store = openToRead(parser);
    // Two separate questions to the store: pairs gives where the ID stands now, find gives what
    // was recorded about it. One may be empty while the other is not, so the ID counts as unknown
    // when both are.
    const QList<PairHolding> pairs = store->pairs(id, net);
    const QList<ProductionRecord> records = store->find(id, net);
    Output output(command.portOptions().json);
    QJsonArray pairArray;
    for (const PairHolding& pair : pairs) {
        output.line(pairLine(pair));
        pairArray.append(pairJson(pair));
    }
    QJsonArray recordArray;
    for (const ProductionRecord& record : records) {
        output.line(recordLine(record));
        recordArray.append(recordJson(record));
    }
    // Set and printed before the outcome is decided, so an unknown ID still yields a document with
    // two empty arrays, next to the error text and the failing exit code.
    output.setDocument(QJsonObject{{u"ids"_s, pairArray}, {u"records"_s, recordArray}});
    output.printDocument();
    if (!pairs.isEmpty() || !records.isEmpty())
        return 0;
    Output::error(
        QCoreApplication::translate("RecordsCommand", "记录库 %1 中没有模块ID %2%3")
            .arg(store->address().shown(), id,
                 net ? QCoreApplication::translate("RecordsCommand", "（网络ID %1）").arg(*net)
                     : QString()));
    return static_cast<int>(ExitCode::ModuleFailed);
}

// One list serves the help text, the check of --result and its error message, so a new result word
// is added here alone. Being local to the function, it is built at the first call and not during
// program start.
const QStringList& results()
{
    static const QStringList known{u"ok"_s,     u"failed"_s,   u"taken"_s, u"in-doubt"_s,
                                   u"rework"_s, u"scrapped"_s, u"freed"_s};
    return known;
}

// Turns the filter options into a RecordFilter, or throws for a bad time or result word. Its
// callers run it before they open the store. A bound that was not given keeps the filter's own
// default.
RecordFilter filterFrom(const QCommandLineParser& parser)
{
    RecordFilter filter;
    if (parser.isSet(option("since")))
        filter.since = timeOption(u"--since"_s, parser.value(option("since")));
    if (parser.isSet(option("until")))
        filter.until = timeOption(u"--until"_s, parser.value(option("until")));
    // Without the option this is an empty string. No check follows, so a line name that matches
    // nothing is no error here.
    filter.line = parser.value(option("line"));
    filter.result = parser.value(option("result"));
    // The test is on whether the option was given, not on its text: leaving --result out passes
    // with an empty word, while giving it an empty value is refused.
    if (parser.isSet(option("result")) && !results().contains(filter.result))
        throw WorkflowError(FailureKind::Input,
                            QCoreApplication::translate("RecordsCommand", "--result %1：应为 %2")
                                .arg(printable(filter.result), results().join(u", ")));
    return filter;
}

// Shared by list and export, and the counterpart of filterFrom: an option added here has no effect
// until filterFrom reads it.
void addFilterOptions(QCommandLineParser& parser)
{
    addRecordsOption(parser);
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
         QCoreApplication::translate("RecordsCommand", "只看这种结果：%1。")
             .arg(results().join(u", ")),
         QStringLiteral("RESULT")},
    });
}

int listAction(const QStringList& arguments)
{
    CommandLine command(u"records list"_s,
                        QCoreApplication::translate("RecordsCommand", "列出记录，最早的在前。"),
                        {.port = false, .type = false, .json = true});
    addFilterOptions(command.parser());
    if (!command.parse(arguments))
        return 0;
    const RecordFilter filter = filterFrom(command.parser());
    const std::unique_ptr<RecordsStore> store = openToRead(command.parser());
    Output output(command.portOptions().json);
    QJsonArray array;
    for (const ProductionRecord& record : store->list(filter)) {
        output.line(recordLine(record));
        array.append(recordJson(record));
    }
    output.setDocument(array);
    output.printDocument();
    return 0;
}

// Builds the whole CSV in memory, the header first. The header and the list of fields below are
// matched by position alone, 17 of each, so a column has to be added, moved or dropped in both
// places.
QByteArray exportText(const QList<ProductionRecord>& records)
{
    QByteArray text = "time,line,port,plan,plan_line,net,id,settings,channel,power,module_speed,"
                      "version,before,after,result,detail,operator\r\n";
    // A value that was not recorded becomes an empty cell, which keeps it apart from a recorded 0,
    // written as "0".
    const auto number = [](const std::optional<int>& value) {
        return value ? QString::number(*value) : QString();
    };
    for (const ProductionRecord& record : records)
        text +=
            csvLine({record.time.toUTC().toString(Qt::ISODateWithMs), record.line, record.port,
                     record.planFile, QString::number(record.planLine), record.networkId,
                     record.moduleId, record.settings, number(record.channel), number(record.power),
                     number(record.moduleSpeed), record.version, record.before, record.after,
                     record.result, record.detail, record.operatorName});
    return text;
}

int exportAction(const QStringList& arguments)
{
    CommandLine command(u"records export"_s,
                        QCoreApplication::translate(
                            "RecordsCommand", "把记录写成一个 CSV 文件（UTF-8），最早的在前。"),
                        {.port = false, .type = false, .json = true});
    addFilterOptions(command.parser());
    command.parser().addOption(
        {option("csv"),
         QCoreApplication::translate("RecordsCommand", "要写的 CSV 文件；- 为标准输出。"),
         QStringLiteral("FILE")});
    if (!command.parse(arguments))
        return 0;
    const QString path = command.parser().value(option("csv"));
    // An option left out and an option with an empty value look the same here, and both are
    // refused. A dash is not empty, so it passes on as standard output.
    if (path.isEmpty())
        throw WorkflowError(FailureKind::Input,
                            QCoreApplication::translate(
                                "RecordsCommand", "quilmar-cli records export：需要 --csv FILE"));
    const bool json = command.portOptions().json;
    // The CSV and the JSON document would both want standard output when the path is a dash and
    // --json is given, so path and flag are checked together before anything is written.
    requireOneStandardOutput(command.name(), u"--csv"_s, path, json);
    const RecordFilter filter = filterFrom(command.parser());
    const RecordsAddress address = storeAddress(command.parser());
    // Has to come before the FileWriter is made: the output path must be known not to be the
    // store's before a writer is opened on it.
    requireApartFromStore(u"--csv"_s, path, address, FileWriter::Dash::StandardOutput);
    // Opened before the store is: a file that cannot be written is refused first.
    FileWriter file(path, FileWriter::Dash::StandardOutput);
    if (file.error() != 0)
        throwCannotWrite(file);
    const std::unique_ptr<RecordsStore> store = openStore(address, RecordsStore::Access::Read);
    // The records are read in full before the first byte is appended, so a store that fails throws
    // while the file is still uncommitted.
    const QList<ProductionRecord> records = store->list(filter);
    file.append(exportText(records));
    if (!file.commit())
        throwCannotWrite(file);
    // Standard output is the CSV's alone.
    if (file.toStandardOutput())
        return 0;
    // Reached when the CSV went to a named file. The text line shows the path through printable,
    // while the JSON document carries it as it was given.
    Output output(json);
    output.line(QCoreApplication::translate("RecordsCommand", "写了 %1 条记录：%2")
                    .arg(QString::number(records.size()), printable(path)));
    output.setDocument(QJsonObject{{u"exported"_s, int(records.size())}, {u"file"_s, path}});
    output.printDocument();
    return 0;
}

// One entry of the action table. The summary is the untranslated source text, because the table is
// a compile-time constant; usage translates it when it is shown.
struct Action {
    QStringView name;
    int (*run)(const QStringList&);
    const char* summary;
};

// The order here is the order in the help and in the error for an unknown action. The array size
// is written out: an entry added without raising it does not compile, and a size set too high
// leaves an entry with a null function.
constexpr std::array<Action, 6> kActions{{
    {u"find", findAction, QT_TRANSLATE_NOOP("RecordsCommand", "一个模块ID的状态和全部记录")},
    {u"list", listAction, QT_TRANSLATE_NOOP("RecordsCommand", "按时间、生产线和结果列出记录")},
    {u"export", exportAction, QT_TRANSLATE_NOOP("RecordsCommand", "把记录写成 CSV 文件")},
    {u"settle", settleAction,
     QT_TRANSLATE_NOOP("RecordsCommand", "处理状态不明的ID：报废，或释放给别的模块")},
    {u"release", releaseAction,
     QT_TRANSLATE_NOOP("RecordsCommand", "释放中断的运行预留了却没有发出设置帧的ID")},
    {u"sync", syncAction, QT_TRANSLATE_NOOP("RecordsCommand", "把报告中记录库漏记的模块补记进去")},
}};

QString usage()
{
    QStringList lines{
        QCoreApplication::translate("RecordsCommand", "用法：quilmar-cli records 动作 [选项]"),
        QString(), QCoreApplication::translate("RecordsCommand", "动作：")};
    // Names are padded to nine characters, so "release" gets two spaces after it and "find" five.
    // A name of nine characters or more would touch its summary, and the width would have to grow.
    for (const Action& action : kActions)
        lines.append(u"  "_s + action.name.toString().leftJustified(9) +
                     QCoreApplication::translate("RecordsCommand", action.summary));
    return lines.join(u'\n');
}

} // namespace

// Picks the action by the first argument and returns its exit code. The action gets the rest:
// "find 1000 --net 0001" calls findAction with "1000 --net 0001". Errors leave as a WorkflowError
// for the caller to report.
int recordsCommand(const QStringList& arguments, const CommandEnvironment& environment)
{
    Q_UNUSED(environment);
    if (arguments.isEmpty())
        throw WorkflowError(FailureKind::Input, usage());
    // Help that was asked for is printed as normal output with exit code 0; the same text is
    // thrown as an input error above, when no action was named. Help after an action's name is
    // left to that action.
    if (arguments.first() == u"--help" || arguments.first() == u"-h") {
        Output(false).line(usage());
        return 0;
    }
    // The name must match in full and in case, so "Find" or "exp" falls through to the error that
    // lists the names.
    for (const Action& action : kActions)
        if (action.name == arguments.first())
            return action.run(arguments.mid(1));
    QStringList names;
    for (const Action& action : kActions)
        names.append(action.name.toString());
    throw WorkflowError(
        FailureKind::Input,
        QCoreApplication::translate("RecordsCommand", "quilmar-cli records：没有这个动作 %1（%2）")
            .arg(printable(arguments.first()), names.join(u", ")));
}
