#pragma once

#include "cli/PortOptions.h"

#include <QByteArray>
#include <QCommandLineParser>

// One command's command line: what it says of itself for --help, the common options it takes,
// its own options, and the frame it may take as its arguments. Anything else on the line is an
// error.
class CommandLine {
public:
    // A command that talks to a module takes all the common options.
    static constexpr OptionGroups kModuleOptions{.port = true, .type = true, .json = true};

    CommandLine(const QString& command, const QString& description, OptionGroups groups);

    QCommandLineParser& parser() { return m_parser; }
    const QCommandLineParser& parser() const { return m_parser; }
    // The command takes a frame, its hex pairs as its arguments.
    void takeFrame(const QString& description);
    // The command takes arguments of its own, read from `parser().positionalArguments()`.
    void takeArguments(const QString& name, const QString& description);
    // The option may be given more than once, a value each time (a batch's ports). Any other
    // option that takes a value is refused when it is given twice.
    void takeRepeated(const QString& option);
    // False when --help was asked for, and answered. A bad command line is a WorkflowError (input).
    bool parse(const QStringList& arguments);
    PortOptions portOptions() const;
    // The one --port the command needs.
    QString port(const PortOptions& options) const;
    // The frame the arguments give: hex pairs, at most the longest frame a module's line takes.
    QByteArray frame() const;

    const QString& name() const { return m_command; }

private:
    QString parseError() const;

    QString m_command;
    OptionGroups m_groups;
    bool m_takesArguments = false;
    QStringList m_repeatable;
    QCommandLineParser m_parser;
};

// The program's own name and version, as --version prints them.
QString cliVersionText();
