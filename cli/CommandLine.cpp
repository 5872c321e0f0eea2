#include "cli/CommandLine.h"

#include "cli/CliError.h"
#include "cli/Output.h"
#include "common/FileVersion.h"
#include "common/HelpText.h"

#include <QRegularExpression>

CommandLine::CommandLine(const QString& command, const QString& description, OptionGroups groups)
    : m_command(command)
    , m_groups(groups)
{
    m_parser.setApplicationDescription(description);
    m_parser.addOption(helpOption());
    addCommonOptions(m_parser, groups);
}

bool CommandLine::parse(const QStringList& arguments)
{
    if (!m_parser.parse(QStringList{u"quilmar-cli " + m_command} + arguments))
        throw CliError(ExitCode::BadInput,
                       parseError() + u"\n（quilmar-cli " + m_command + u" --help 列出用法）");
    if (m_parser.isSet(QStringLiteral("help"))) {
        Output(false).line(helpText(m_parser, u"quilmar-cli " + m_command).trimmed());
        return false;
    }
    return true;
}

// The parser words its errors in English; the two a user meets, an option the command does not
// take and an option without its value, are said in the tool's language.
QString CommandLine::parseError() const
{
    const QString prefix = u"quilmar-cli " + m_command + u"：";
    if (const QStringList unknown = m_parser.unknownOptionNames(); !unknown.isEmpty()) {
        const QString dashes =
            unknown.first().size() == 1 ? QStringLiteral("-") : QStringLiteral("--");
        return prefix + u"没有选项 " + dashes + unknown.first();
    }
    static const QRegularExpression missingValue(QStringLiteral("^Missing value after '(.+)'\\.$"));
    if (const auto match = missingValue.match(m_parser.errorText()); match.hasMatch())
        return prefix + match.captured(1) + u" 缺少取值";
    return prefix + m_parser.errorText();
}

LineOptions CommandLine::line(int* moduleSpeedIndex) const
{
    return readCommonOptions(m_parser, m_groups, moduleSpeedIndex);
}

QString CommandLine::port(const LineOptions& line) const
{
    if (line.ports.size() != 1)
        throw CliError(ExitCode::BadInput, u"quilmar-cli " + m_command + u"：需要一个 --port");
    return line.ports.first();
}

QString CommandLine::frame() const
{
    const QString frame = m_parser.positionalArguments().join(u' ').toUpper();
    if (frame.isEmpty())
        throw CliError(ExitCode::BadInput, u"quilmar-cli " + m_command + u"：需要命令字");
    return frame;
}

QString cliVersionText()
{
    return u"quilmar-cli " + GetFileVersionText();
}
