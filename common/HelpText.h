#pragma once

#include <QCommandLineOption>
#include <QString>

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
