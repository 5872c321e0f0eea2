#include "cli/CommandLine.h"

#include "cli/CliError.h"
#include "cli/Output.h"
#include "common/FileVersion.h"
#include "common/HelpText.h"
#include "common/PrintableText.h"
#include "protocol/HexCodec.h"

namespace {

// Far beyond any frame a module knows, and still a text a terminal can hold.
constexpr qsizetype kLongestTypedFrame = 4096;

} // namespace

CommandLine::CommandLine(const QString& command, const QString& description, OptionGroups groups)
    : m_command(command)
    , m_groups(groups)
{
    m_parser.setApplicationDescription(description);
    m_parser.addOption(helpOption());
    addCommonOptions(m_parser, groups);
}

void CommandLine::takeFrame(const QString& description)
{
    m_takesFrame = true;
    m_parser.addPositionalArgument(QStringLiteral("HEX"), description);
}

bool CommandLine::parse(const QStringList& arguments)
{
    const QString invocation = u"quilmar-cli " + m_command;
    if (!m_parser.parse(QStringList{invocation} + arguments))
        throw CliError(parseError() + helpHint(invocation));
    if (m_parser.isSet(QStringLiteral("help"))) {
        Output(false).line(helpText(m_parser, invocation).trimmed());
        return false;
    }
    if (!m_takesFrame && !m_parser.positionalArguments().isEmpty())
        throw CliError(extraArgumentsText(m_parser.positionalArguments(), invocation));
    return true;
}

QString CommandLine::parseError() const
{
    return parseErrorText(m_parser, u"quilmar-cli " + m_command);
}

LineOptions CommandLine::line() const
{
    return readCommonOptions(m_parser, m_groups);
}

QString CommandLine::port(const LineOptions& line) const
{
    if (line.ports.size() != 1)
        throw CliError(u"quilmar-cli " + m_command + u"：需要一个 --port" +
                       (line.ports.isEmpty()
                            ? QString()
                            : u"（给出了 " + QString::number(line.ports.size()) + u" 个）"));
    return line.ports.first();
}

QByteArray CommandLine::frame() const
{
    const QString text = m_parser.positionalArguments().join(u' ');
    const TypedHex typed = parseTypedHex(text);
    if (typed.problem)
        throw CliError(u"quilmar-cli " + m_command + u"：命令字的" + *typed.problem);
    if (typed.bytes.isEmpty())
        throw CliError(u"quilmar-cli " + m_command + u"：需要命令字");
    if (typed.bytes.size() > kLongestTypedFrame)
        throw CliError(u"quilmar-cli " + m_command + u"：命令字有 " +
                       QString::number(typed.bytes.size()) + u" 字节，最多 " +
                       QString::number(kLongestTypedFrame) + u" 字节");
    return typed.bytes;
}

QString cliVersionText()
{
    return u"quilmar-cli " + GetFileVersionText();
}
