/*
 * Turns CSV text into checked parameter rows in two stages. The header comes first and yields the
 * position of each column; an error there ends the load at once, since cells are looked up by
 * those positions. One RowReader then takes the remaining lines in order, carrying the last good
 * id forward for "next". Both stages add their problems to one shared PlanErrors, which is thrown
 * as a single CliError, so the caller gets the complete list of rows or none.
 */
#include "cli/Plan.h"

#include "cli/InputFiles.h"

#include "cli/CliError.h"
#include "operations/FieldChecks.h"
#include "protocol/HexCodec.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <climits>

using namespace Qt::StringLiterals;

namespace {

// The values index kColumnNames and ColumnPositions, so a change of order or number here must be
// made in the names too.
enum class Column { Id, Net, Power, Baud, Channel, User };

// By Column; also the names parameterErrors gives its fields.
constexpr std::array<QStringView, 6> kColumnNames{u"id",   u"net",     u"power",
                                                  u"baud", u"channel", u"user"};
constexpr int kColumnCount = static_cast<int>(kColumnNames.size());

QString columnName(Column column)
{
    return kColumnNames.at(static_cast<std::size_t>(column)).toString();
}

// The header is matched in any case; the field names that come from parameterErrors are matched
// exactly.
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

struct Cells {
    QStringList cells;
    bool quotesClosed = true;
};

// A problem of the plan. `position` orders the problems of one line as its cells stand: -1 for
// the line as a whole.
struct PlanError {
    int line = 0;
    int position = -1;
    QString column;
    QString reason;
};

class PlanErrors {
public:
    explicit PlanErrors(QString path)
        : m_path(std::move(path))
    {
    }

    bool isEmpty() const { return m_errors.isEmpty(); }
    void add(PlanError error) { m_errors.append(std::move(error)); }

    // Sorts a copy, as the method is const. The sort is stable: problems with the same line and
    // position keep the order in which they were added.
    [[noreturn]] void throwAll() const
    {
        QList<PlanError> errors = m_errors;
        std::stable_sort(errors.begin(), errors.end(), [](const PlanError& a, const PlanError& b) {
            return std::pair(a.line, a.position) < std::pair(b.line, b.position);
        });
        QStringList lines;
        for (const PlanError& error : errors) {
            QString line = m_path + u':' + QString::number(error.line) + u": ";
            if (error.position >= 0)
                line += error.column + u": ";
            lines.append(line + error.reason);
        }
        throw CliError(ExitCode::BadInput, lines.join(u'\n'));
    }

private:
    QString m_path;
    QList<PlanError> m_errors;
};

[[noreturn]] void throwForFile(const QString& path, QStringView reason)
{
    throw CliError(ExitCode::BadInput, path + u": " + reason);
}

QList<TextLine> nonBlankLines(const QString& text)
{
    QList<TextLine> lines;
    const QStringList all = text.split(u'\n');
    for (qsizetype i = 0; i < all.size(); ++i) {
        QString line = all.at(i);
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (!line.trimmed().isEmpty())
            lines.append({static_cast<int>(i + 1), line});
    }
    return lines;
}

// Quoted text keeps its commas, "" in it is one quote; every cell is trimmed.
Cells splitCells(QStringView line)
{
    Cells result;
    QString cell;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        // A doubled quote has to be tested before the single one, which would close and reopen the
        // quoting and lose the character. The line x,"a ""b"", c" gives two cells: x and a "b", c.
        if (quoted && c == u'"' && i + 1 < line.size() && line.at(i + 1) == u'"') {
            cell += c;
            ++i;
        } else if (c == u'"') {
            quoted = !quoted;
        } else if (c == u',' && !quoted) {
            result.cells.append(cell.trimmed());
            cell.clear();
        } else {
            cell += c;
        }
    }
    // No comma follows the last cell, so it is added here. A line ending in a comma therefore has
    // an empty last cell.
    result.cells.append(cell.trimmed());
    result.quotesClosed = !quoted;
    return result;
}

// Where each column stands in a row, by Column.
using ColumnPositions = std::array<int, kColumnCount>;

ColumnPositions readHeader(const TextLine& header, PlanErrors& errors)
{
    ColumnPositions positions{};
    // 0 is a real position, so -1 marks a column not seen yet.
    positions.fill(-1);
    const Cells cells = splitCells(header.text);
    if (!cells.quotesClosed)
        errors.add({header.number, -1, {}, u"引号没有闭合"_s});
    for (int i = 0; i < cells.cells.size(); ++i) {
        const QString& name = cells.cells.at(i);
        const QString shown = name.isEmpty() ? u"\"\""_s : name;
        const auto column = columnNamed(name, Qt::CaseInsensitive);
        if (!column) {
            errors.add({header.number, i, shown,
                        u"未知的列，计划的列是 id、net、power、baud、channel、user"_s});
        } else if (positions.at(static_cast<std::size_t>(*column)) >= 0) {
            errors.add({header.number, i, shown, u"此列出现了不止一次"_s});
        } else {
            positions.at(static_cast<std::size_t>(*column)) = i;
        }
    }
    const int count = static_cast<int>(cells.cells.size());
    // Missing columns get positions past the last cell, which sorts them after the header's other
    // cell errors: with the header "id,net", power is reported at 2 + 2 = 4.
    for (int i = 0; i < kColumnCount; ++i)
        if (positions.at(i) < 0)
            errors.add({header.number, count + i, kColumnNames.at(i).toString(), u"缺少此列"_s});
    return positions;
}

// Reads the rows one after another: "next" needs the id of the row before.
class RowReader {
public:
    RowReader(ColumnPositions positions, const ModuleType& type, PlanErrors& errors)
        : m_positions(positions)
        , m_type(type)
        , m_errors(errors)
    {
    }

    std::optional<PlanRow> read(const TextLine& line, int row);

private:
    // Valid only once splitRow() has accepted the line: an error-free header has exactly
    // kColumnCount cells, and the row then has as many, so each position is in range.
    const QString& cell(Column column) const
    {
        return m_cells.at(m_positions.at(static_cast<std::size_t>(column)));
    }
    // Notes the problem twice: in the shared list for the final message, and in m_reported, by
    // which read() knows that this row is bad.
    void fail(Column column, const QString& reason)
    {
        m_errors.add(
            {m_line, m_positions.at(static_cast<std::size_t>(column)), columnName(column), reason});
        m_reported.append(columnName(column));
    }
    bool splitRow(const TextLine& line);
    std::optional<QString> nodeId(int row);
    void readIndex(Column column, int& value);

    ColumnPositions m_positions;
    // The type and the error list are held by reference and must outlive the reader.
    const ModuleType& m_type;
    PlanErrors& m_errors;
    std::optional<int> m_previousId; // nothing when the row before has no good id
    int m_line = 0;
    QStringList m_cells;
    QStringList m_reported; // the row's columns found bad so far
};

bool RowReader::splitRow(const TextLine& line)
{
    const Cells cells = splitCells(line.text);
    m_cells = cells.cells;
    QString reason;
    if (!cells.quotesClosed)
        reason = u"引号没有闭合"_s;
    else if (m_cells.size() != kColumnCount)
        reason = u"有 " + QString::number(m_cells.size()) + u" 个单元格，表头有 " +
                 QString::number(kColumnCount) + u" 列";
    if (!reason.isEmpty())
        m_errors.add({line.number, -1, {}, reason});
    return reason.isEmpty();
}

std::optional<QString> RowReader::nodeId(int row)
{
    const QString& text = cell(Column::Id);
    if (text.compare(u"next", Qt::CaseInsensitive) != 0)
        return text.toUpper();
    // The first row has no previous id either, so it is tested first to get its own message.
    if (row == 1)
        fail(Column::Id, u"第一行不能是 next：没有上一行的模块ID"_s);
    else if (!m_previousId)
        fail(Column::Id, u"上一行的模块ID有误，无法加一"_s);
    else if (*m_previousId >= 0xFFFF)
        fail(Column::Id, u"上一行的模块ID已是 FFFF，无法加一"_s);
    else
        return QStringLiteral("%1").arg(*m_previousId + 1, 4, 16, QLatin1Char('0')).toUpper();
    return std::nullopt;
}

// When the cell is no integer, `value` keeps its default; read() then skips what parameterErrors
// says about that column, so the cell is reported once.
void RowReader::readIndex(Column column, int& value)
{
    if (const auto number = decimalInteger(cell(column)))
        value = *number;
    else
        fail(column, u"不是十进制整数"_s);
}

std::optional<PlanRow> RowReader::read(const TextLine& line, int row)
{
    m_line = line.number;
    m_reported.clear();
    // A row that cannot be split also clears the previous id, so a "next" below it fails instead
    // of counting on from an older row.
    if (!splitRow(line)) {
        m_previousId.reset();
        return std::nullopt;
    }
    PlanRow result{row, line.number, {}};
    ParameterFields& values = result.values;
    const auto id = nodeId(row);
    values.nodeId = id.value_or(QString());
    values.netId = cell(Column::Net).toUpper();
    readIndex(Column::Power, values.powerIndex);
    readIndex(Column::Baud, values.baudIndex);
    values.channel = cell(Column::Channel).toUpper();
    values.userData = cell(Column::User).toUpper();

    // A copy taken before the loop, because fail() adds to m_reported. Columns that already failed
    // above are skipped, yet two different errors for one column in the loop are both reported.
    const QStringList reported = m_reported;
    bool idGood = id.has_value();
    for (const ParameterError& error : parameterErrors(values, m_type)) {
        if (reported.contains(error.field))
            continue;
        // The dereference relies on parameterErrors using exactly the names in kColumnNames;
        // another name would give an empty optional.
        fail(*columnNamed(error.field, Qt::CaseSensitive), error.message);
        idGood = idGood && error.field != u"id";
    }
    // Only the id decides this: a row with a bad channel but a good id is rejected, yet "next" in
    // the following row still works and brings no false error.
    m_previousId = idGood ? std::optional(HexToInt(values.nodeId)) : std::nullopt;
    return m_reported.isEmpty() ? std::optional(result) : std::nullopt;
}

} // namespace

QList<PlanRow> loadPlan(const QString& path, const ModuleType& type)
{
    const QList<TextLine> lines = nonBlankLines(readUtf8Text(path));
    if (lines.size() < 2)
        throwForFile(path, u"计划中没有模块行");
    PlanErrors errors(path);
    const ColumnPositions positions = readHeader(lines.first(), errors);
    if (!errors.isEmpty())
        errors.throwAll();

    RowReader reader(positions, type, errors);
    QList<PlanRow> rows;
    // The header is at index 0, so `i` is also the 1-based row number; blank lines are not counted
    // in it.
    for (int i = 1; i < lines.size(); ++i)
        if (auto row = reader.read(lines.at(i), i))
            rows.append(std::move(*row));
    if (!errors.isEmpty())
        errors.throwAll();
    return rows;
}
