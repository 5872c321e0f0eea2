// records settle, release and sync: the actions that change what the production records hold.
#include "cli/CommandLine.h"
#include "cli/ExitCode.h"
#include "cli/Output.h"
#include "cli/RecordsActions.h"
#include "cli/RecordsOptions.h"
#include "common/PrintableText.h"
#include "common/WorkflowError.h"
#include "production/BatchOptions.h"
#include "production/LineIdentity.h"
#include "production/Report.h"
#include "production/StoreSync.h"
#include "production/store/StoreFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>

#include <memory>
#include <optional>

namespace {

using namespace Qt::StringLiterals;
using namespace RecordsOptions;

// Handed to the parser as the option's default text, so an omitted --older-than goes through the
// same number check as one that was typed.
constexpr int kDefaultStaleMinutes = 60;

// The words are matched exactly, case included, and anything else is refused rather than given a
// default, since the choice decides whether the ID may be given out again.
Settlement settlementOption(const QCommandLineParser& parser)
{
    const QString how = parser.value(option("as"));
    if (how == u"scrapped"_s)
        return Settlement::Scrapped;
    if (how == u"free"_s)
        return Settlement::Free;
    throw WorkflowError(FailureKind::Input, QCoreApplication::translate(
                                                "RecordsCommand", "--as %1：应为 scrapped 或 free")
                                                .arg(printable(how)));
}

// The one pair in doubt with this module ID; refused, saying where the ID stands, when there is
// none or more than one.
PairHolding pairInDoubt(RecordsStore& store, const QString& id, const std::optional<QString>& net)
{
    // The texts of all pairs found are gathered, not just those in doubt, so both errors below can
    // show where the ID stands on each network.
    const QList<PairHolding> pairs = store.pairs(id, net);
    QList<PairHolding> inDoubt;
    QStringList where;
    for (const PairHolding& pair : pairs) {
        if (pair.state == PairState::InDoubt)
            inDoubt.append(pair);
        where.append(pairLine(pair));
    }
    // Pairs in other states do not get in the way: with 0001/1000 in doubt and 0002/1000 given, ID
    // 1000 is settled on network 0001 without --net.
    if (inDoubt.size() == 1)
        return inDoubt.first();
    if (inDoubt.size() > 1)
        throw WorkflowError(
            FailureKind::Input,
            QCoreApplication::translate("RecordsCommand",
                                        "模块ID %1 在几个网络上都状态不明，用 --net 指明：\n%2")
                .arg(id, where.join(u'\n')));
    // With no pair at all the list is left off together with its colon, so the message ends after
    // the ID.
    throw WorkflowError(FailureKind::Input,
                        QCoreApplication::translate("RecordsCommand", "模块ID %1 不是状态不明%2")
                            .arg(id, where.isEmpty() ? QString() : u"：\n"_s + where.join(u'\n')));
}

// The report's rows in doubt with this ID, the report locked: it must exist and be no batch's now.
// Taken before the store is changed, so that a report in use refuses the decision whole.
struct ReportInDoubt {
    // Owned here, so the report stays open from the search for its rows until settleInReport has
    // written to it. Letting go of it in between would end the hold on the file while the store is
    // being changed.
    std::unique_ptr<Report> report;
    // Keys of the report's rows, in ascending order and not empty once reportRowsInDoubt has
    // returned.
    QList<int> rows;
};

ReportInDoubt reportRowsInDoubt(const QString& path, const QString& id)
{
    // Tested before the Report is built, so a mistyped path is answered as a missing report.
    if (!QFileInfo(path).isFile())
        throw WorkflowError(FailureKind::File,
                            printable(QDir::toNativeSeparators(path)) + u": "_s +
                                QCoreApplication::translate("RecordsCommand", "没有这份报告"));
    ReportInDoubt found{std::make_unique<Report>(path), {}};
    found.report->open();
    // An explicit iterator is used because the row number is the key, which a range-based loop
    // over the values would not give. The ID is compared without regard to case, as a report may
    // spell it differently from the upper case used here.
    for (auto row = found.report->rows().cbegin(); row != found.report->rows().cend(); ++row)
        if (row->status() == RowStatus::InDoubt && row->id.compare(id, Qt::CaseInsensitive) == 0)
            found.rows.append(row.key());
    // Thrown while the store is still untouched: a report that does not hold the doubt stops the
    // decision as a whole.
    if (found.rows.isEmpty())
        throw WorkflowError(FailureKind::Input,
                            QCoreApplication::translate("RecordsCommand",
                                                        "报告 %1 中没有模块ID为 %2 的状态不明的行")
                                .arg(printable(path), id));
    // This order is the one in which the new entries are appended and in which report_rows lists
    // them.
    std::sort(found.rows.begin(), found.rows.end());
    return found;
}

// Appends one new entry for each row found and leaves the decision's meaning to the result word.
// It expects a found.report that is already open.
void settleInReport(ReportInDoubt& found, const QString& id, Settlement settlement,
                    const QString& detail)
{
    for (const int row : found.rows) {
        ReportRow record;
        record.time = QDateTime::currentDateTime();
        // The port is carried over from the row's present entry, since the person deciding is not
        // working at a port. Time, result and detail are those of the decision.
        record.port = found.report->rows().value(row).port;
        record.row = row;
        record.result =
            settlement == Settlement::Scrapped ? ModuleResult::Scrapped : ModuleResult::Freed;
        record.detail = detail;
        record.id = id;
        found.report->append(record);
    }
}

QString decisionText(Settlement settlement, const QString& who)
{
    // In the report's own words, which never change with the language.
    return (settlement == Settlement::Scrapped ? u"由 %1 报废"_s : u"由 %1 释放"_s).arg(who);
}

} // namespace

// An ID in doubt is settled by an operator who has looked for its module: scrapped (the module is
// gone or will never be used) or freed (it was found without the ID). In the store, and in the
// report when one is named; with no store, in the report alone.
int settleAction(const QStringList& arguments)
{
    CommandLine command(
        u"records settle"_s,
        QCoreApplication::translate(
            "RecordsCommand",
            "处理一个状态不明的模块ID（设置帧已发出，没有核对）：--as scrapped 报废，"
            "此ID不再给任何模块；--as free 释放（确认模块没有带这个ID之后），此ID可再给出。"
            "记下是谁、何时处理的。"),
        {.port = false, .type = false, .json = true});
    QCommandLineParser& parser = command.parser();
    addRecordsOption(parser);
    parser.addOptions({
        {option("as"), QCoreApplication::translate("RecordsCommand", "scrapped 或 free。"),
         u"scrapped|free"_s},
        {option("net"), QCoreApplication::translate("RecordsCommand", "这个网络ID上的。"),
         u"HHHH"_s},
        {option("report"),
         QCoreApplication::translate("RecordsCommand",
                                     "也在这份报告中记下（没有记录库时必须给出）。"),
         u"REPORT.csv"_s},
        {option("line"),
         QCoreApplication::translate("RecordsCommand", "处理者所在生产线的名字（默认：主机名）。"),
         u"NAME"_s},
    });
    command.takeArguments(
        u"ID"_s, QCoreApplication::translate("RecordsCommand", "模块ID，四位十六进制数。"));
    if (!command.parse(arguments))
        return 0;
    const QStringList ids = parser.positionalArguments();
    // Both are required: there is no default for --as, because neither outcome can be presumed for
    // a module nobody has checked.
    if (ids.size() != 1 || !parser.isSet(option("as")))
        throw WorkflowError(FailureKind::Input,
                            QCoreApplication::translate(
                                "RecordsCommand",
                                "quilmar-cli records settle：需要一个模块ID和 --as scrapped|free"));
    // From here to the check of the report path the input is validated without changing anything,
    // so a wrong ID, network, line name or --as leaves store and report as they were.
    const QString id = idOption(u"ID"_s, ids.first());
    const Settlement settlement = settlementOption(parser);
    const std::optional<QString> net = networkOption(parser);
    const QString line = lineOption(parser);
    const QString report = parser.value(option("report"));
    const RecordsAddress address = storeAddress(parser);
    // With neither a store nor a report there would be no place to keep the decision. This test
    // also comes before openStore, which refuses the "none" store outright.
    if (address.kind == RecordsAddress::Kind::None && report.isEmpty())
        throw WorkflowError(
            FailureKind::Input,
            QCoreApplication::translate("RecordsCommand",
                                        "quilmar-cli records settle：没有记录库时需要 --report"));
    if (!report.isEmpty())
        requireApartFromStore(u"--report"_s, report, address);
    // Read once, so the store, the report and the JSON document name the same operator.
    const QString who = operatorName();
    QJsonObject document{{u"id"_s, id}, {u"as"_s, parser.value(option("as"))}, {u"by"_s, who}};
    Output output(command.portOptions().json);
    std::optional<ReportInDoubt> inReport;
    if (!report.isEmpty())
        inReport = reportRowsInDoubt(report, id);
    // The store comes before the report's new entries. If the pair is not in doubt or the store
    // fails, the exception leaves before settleInReport and the report gains no entry.
    if (address.kind != RecordsAddress::Kind::None) {
        const std::unique_ptr<RecordsStore> store = openStore(address, RecordsStore::Access::Write);
        const PairHolding pair = pairInDoubt(*store, id, net);
        store->settle(pair, settlement, line, who);
        // The network is taken from the pair found, as --net may have been left out. Without a
        // store the document has no "net" key.
        document.insert(u"net"_s, pair.networkId);
        output.line(settlement == Settlement::Scrapped
                        ? QCoreApplication::translate("RecordsCommand",
                                                      "网络 %1 的模块ID %2 已报废，不再给出.")
                              .arg(pair.networkId, id)
                        : QCoreApplication::translate("RecordsCommand",
                                                      "网络 %1 的模块ID %2 已释放，可以再给出.")
                              .arg(pair.networkId, id));
    }
    if (inReport) {
        settleInReport(*inReport, id, settlement, decisionText(settlement, who));
        QJsonArray reportRows;
        for (const int row : inReport->rows)
            reportRows.append(row);
        document.insert(u"report_rows"_s, reportRows);
        output.line(QCoreApplication::translate("RecordsCommand", "报告 %1 中记下了 %2 行.")
                        .arg(printable(report), QString::number(inReport->rows.size())));
    }
    output.setDocument(document);
    output.printDocument();
    return 0;
}

// Frees IDs that were reserved longer ago than a cutoff and reports how many. The age is what
// tells a reservation left by a broken run from one a running line has just made, so a small value
// reaches into live work.
int releaseAction(const QStringList& arguments)
{
    CommandLine command(
        u"records release"_s,
        QCoreApplication::translate(
            "RecordsCommand",
            "释放预留了却没有发出设置帧的ID（运行中断时留下的）。状态不明的ID从不释放："
            "它们可能已在模块上，用 records settle 处理。"),
        {.port = false, .type = false, .json = true});
    addRecordsOption(command.parser());
    command.parser().addOption(
        {option("older-than"),
         QCoreApplication::translate("RecordsCommand",
                                     "只释放预留超过这么多分钟的（默认60；0 表示全部，正在运行的"
                                     "生产线刚预留的也会被释放，它们的模块则不再设置）。"),
         QStringLiteral("MINUTES"), QString::number(kDefaultStaleMinutes)});
    if (!command.parse(arguments))
        return 0;
    bool ok = false;
    const int minutes = command.parser().value(option("older-than")).toInt(&ok);
    // Text that is not a whole number, such as "1.5" or an empty value, clears ok, and a negative
    // number would put the cutoff in the future. Zero is allowed and puts it at the present
    // moment.
    if (!ok || minutes < 0)
        throw WorkflowError(
            FailureKind::Input,
            QCoreApplication::translate("RecordsCommand", "--older-than %1：应为分钟数")
                .arg(printable(command.parser().value(option("older-than")))));
    const std::unique_ptr<RecordsStore> store =
        openStore(storeAddress(command.parser()), RecordsStore::Access::Write);
    // The cutoff is this host's UTC time less the given minutes: with 60, a run at 10:00 uses
    // 09:00. The factor is 64 bits wide because the largest int of minutes times 60 would overflow
    // 32 bits.
    const int released =
        store->releaseStale(QDateTime::currentDateTimeUtc().addSecs(-60LL * minutes));
    Output output(command.portOptions().json);
    output.line(
        QCoreApplication::translate("RecordsCommand", "释放了 %1 个预留的ID.").arg(released));
    output.setDocument(QJsonObject{{u"released"_s, released}});
    output.printDocument();
    return 0;
}

// Passes one report to syncReport together with the line that wrote it, then shows the three
// counts. The line name matters when this runs on another host, since the default would be that
// host's name.
int syncAction(const QStringList& arguments)
{
    CommandLine command(
        u"records sync"_s,
        QCoreApplication::translate("RecordsCommand",
                                    "把报告中记录库没有记下的模块写入记录库（每个只写一次），"
                                    "作为写这份报告的生产线。"),
        {.port = false, .type = false, .json = true});
    QCommandLineParser& parser = command.parser();
    addRecordsOption(parser);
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
        throw WorkflowError(FailureKind::Input,
                            QCoreApplication::translate("RecordsCommand",
                                                        "quilmar-cli records sync：需要一份报告"));
    const QString line = lineOption(parser);
    const RecordsAddress address = storeAddress(parser);
    // Compared before the store is opened for writing, so a report path that points at the store
    // itself is refused first.
    requireApartFromStore(QCoreApplication::translate("RecordsCommand", "报告"), reports.first(),
                          address);
    const std::unique_ptr<RecordsStore> store = openStore(address, RecordsStore::Access::Write);
    const SyncOutcome outcome = syncReport(*store, reports.first(), line);
    Output output(command.portOptions().json);
    output.line(QCoreApplication::translate("RecordsCommand",
                                            "写入 %1 个模块，%2 个先前已写入，%3 个被拒绝.")
                    .arg(outcome.synced)
                    .arg(outcome.alreadyKept)
                    .arg(outcome.refused.size()));
    // The summary line gives just the number refused; the reasons go to the error output one by
    // one and again into the JSON array.
    for (const QString& refusal : outcome.refused)
        Output::error(refusal);
    output.setDocument(QJsonObject{{u"synced"_s, outcome.synced},
                                   {u"already_kept"_s, outcome.alreadyKept},
                                   {u"refused"_s, QJsonArray::fromStringList(outcome.refused)}});
    output.printDocument();
    // A single refusal makes the exit code a failure, even though the modules counted as synced
    // were written: 5 written and 1 refused still returns FileFailed.
    return outcome.refused.isEmpty() ? 0 : int(ExitCode::FileFailed);
}
