#pragma once

#include <QCommandLineOption>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <optional>

class QCommandLineParser;

// The programs answer --help in their own language. Qt's parser names the program by argv[0] (a
// whole path when started from a folder) and writes its headings and its own options in English.
QCommandLineOption helpOption();
QCommandLineOption versionOption();

// The parser's help with the usage line naming `invocation` ("quilmar-cli set") and the headings
// in Chinese; the option and argument lines are the parser's.
QString helpText(const QCommandLineParser& parser, const QString& invocation);

// The parser's error in the program's language, after "<invocation>："; the parser words its
// errors in English, and the two a user meets (an option not taken, an option without its value)
// are said in Chinese.
QString parseErrorText(const QCommandLineParser& parser, const QString& invocation);

// "<invocation>：--count 只能给一次": the first option that takes a value and was given more than
// once; none when there is none. Qt's parser keeps every value and leaves the choice to each
// reader, so a second value would otherwise win or lose silently, option by option. The options
// named in `repeatable` take a value each time they are given (a batch's ports). A flag given
// twice says no more than once, and passes.
std::optional<QString> repeatedOptionText(const QCommandLineParser& parser,
                                          const QString& invocation,
                                          const QStringList& repeatable = {});

// "（quilmar-cli batch --help 列出用法）": how to get help, said at the end of a refusal.
QString helpHint(const QString& invocation);
// "<invocation>：多余的参数 a b（… --help 列出用法）": arguments a program does not take.
QString extraArgumentsText(const QStringList& extra, const QString& invocation);

// Writes `text` to `stream` (standard output or error) in UTF-8, as the programs print.
void printText(std::FILE* stream, const QString& text);
