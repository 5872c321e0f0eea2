/*
 * Keeps the INI text as one byte array and works on byte offsets into it, with no parsed model
 * beside it. A lookup walks the lines from the start to find the section, then the key inside it.
 * A write uses the same search and then splices bytes into the array, so offsets found before a
 * write must not be used after it. Names and values are converted to GBK before they are compared
 * or stored, and back when a value is read. Changes stay in memory until the file is saved.
 */
#include "files/IniFile.h"

#include "common/GbkText.h"
#include "files/FileWriter.h"
#include "files/InputFiles.h"

#include <cerrno>

namespace {

const QByteArray kNewLine = QByteArrayLiteral("\r\n");

QByteArray nameBytes(QStringView name)
{
    return toGbk(name);
}

bool sameName(const QByteArray& a, const QByteArray& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The name of a section header line ("[name]"), or nothing when the line is not a header.
std::optional<QByteArray> sectionName(const QByteArray& trimmedLine)
{
    if (!trimmedLine.startsWith('['))
        return std::nullopt;
    // Text after the bracket is ignored, and a missing bracket lets the name run to the end of the
    // line: "[a] x" and "[a" both give "a".
    const qsizetype close = trimmedLine.indexOf(']');
    const qsizetype end = close < 0 ? trimmedLine.size() : close;
    return trimmedLine.mid(1, end - 1).trimmed();
}

// What ends an unfinished last line before lines are added after it: nothing after an LF, an LF
// after a CR (the CR already ends the line when it is read; a CR LF would make it part of the
// line), CR LF otherwise.
QByteArray endOfLastLine(const QByteArray& content)
{
    if (content.isEmpty() || content.endsWith('\n'))
        return {};
    return content.endsWith('\r') ? QByteArrayLiteral("\n") : kNewLine;
}

} // namespace

IniFile::IniFile(QString path)
    : m_path(std::move(path))
{
    // A missing file sets no problem, so saving can create it; any other failure is kept and later
    // blocks the save.
    InputRead read = readInput(m_path, kLargestSettingsBytes);
    if (read.ok())
        m_content = std::move(read.bytes);
    else if (!read.missing())
        m_readProblem = inputRefusalReason(read);
}

IniFile::IniFile(QString path, QByteArray content)
    : m_path(std::move(path))
    , m_content(std::move(content))
{
}

// Splits at LF and leaves one CR before it out of the text. For "a\r\nb" the first line has begin
// 0, end 1, next 3, the second begin 3, end 4, next 4, and from 4 there is none.
std::optional<IniFile::Line> IniFile::nextLine(qsizetype from) const
{
    if (from >= m_content.size())
        return std::nullopt;
    Line line;
    line.begin = from;
    const qsizetype newline = m_content.indexOf('\n', from);
    line.next = newline < 0 ? m_content.size() : newline + 1;
    line.end = newline < 0 ? m_content.size() : newline;
    // The length test keeps an empty line from looking at the byte before its own start.
    if (line.end > line.begin && m_content.at(line.end - 1) == '\r')
        --line.end;
    return line;
}

std::optional<IniFile::SectionSpan> IniFile::findSection(const QByteArray& name) const
{
    std::optional<SectionSpan> found;
    for (auto line = nextLine(0); line; line = nextLine(line->next)) {
        const QByteArray text = m_content.mid(line->begin, line->end - line->begin).trimmed();
        if (const auto header = sectionName(text)) {
            // Any header ends the section, even one of the same name, so repeated sections are not
            // merged.
            if (found)
                break;
            // With no content yet, the header itself is the line to insert after.
            if (sameName(*header, name))
                found = SectionSpan{line->begin, line->begin};
        } else if (found && !text.isEmpty()) {
            // Blank lines don't count, so a key added later goes before the gap that separates
            // this section from the next.
            found->lastContentLine = line->begin;
        }
    }
    return found;
}

std::optional<IniFile::KeyLine> IniFile::findKey(const SectionSpan& section,
                                                 const QByteArray& name) const
{
    return findKeyAfter(name, section.headerLine);
}

std::optional<IniFile::KeyLine> IniFile::findKeyAfter(const QByteArray& name, qsizetype after) const
{
    // `after` must be the start of an existing line, since the result is used unchecked. That line
    // itself is skipped, be it the header or an earlier key.
    auto line = nextLine(after);
    for (line = nextLine(line->next); line; line = nextLine(line->next)) {
        const QByteArray text = m_content.mid(line->begin, line->end - line->begin);
        if (sectionName(text.trimmed()))
            break;
        const qsizetype equals = text.indexOf('=');
        if (equals < 0)
            continue;
        // The first equals sign splits the line: "a=b=c" is key "a" with value "b=c".
        if (sameName(text.left(equals).trimmed(), name))
            return KeyLine{*line, text.mid(equals + 1).trimmed()};
    }
    return std::nullopt;
}

std::optional<IniFile::Line> IniFile::findHeader(const QByteArray& name, qsizetype after) const
{
    const auto from = nextLine(after);
    for (auto line = from ? nextLine(from->next) : std::nullopt; line;
         line = nextLine(line->next)) {
        const QByteArray text = m_content.mid(line->begin, line->end - line->begin).trimmed();
        if (const auto header = sectionName(text); header && sameName(*header, name))
            return line;
    }
    return std::nullopt;
}

QString IniFile::readString(QStringView section, QStringView key, const QString& defaultValue) const
{
    const auto span = findSection(nameBytes(section));
    if (!span)
        return defaultValue;
    const auto found = findKey(*span, nameBytes(key));
    // A key present with nothing after its equals sign yields the empty value, not the default.
    return found ? fromGbk(found->value) : defaultValue;
}

int IniFile::lineNumberAt(qsizetype offset) const
{
    return static_cast<int>(QByteArrayView(m_content).first(offset).count('\n')) + 1;
}

std::optional<int> IniFile::lineOf(QStringView section) const
{
    const auto span = findSection(nameBytes(section));
    if (!span)
        return std::nullopt;
    return lineNumberAt(span->headerLine);
}

std::optional<int> IniFile::lineOf(QStringView section, QStringView key) const
{
    const auto span = findSection(nameBytes(section));
    const auto found = span ? findKey(*span, nameBytes(key)) : std::nullopt;
    if (!found)
        return std::nullopt;
    return lineNumberAt(found->line.begin);
}

std::optional<int> IniFile::repeatedLineOf(QStringView section) const
{
    const QByteArray name = nameBytes(section);
    const auto span = findSection(name);
    const auto again = span ? findHeader(name, span->headerLine) : std::nullopt;
    if (!again)
        return std::nullopt;
    return lineNumberAt(again->begin);
}

std::optional<int> IniFile::repeatedLineOf(QStringView section, QStringView key) const
{
    const QByteArray name = nameBytes(key);
    const auto span = findSection(nameBytes(section));
    const auto first = span ? findKey(*span, name) : std::nullopt;
    const auto again = first ? findKeyAfter(name, first->line.begin) : std::nullopt;
    if (!again)
        return std::nullopt;
    return lineNumberAt(again->line.begin);
}

void IniFile::insertAfter(qsizetype lineStart, const QByteArray& text)
{
    // `lineStart` must lie inside the content; an empty file never gets here, as it has no
    // section.
    const Line line = *nextLine(lineStart);
    QByteArray insertion = text;
    if (line.next == m_content.size())
        insertion.prepend(endOfLastLine(m_content));
    m_content.insert(line.next, insertion);
}

void IniFile::writeString(QStringView section, QStringView key, QStringView value)
{
    m_changed = true;
    const QByteArray keyName = nameBytes(key);
    const QByteArray entry = keyName + '=' + toGbk(value) + kNewLine;
    const auto span = findSection(nameBytes(section));
    if (!span) {
        m_content += endOfLastLine(m_content) + '[' + nameBytes(section) + ']' + kNewLine + entry;
        return;
    }
    const auto found = findKey(*span, keyName);
    if (!found) {
        insertAfter(span->lastContentLine, entry);
        return;
    }
    const Line& line = found->line;
    const QByteArray text = m_content.mid(line.begin, line.end - line.begin);
    // The key keeps the file's spelling, but spaces around it go: writing 2 to "port" turns " Port
    // = 1" into "Port=2". The line ending lies outside the replaced range.
    const QByteArray writtenKey = text.left(text.indexOf('=')).trimmed();
    m_content.replace(line.begin, line.end - line.begin,
                      QByteArray(writtenKey + '=' + toGbk(value)));
}

int IniFile::save() const
{
    // Tested first, so an unreadable file that nobody changed still reports success.
    if (!m_changed)
        return 0;
    if (!m_readProblem.isEmpty())
        return EIO;
    return writeWholeFile(m_path, m_content);
}
