/*
 * Wraps Qt's command line parser for one command and turns each mistake on the line into an input
 * error that names the command. A command first declares its options and arguments, then calls
 * `parse`, and only when that returns true reads the values through `portOptions`, `port` and
 * `frame`. The option groups given at construction decide both which common options are added and
 * which are read back.
 */
#include "cli/CommandLine.h"

#include "cli/ExitCode.h"
#include "cli/Output.h"
#include "common/FileVersion.h"
#include "common/HelpText.h"
#include "common/PrintableText.h"
#include "protocol/HexCodec.h"

#include <QCoreApplication>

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
    takeArguments(QStringLiteral("HEX"), description);
}

// Qt uses the declared name and description only for the help text and does not refuse undeclared
// arguments; the flag is what lets them through `parse`.
void CommandLine::takeArguments(const QString& name, const QString& description)
{
    m_takesArguments = true;
    m_parser.addPositionalArgument(name, description);
}

void CommandLine::takeRepeated(const QString& option)
{
    m_repeatable.append(option);
}

bool CommandLine::parse(const QStringList& arguments)
{
    // Qt skips the first element as the program's name, so the invocation stands in that place and
    // the real arguments follow.
    const QString invocation = u"quilmar-cli " + m_command;
    if (!m_parser.parse(QStringList{invocation} + arguments))
        throw WorkflowError(FailureKind::Input, parseError() + helpHint(invocation));
    if (const std::optional<QString> repeated =
            repeatedOptionText(m_parser, invocation, m_repeatable))
        throw WorkflowError(FailureKind::Input, *repeated + helpHint(invocation));
    // Asked after the two checks above, so a line with an unknown option is an error even when it
    // also has --help. Surplus arguments, checked later, do not prevent the help.
    if (m_parser.isSet(QStringLiteral("help"))) {
        Output(false).line(helpText(m_parser, invocation).trimmed());
        return false;
    }
    if (!m_takesArguments && !m_parser.positionalArguments().isEmpty())
        throw WorkflowError(FailureKind::Input,
                            extraArgumentsText(m_parser.positionalArguments(), invocation));
    return true;
}

QString CommandLine::parseError() const
{
    return parseErrorText(m_parser, u"quilmar-cli " + m_command);
}

PortOptions CommandLine::portOptions() const
{
    return readCommonOptions(m_parser, m_groups);
}

// For commands that work on one port; one that accepts several reads `options.ports` itself. None
// and too many get different messages, the second with the number given.
QString CommandLine::port(const PortOptions& options) const
{
    const QString invocation = u"quilmar-cli " + m_command;
    if (options.ports.isEmpty())
        throw WorkflowError(
            FailureKind::Input,
            QCoreApplication::translate("CommandLine", "%1：需要一个 --port").arg(invocation));
    if (options.ports.size() != 1)
        throw WorkflowError(
            FailureKind::Input,
            QCoreApplication::translate("CommandLine", "%1：需要一个 --port（给出了 %2 个）")
                .arg(invocation, QString::number(options.ports.size())));
    return options.ports.first();
}

QByteArray CommandLine::frame() const
{
    const QString invocation = u"quilmar-cli " + m_command;
    // Joined with spaces, so pairs typed as separate arguments and pairs quoted as one argument
    // read the same.
    const QString text = m_parser.positionalArguments().join(u' ');
    const TypedHex typed = parseTypedHex(text);
    if (typed.problem)
        throw WorkflowError(FailureKind::Input,
                            QCoreApplication::translate("CommandLine", "%1：命令字的%2")
                                .arg(invocation, *typed.problem));
    // `parse` does not demand an argument, so a missing frame is first noticed here.
    if (typed.bytes.isEmpty())
        throw WorkflowError(
            FailureKind::Input,
            QCoreApplication::translate("CommandLine", "%1：需要命令字").arg(invocation));
    // The limit counts decoded bytes, not typed characters: 4096 bytes pass, 4097 are refused.
    if (typed.bytes.size() > kLongestTypedFrame)
        throw WorkflowError(
            FailureKind::Input,
            QCoreApplication::translate("CommandLine", "%1：命令字有 %2 字节，最多 %3 字节")
                .arg(invocation, QString::number(typed.bytes.size()),
                     QString::number(kLongestTypedFrame)));
    return typed.bytes;
}

QString cliVersionText()
{
    return u"quilmar-cli " + GetFileVersionText();
}
