#pragma once

#include "cli/LineOptions.h"

#include <QCommandLineParser>

// One command's command line: what it says of itself for --help, the common options when it talks
// to a module, and its own options.
class CommandLine {
public:
    CommandLine(const QString& command, const QString& description, bool talksToModule);

    QCommandLineParser& parser() { return m_parser; }
    const QCommandLineParser& parser() const { return m_parser; }
    // False when --help was asked for, and answered. A bad command line is a CliError.
    bool parse(const QStringList& arguments);
    LineOptions line(int* moduleSpeedIndex = nullptr) const;
    // The one --port the command needs.
    QString port(const LineOptions& line) const;

private:
    QString m_command;
    QCommandLineParser m_parser;
};

// The program's own name and version, as --version prints them.
QString cliVersionText();
