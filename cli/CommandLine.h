#pragma once

#include "cli/LineOptions.h"

#include <QCommandLineParser>

// One command's command line: what it says of itself for --help, the common options it takes,
// and its own options.
class CommandLine {
public:
    // A command that talks to a module takes all the common options.
    static constexpr OptionGroups kModuleOptions{.line = true, .type = true, .json = true};

    CommandLine(const QString& command, const QString& description, OptionGroups groups);

    QCommandLineParser& parser() { return m_parser; }
    const QCommandLineParser& parser() const { return m_parser; }
    // False when --help was asked for, and answered. A bad command line is a CliError.
    bool parse(const QStringList& arguments);
    LineOptions line(int* moduleSpeedIndex = nullptr) const;
    // The one --port the command needs.
    QString port(const LineOptions& line) const;
    // The frame given as the positional arguments, in capitals; a CliError when there is none.
    QString frame() const;

private:
    QString parseError() const;

    QString m_command;
    OptionGroups m_groups;
    QCommandLineParser m_parser;
};

// The program's own name and version, as --version prints them.
QString cliVersionText();
