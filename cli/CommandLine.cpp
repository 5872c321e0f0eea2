#include "cli/CommandLine.h"

#include "cli/CliError.h"
#include "cli/Output.h"
#include "common/FileVersion.h"
#include "common/HelpText.h"

CommandLine::CommandLine(const QString& command, const QString& description, bool talksToModule)
    : m_command(command)
{
    m_parser.setApplicationDescription(description);
    m_parser.addOption(helpOption());
    if (talksToModule)
        addCommonOptions(m_parser);
}

bool CommandLine::parse(const QStringList& arguments)
{
    if (!m_parser.parse(QStringList{u"quilmar-cli " + m_command} + arguments))
        throw CliError(ExitCode::BadInput, m_parser.errorText() + u"\n（quilmar-cli " + m_command +
                                               u" --help 列出用法）");
    if (m_parser.isSet(QStringLiteral("help"))) {
        Output(false).line(helpText(m_parser, u"quilmar-cli " + m_command).trimmed());
        return false;
    }
    return true;
}

LineOptions CommandLine::line(int* moduleSpeedIndex) const
{
    return readCommonOptions(m_parser, moduleSpeedIndex);
}

QString CommandLine::port(const LineOptions& line) const
{
    if (line.ports.size() != 1)
        throw CliError(ExitCode::BadInput, u"quilmar-cli " + m_command + u"：需要一个 --port");
    return line.ports.first();
}

QString cliVersionText()
{
    return u"quilmar-cli " + GetFileVersionText();
}
