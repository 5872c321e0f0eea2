/*
 * Reads a comma-separated plan into rows, or throws one error that lists its problems. loadPlan
 * takes the non-blank lines from PlanLines, turns the first into column positions, and hands the
 * others in file order to a single RowReader, which remembers the previous ID and the IDs already
 * used. Each line's problems go to PlanErrors. A faulty header ends the load before a row is read;
 * problems of rows are gathered to the end, so that one run shows them together.
 */
#include "production/Plan.h"

#include "common/PrintableText.h"
#include "common/WorkflowError.h"
#include "files/InputFiles.h"
#include "protocol/FieldChecks.h"
#include "protocol/HexCodec.h"

#include <QCoreApplication>
#include <QHash>

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace {

// The values index kColumnNames and ColumnPositions: a new column takes the same place here and in
// the names.
enum class Column { Id, Net, Power, Baud, Channel, User };

// By Column; also the names parameterErrors gives its fields.
constexpr std::array<QStringView, 6> kColumnNames{u"id",   u"net",     u"power",
                                                  u"baud", u"channel", u"user"};
constexpr int kColumnCount = static_cast<int>(kColumnNames.size());

QString columnName(Column column)
{
    return kColumnNames.at(static_cast<std::size_t>(column)).toString();
}

std::optional<Column> columnNamed(QStringView name, Qt::CaseSensitivity sensitivity)
{
    for (int i = 0; i < kColumnCount; ++i)
        if (kColumnNames.at(i).compare(name, sensitivity) == 0)
            return static_cast<Column>(i);
    return std::nullopt;
}

struct TextLine {
    int number = 0;
    QString text;
};

// The plan's non-blank lines, one at a time, from the plan read whole: never more than the largest
// plan's worth of bytes, whether a file, a pipe or a device that never ends.
class PlanLines {
public:
    explicit PlanLines(const QString& path)
        : m_bytes(readInputOrThrow(path, kLargestPlanBytes))
    {
    }

    std::optional<TextLine> next()
    {
        while (std::optional<QByteArrayView> bytes = nextLine()) {
            // Blank lines are skipped but still counted, so that a problem names the line an
            // editor shows.
            ++m_number;
            if (m_number == 1 && bytes->startsWith("\xEF\xBB\xBF"))
                bytes = bytes->sliced(3);
            QString text = QString::fromUtf8(*bytes);
            // nextLine splits at "\n" alone, so a line ended by "\r\n" still has its "\r" here.
            while (text.endsWith(u'\n') || text.endsWith(u'\r'))
                text.chop(1);
            if (!text.trimmed().isEmpty())
                return TextLine{m_number, text};
        }
        return std::nullopt;
    }

private:
    // The next line with its line break, valid while the plan lives; nothing at the end.
    std::optional<QByteArrayView> nextLine()
    {
        if (m_start >= m_bytes.size())
            return std::nullopt;
        // A last line without a line break runs to the end of the bytes: "a\nb" gives the slices 0
        // to 2 and 2 to 3, then nothing.
        const qsizetype end = m_bytes.indexOf('\n', m_start);
        const qsizetype stop = end >= 0 ? end + 1 : m_bytes.size();
        const QByteArrayView line = QByteArrayView(m_bytes).sliced(m_start, stop - m_start);
        m_start = stop;
        return line;
    }

    QByteArray m_bytes;
    qsizetype m_start = 0; // where the next line begins
    int m_number = 0;
};

// A line's cells: the first few kept, each only as long as a cell of a plan may usefully be, all
// counted, so that a line of nothing but commas costs no more than a short one.
struct Cells {
    static constexpr qsizetype kKept = 64;
    static constexpr qsizetype kLongest = 256;

    QStringList cells;
    qsizetype count = 0;
    bool quotesClosed = true;
};

// A problem of the plan. `position` orders the problems of one line as its cells stand: -1 for
// the line as a whole.
struct PlanError {
    int position = -1;
    QString column;
    QString reason;
};

// The problems, line by line in the file's order: the first few kept whole, the others counted.
class PlanErrors {
public:
    explicit PlanErrors(QString path)
        : m_path(std::move(path))
    {
    }

    bool isEmpty() const { return m_count == 0; }

    void addLine(int line, QList<PlanError> errors)
    {
        // Problems of the whole line, at -1, come first; the stable sort keeps those of one cell
        // in the order they were found.
        std::stable_sort(errors.begin(), errors.end(), [](const PlanError& a, const PlanError& b) {
            return a.position < b.position;
        });
        for (const PlanError& error : errors) {
            // The count goes on past the limit, since throwAll tells how many problems were left
            // out.
            if (++m_count > kListedPlanProblems)
                continue;
            QString text = printable(m_path) + u':' + QString::number(line) + u": ";
            if (error.position >= 0)
                text += error.column + u": ";
            m_listed.append(text + error.reason);
        }
    }

    [[noreturn]] void throwAll() const
    {
        QStringList lines = m_listed;
        if (m_count > kListedPlanProblems)
            lines.append(QCoreApplication::translate("Plan", "……还有 %1 处错误")
                             .arg(m_count - kListedPlanProblems));
        throw WorkflowError(FailureKind::Input, lines.join(u'\n'));
    }

private:
    QString m_path;
    QStringList m_listed;
    qint64 m_count = 0;
};

// Quoted text keeps its commas, "" in it is one quote; every cell is trimmed.
Cells splitCells(QStringView line)
{
    Cells result;
    QString cell;
    bool quoted = false;
    // Characters past the 256th are dropped while the scan goes on, so the commas and quotes after
    // them still count.
    const auto add = [&](QChar c) {
        if (cell.size() < Cells::kLongest)
            cell += c;
    };
    const auto endCell = [&] {
        // A line of 70 cells gives a count of 70 and 64 kept strings: callers compare the count,
        // not the size of the list.
        if (++result.count <= Cells::kKept)
            result.cells.append(cell.trimmed());
        cell.clear();
    };
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        // Tested before the single quote, which would otherwise close and reopen the quoting and
        // lose the character. The text "a""b,c",d gives the two cells a"b,c and d.
        if (quoted && c == u'"' && i + 1 < line.size() && line.at(i + 1) == u'"') {
            add(c);
            ++i;
        } else if (c == u'"') {
            quoted = !quoted;
        } else if (c == u',' && !quoted) {
            endCell();
        } else {
            add(c);
        }
    }
    // No comma follows the last cell, so it is ended here: five commas outside quotes make six
    // cells.
    endCell();
    result.quotesClosed = !quoted;
    return result;
}

// Where each column stands in a row, by Column.
using ColumnPositions = std::array<int, kColumnCount>;

// Columns are found by name and may stand in any order. A missing one keeps -1, which cell()
// cannot index with, so the caller must look at the errors before it uses the positions.
ColumnPositions readHeader(const TextLine& header, PlanErrors& errors)
{
    ColumnPositions positions{};
    positions.fill(-1);
    QList<PlanError> found;
    const Cells cells = splitCells(header.text);
    if (!cells.quotesClosed)
        found.append({-1, {}, QCoreApplication::translate("Plan", "引号没有闭合")});
    // Cells past the 64th were not kept, so a column among them would wrongly be called missing:
    // the count is reported and the names are not looked at.
    if (cells.count > Cells::kKept) {
        found.append({-1,
                      {},
                      QCoreApplication::translate(
                          "Plan", "有 %1 个单元格，计划的列是 id、net、power、baud、channel、user")
                          .arg(cells.count)});
        errors.addLine(header.number, found);
        return positions;
    }
    for (int i = 0; i < cells.cells.size(); ++i) {
        const QString& name = cells.cells.at(i);
        const QString shown = name.isEmpty() ? u"\"\""_s : printable(name);
        const auto column = columnNamed(name, Qt::CaseInsensitive);
        if (!column) {
            found.append({i, shown,
                          QCoreApplication::translate(
                              "Plan", "未知的列，计划的列是 id、net、power、baud、channel、user")});
        } else if (positions.at(static_cast<std::size_t>(*column)) >= 0) {
            found.append({i, shown, QCoreApplication::translate("Plan", "此列出现了不止一次")});
        } else {
            positions.at(static_cast<std::size_t>(*column)) = i;
        }
    }
    const int count = static_cast<int>(cells.cells.size());
    // Missing columns are placed behind the cells that exist, so they are listed last: with five
    // cells and no "user", its position is 5 + 5 = 10.
    for (int i = 0; i < kColumnCount; ++i)
        if (positions.at(i) < 0)
            found.append({count + i, kColumnNames.at(i).toString(),
                          QCoreApplication::translate("Plan", "缺少此列")});
    errors.addLine(header.number, found);
    return positions;
}

// Reads the rows one after another: "next" needs the id of the row before, and an id may be set
// by one row only.
class RowReader {
public:
    RowReader(ColumnPositions positions, const ModuleType& type)
        : m_positions(positions)
        , m_type(type)
    {
    }

    // The row, or nothing and the line's problems in `errors`.
    std::optional<PlanRow> read(const TextLine& line, int row, QList<PlanError>& errors);

private:
    const QString& cell(Column column) const
    {
        // Needs a row that splitRow accepted. Such a row has six cells, and a header without
        // problems puts the six columns at 0 to 5, so the index is in range.
        return m_cells.at(m_positions.at(static_cast<std::size_t>(column)));
    }
    void fail(Column column, const QString& reason)
    {
        m_errors->append(
            {m_positions.at(static_cast<std::size_t>(column)), columnName(column), reason});
        m_reported.append(columnName(column));
    }
    bool splitRow(const TextLine& line);
    std::optional<QString> nodeId(int row);
    void readIndex(Column column, int& value);
    void requireNewId(int id, int line);

    ColumnPositions m_positions;
    // Held by reference: the module type must outlive the reader.
    const ModuleType& m_type;
    std::optional<int> m_previousId; // nothing when the row before has no good id
    bool m_previousAuto = false;
    QHash<int, int> m_lineOfId; // the line that sets each id
    QStringList m_cells;
    QStringList m_reported; // the row's columns found bad so far
    // The caller's list, set at the start of each read(): fail() may be called only from within
    // it.
    QList<PlanError>* m_errors = nullptr;
};

bool RowReader::splitRow(const TextLine& line)
{
    const Cells cells = splitCells(line.text);
    m_cells = cells.cells;
    QString reason;
    // An open quote is reported first, because it swallows the commas after it and makes the cell
    // count misleading.
    if (!cells.quotesClosed)
        reason = QCoreApplication::translate("Plan", "引号没有闭合");
    else if (cells.count != kColumnCount)
        reason = QCoreApplication::translate("Plan", "有 %1 个单元格，表头有 %2 列")
                     .arg(QString::number(cells.count), QString::number(kColumnCount));
    if (!reason.isEmpty())
        m_errors->append({-1, {}, reason});
    return reason.isEmpty();
}

// Text other than "next" is returned unchecked, in upper case, for parameterErrors to judge.
// "next" counts in hexadecimal, padded to four digits: after 0FFF comes 1000.
std::optional<QString> RowReader::nodeId(int row)
{
    const QString& text = cell(Column::Id);
    if (text.compare(u"next", Qt::CaseInsensitive) != 0)
        return text.toUpper();
    // An "auto" row leaves m_previousId empty too, as does the start of the plan, so these two are
    // tested before it to give the right reason.
    if (m_previousAuto)
        fail(Column::Id, QCoreApplication::translate("Plan", "上一行的模块ID是 auto，无法加一"));
    else if (row == 1)
        fail(Column::Id,
             QCoreApplication::translate("Plan", "第一行不能是 next：没有上一行的模块ID"));
    else if (!m_previousId)
        fail(Column::Id, QCoreApplication::translate("Plan", "上一行的模块ID有误，无法加一"));
    else if (*m_previousId >= 0xFFFF)
        fail(Column::Id, QCoreApplication::translate("Plan", "上一行的模块ID已是 FFFF，无法加一"));
    else
        return QStringLiteral("%1").arg(*m_previousId + 1, 4, 16, QLatin1Char('0')).toUpper();
    return std::nullopt;
}

// On failure the value keeps what it had, and the column counts as reported, so read() passes over
// what parameterErrors says of that leftover value.
void RowReader::readIndex(Column column, int& value)
{
    if (const auto number = decimalInteger(cell(column)))
        value = *number;
    else
        fail(column, QCoreApplication::translate("Plan", "不是十进制整数"));
}

// Ids are numbers: 0FFF + 1 and 1000 are one module ID.
void RowReader::requireNewId(int id, int line)
{
    // The first line stays in the map: a third row with the same ID is also referred to the first.
    if (const auto first = m_lineOfId.constFind(id); first != m_lineOfId.cend())
        fail(Column::Id, QCoreApplication::translate("Plan", "与第 %1 行相同").arg(*first));
    else
        m_lineOfId.insert(id, line);
}

std::optional<PlanRow> RowReader::read(const TextLine& line, int row, QList<PlanError>& errors)
{
    m_errors = &errors;
    m_reported.clear();
    if (!splitRow(line)) {
        // A "next" after a line that could not be split is refused rather than counted from an
        // older row.
        m_previousId.reset();
        return std::nullopt;
    }
    PlanRow result{row, line.number, {}, false};
    ParameterFields& values = result.values;
    result.autoId = cell(Column::Id).compare(u"auto", Qt::CaseInsensitive) == 0;
    // An "auto" row's ID stays empty, and a problem parameterErrors finds with it is passed over
    // below.
    const auto id = result.autoId ? std::optional<QString>(QString()) : nodeId(row);
    values.nodeId = id.value_or(QString());
    values.netId = cell(Column::Net).toUpper();
    readIndex(Column::Power, values.powerIndex);
    readIndex(Column::Baud, values.baudIndex);
    values.channel = cell(Column::Channel).toUpper();
    values.userData = cell(Column::User).toUpper();

    // A copy, because fail() adds to m_reported in the loop: two problems parameterErrors finds in
    // one column are both listed.
    const QStringList reported = m_reported;
    bool idGood = id.has_value();
    for (const ParameterError& error : parameterErrors(values, m_type)) {
        if (reported.contains(error.field) || (result.autoId && error.field == u"id"))
            continue;
        // The column is used without a check: parameterErrors must name its fields exactly as
        // kColumnNames does.
        fail(*columnNamed(error.field, Qt::CaseSensitive), error.message);
        idGood = idGood && error.field != u"id";
    }
    m_previousAuto = result.autoId;
    // A good ID is kept even when another column of the row is bad: after 0010 with a bad power,
    // "next" is still 0011 and draws no problem of its own.
    m_previousId = idGood && !result.autoId ? std::optional(HexToInt(values.nodeId)) : std::nullopt;
    if (m_previousId)
        requireNewId(*m_previousId, line.number);
    return m_reported.isEmpty() ? std::optional(result) : std::nullopt;
}

} // namespace

QList<PlanRow> loadPlan(const QString& path, const ModuleType& type)
{
    PlanLines lines(path);
    const std::optional<TextLine> header = lines.next();
    PlanErrors errors(path);
    // Without a header the positions are not used: the loop below reads nothing, and the row count
    // of zero raises the error.
    const ColumnPositions positions = header ? readHeader(*header, errors) : ColumnPositions{};
    if (!errors.isEmpty())
        errors.throwAll();

    RowReader reader(positions, type);
    QList<PlanRow> rows;
    int row = 0;
    while (const std::optional<TextLine> line = header ? lines.next() : std::nullopt) {
        // Thrown at once, without the problems gathered so far. Bad rows count towards the limit,
        // and row numbers start at 1 below the header.
        if (++row > kMostPlanRows)
            throw WorkflowError(
                FailureKind::Input,
                printable(path) + u": " +
                    QCoreApplication::translate("Plan", "计划多于 %1 行").arg(kMostPlanRows));
        QList<PlanError> found;
        if (auto read = reader.read(*line, row, found))
            rows.append(std::move(*read));
        errors.addLine(line->number, found);
    }
    if (row == 0)
        throw WorkflowError(FailureKind::Input,
                            printable(path) + u": " +
                                QCoreApplication::translate("Plan", "计划中没有模块行"));
    // One bad row discards the good ones with it: a plan is returned whole or not at all.
    if (!errors.isEmpty())
        errors.throwAll();
    return rows;
}
