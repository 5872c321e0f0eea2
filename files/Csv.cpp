/*
 * Turns CSV bytes into records one byte at a time, and lists of fields into CSV lines. The parsing
 * state lives in members, so a piece may end anywhere, even inside a UTF-8 character; a field is
 * decoded only once it has ended. Writing adds the formula guard before quoting, and reading takes
 * it off after unquoting.
 */
#include "files/Csv.h"

CsvReader::CsvReader(Handler complete, qsizetype longest)
    : m_complete(std::move(complete))
    , m_longest(longest)
{
}

void CsvReader::feed(QByteArrayView text)
{
    for (const char c : text)
        take(c);
}

void CsvReader::take(char c)
{
    if (!m_started) {
        m_recordLine = m_modulePort;
        m_started = true;
    }
    if (c == '\n')
        ++m_modulePort;
    // A quote inside quotes is judged by the byte after it, which may come with a later feed(). In
    // "a""b" the second of the middle pair adds one quote, giving a"b; any other byte means the
    // quotes had closed, and is then handled below.
    if (std::exchange(m_quoteInQuotes, false)) {
        if (c == '"') {
            m_field += c;
            return;
        }
        m_quotes = false;
    }
    if (c == '"') {
        if (m_quotes)
            m_quoteInQuotes = true;
        else
            m_quotes = true;
    } else if (c == ',' && !m_quotes) {
        endField();
    } else if (c == '\n' && !m_quotes) {
        if (m_field.endsWith('\r'))
            m_field.chop(1);
        endField();
        // A blank line hands over one empty field, an overlong record a list with none.
        m_complete(m_recordBytes > m_longest ? QStringList() : std::exchange(m_record, {}),
                   m_recordLine);
        m_record.clear();
        m_recordBytes = 0;
        m_started = false;
    } else if (++m_recordBytes <= m_longest) {
        m_field += c;
    }
}

void CsvReader::endField()
{
    if (m_recordBytes <= m_longest)
        m_record.append(fromSpreadsheetSafe(QString::fromUtf8(m_field)));
    m_field.clear();
}

CsvReader::Tail CsvReader::end(const Handler& partial)
{
    // No byte follows, so a quote still waiting was the closing one.
    if (std::exchange(m_quoteInQuotes, false))
        m_quotes = false;
    if (!m_started)
        return Tail::Complete;
    endField();
    partial(m_recordBytes > m_longest ? QStringList() : m_record, m_recordLine);
    return m_quotes ? Tail::InQuotes : Tail::InRecord;
}

namespace {

// What a spreadsheet takes for a formula, or a hidden start, at the head of a cell.
bool startsLikeAFormula(QStringView cell)
{
    while (cell.startsWith(u'\''))
        cell = cell.mid(1);
    return !cell.isEmpty() && QStringView(u"=+-@\t\r").contains(cell.front());
}

} // namespace

// One more quote in front: a spreadsheet shows the cell as text. A cell that only looked like one
// after its quotes gets one too, so that every cell reads back as it was.
QString spreadsheetSafe(const QString& cell)
{
    return startsLikeAFormula(cell) ? u'\'' + cell : cell;
}

QString fromSpreadsheetSafe(const QString& cell)
{
    // '=1 reads as =1 and ''=1 as '=1, while 'abc keeps its quote.
    return cell.startsWith(u'\'') && startsLikeAFormula(QStringView(cell).mid(1)) ? cell.mid(1)
                                                                                  : cell;
}

QByteArray csvLine(const QStringList& fields)
{
    QStringList written;
    for (const QString& unsafe : fields) {
        const QString field = spreadsheetSafe(unsafe);
        const bool plain = !field.contains(u',') && !field.contains(u'"') &&
                           !field.contains(u'\n') && !field.contains(u'\r');
        written.append(plain ? field
                             : u'"' + QString(field).replace(u'"', QStringLiteral("\"\"")) + u'"');
    }
    return written.join(u',').toUtf8() + "\r\n";
}
