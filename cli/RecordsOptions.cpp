/*
 * Turns the options of a records action into a store address, a line name and checked IDs, and
 * turns records and pair states into text lines or JSON objects. An action gets its address from
 * storeAddress and hands it to openStore; the two are separate so that the address can be compared
 * with other files in between. Values that fail a check here end in a WorkflowError of the input
 * kind. The text lines are for an operator and may follow the language, while the JSON objects
 * carry the values as recorded.
 */
#include "cli/RecordsOptions.h"

#include "cli/ExitCode.h"
#include "cli/Output.h"
#include "common/Phrase.h"
#include "common/PrintableText.h"
#include "production/BatchOptions.h"
#include "production/LineIdentity.h"

#include <QCoreApplication>
#include <QProcessEnvironment>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

// In the operator's language where the record kept the detail's words, else as it was recorded.
QString shownDetailOf(const ProductionRecord& record)
{
    // The words are looked at first, since they can be put into the current language; a record
    // without any falls back to its plain detail text.
    const Phrase phrase = Phrase::fromJson(record.detailWords);
    return phrase.isEmpty() ? record.detail : phrase.words(Wording::Shown);
}

} // namespace

namespace RecordsOptions {

QString option(const char* name)
{
    return QString::fromLatin1(name);
}

RecordsAddress storeAddress(const QCommandLineParser& parser)
{
    // Set by readRecordsOption when the command line itself held a password. The warning is
    // printed at each call, so an action calls this once and passes the address on.
    bool password = false;
    const RecordsAddress address =
        readRecordsOption(parser, QProcessEnvironment::systemEnvironment(), &password);
    if (password)
        Output::error(passwordOnCommandLineWarning());
    return address;
}

std::unique_ptr<RecordsStore> openStore(const RecordsAddress& address, RecordsStore::Access access)
{
    // An action that can work without a store, as settle can with a report, has to test for this
    // kind itself before it calls here.
    if (address.kind == RecordsAddress::Kind::None)
        throw WorkflowError(
            FailureKind::Input,
            QCoreApplication::translate("RecordsCommand",
                                        "quilmar-cli records：没有记录库（--records none）"));
    return RecordsStore::open(address, access);
}

QString lineOption(const QCommandLineParser& parser)
{
    // The default is taken when the option is absent, not when it is empty, so an empty --line
    // goes to the check as it stands. The default passes through the same check.
    const QString line =
        parser.isSet(option("line")) ? parser.value(option("line")) : defaultProductionLine();
    if (const std::optional<QString> problem = lineNameProblem(line))
        throw WorkflowError(FailureKind::Input,
                            u"--line "_s + printable(line) + u"："_s + *problem);
    return line;
}

QString idOption(const QString& name, const QString& text)
{
    static const QRegularExpression hex(u"^[0-9A-Fa-f]{4}$"_s);
    if (!hex.match(text).hasMatch())
        throw WorkflowError(FailureKind::Input, QCoreApplication::translate(
                                                    "RecordsCommand", "%1 %2：应为四位十六进制数")
                                                    .arg(name, printable(text)));
    // Upper case gives one spelling for lookups and messages: 00af and 00AF both come back as
    // 00AF.
    return text.toUpper();
}

std::optional<QString> networkOption(const QCommandLineParser& parser)
{
    // An absent option gives nothing rather than an empty string, which idOption would refuse.
    if (!parser.isSet(option("net")))
        return std::nullopt;
    return idOption(u"--net"_s, parser.value(option("net")));
}

QJsonObject recordJson(const ProductionRecord& record)
{
    // A value that was not recorded becomes null, so its key is still there and cannot be mistaken
    // for a 0.
    const auto number = [](const std::optional<int>& value) {
        return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
    };
    // The keys are the column names of the CSV export, so a rename belongs in both. The detail
    // stays as recorded here, where recordLine may show it translated.
    return {{u"time"_s, record.time.toUTC().toString(Qt::ISODateWithMs)},
            {u"line"_s, record.line},
            {u"port"_s, record.port},
            {u"plan"_s, record.planFile},
            {u"plan_line"_s, record.planLine},
            {u"net"_s, record.networkId},
            {u"id"_s, record.moduleId},
            {u"settings"_s, record.settings},
            {u"channel"_s, number(record.channel)},
            {u"power"_s, number(record.power)},
            {u"module_speed"_s, number(record.moduleSpeed)},
            {u"version"_s, record.version},
            {u"before"_s, record.before},
            {u"after"_s, record.after},
            {u"result"_s, record.result},
            {u"detail"_s, record.detail},
            {u"operator"_s, record.operatorName}};
}

QString recordLine(const ProductionRecord& record)
{
    // Empty fields in the middle keep their separators; trimmed removes those left at the end when
    // there is no detail.
    return QStringList{record.time.toUTC().toString(Qt::ISODate),
                       printable(record.line),
                       record.networkId + u'/' + record.moduleId,
                       record.result,
                       printable(record.port),
                       record.version,
                       printable(shownDetailOf(record))}
        .join(u"  ")
        .trimmed();
}

QString pairLine(const PairHolding& pair)
{
    const QString since = pair.since.toUTC().toString(Qt::ISODate);
    const QString id = pair.networkId + u'/' + pair.moduleId;
    // There is no default label, so a compiler can warn when a state is added without a text. The
    // return after the switch covers a value outside the enum with the bare ID.
    switch (pair.state) {
    case PairState::Reserved:
        return QCoreApplication::translate("RecordsCommand", "%1：由生产线 %2 预留，%3 起")
            .arg(id, printable(pair.line), since);
    case PairState::InDoubt:
        // All five values go into one arg call, which replaces them in a single pass; a "%1"
        // inside a port or line name is then not taken for a placeholder.
        return QCoreApplication::translate(
                   "RecordsCommand",
                   "%1：状态不明，%2 起（生产线 %3，端口 %4，计划第 %5 行）：设置帧已发出，"
                   "没有核对。把模块放回任一工位，或用 quilmar-cli records settle 处理")
            .arg(id, since, printable(pair.line), printable(pair.port),
                 QString::number(pair.planLine));
    case PairState::Given:
        return QCoreApplication::translate("RecordsCommand", "%1：已由生产线 %2 给出，%3")
            .arg(id, printable(pair.line), since);
    case PairState::Scrapped:
        return QCoreApplication::translate("RecordsCommand", "%1：已报废，%2（生产线 %3）")
            .arg(id, since, printable(pair.line));
    }
    return id;
}

QJsonObject pairJson(const PairHolding& pair)
{
    return {{u"net"_s, pair.networkId},
            {u"id"_s, pair.moduleId},
            {u"state"_s, pairStateWord(pair.state)},
            {u"line"_s, pair.line},
            {u"since"_s, pair.since.toUTC().toString(Qt::ISODateWithMs)},
            {u"port"_s, pair.port},
            {u"plan_line"_s, pair.planLine},
            {u"settings"_s, pair.settings}};
}

} // namespace RecordsOptions
