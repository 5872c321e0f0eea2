// A production plan or a batch report as any file may be: reading it never crashes, refuses with
// an input or file failure only, and what it accepts holds. An accepted plan has at most the
// largest plan's rows, each a set the type takes, no module ID twice; a report read, once a row
// is appended to it, reads that row back done.
//
// Input: a byte choosing plan or report and the module type, then the file.

#include "FuzzInput.h"
#include "common/WorkflowError.h"
#include "production/Plan.h"
#include "production/Report.h"
#include "protocol/FieldChecks.h"
#include "protocol/HexCodec.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>

namespace {

void write(const QString& path, QByteArrayView content)
{
    QFile file(path);
    fuzz::require(file.open(QIODevice::WriteOnly), "the input file can be written");
    file.write(content.data(), content.size());
}

void requireRefusal(const WorkflowError& error)
{
    fuzz::require(error.kind() == FailureKind::Input || error.kind() == FailureKind::File,
                  "a file is refused as input, or as a file that cannot be read");
    fuzz::require(error.message().count(u'\n') <= kListedPlanProblems,
                  "the problems listed are bounded");
    fuzz::require(!error.message().contains(QChar(0x1B)), "no control character reaches a message");
}

void checkPlan(const QString& path, const ModuleType& type)
{
    QList<PlanRow> rows;
    try {
        rows = loadPlan(path, type);
    } catch (const WorkflowError& error) {
        requireRefusal(error);
        return;
    }
    fuzz::require(!rows.isEmpty() && rows.size() <= kMostPlanRows, "a plan's rows are bounded");
    QSet<int> ids;
    for (const PlanRow& row : rows) {
        fuzz::require(parameterErrors(row.values, type).isEmpty(), "every row is a valid set");
        fuzz::require(!ids.contains(HexToInt(row.values.nodeId)), "no module ID twice");
        ids.insert(HexToInt(row.values.nodeId));
    }
}

void checkReport(const QString& path)
{
    {
        Report report(path);
        try {
            report.open();
        } catch (const WorkflowError& error) {
            requireRefusal(error);
            return;
        }
        ReportRow record;
        record.time = QDateTime::currentDateTimeUtc();
        record.row = 65537;
        record.result = ModuleResult::Ok;
        report.append(record);
        record.row = 65538;
        record.result = ModuleResult::Sending;
        report.append(record);
    }
    Report again(path);
    again.open();
    fuzz::require(again.doneRows().contains(65537), "a row appended is read back done");
    fuzz::require(again.statusOf(65538) == RowStatus::InDoubt,
                  "a row whose last line is its intent is in doubt");
    qsizetype counted = 0;
    for (const RowStatus status :
         {RowStatus::ToDo, RowStatus::Done, RowStatus::Settled, RowStatus::InDoubt})
        counted += again.count(status);
    fuzz::require(counted == again.rows().size(), "every row the report names is counted once");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView input = fuzz::bytesOf(data, size);
    if (input.isEmpty())
        return 0;
    const auto choice = static_cast<std::uint8_t>(input.front());
    static const QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("file.csv"));
    QFile::remove(path);
    write(path, input.sliced(1));
    if (choice & 1u) {
        checkReport(path);
        return 0;
    }
    const QStringList types = ModuleType::identifiers();
    checkPlan(path, ModuleType(types.at((choice >> 1) % types.size())));
    return 0;
}
