/*
 * Words help and refusals in Chinese around what Qt's parser gives: its help text is edited in
 * place by finding its "[options]" mark and English headings, and its errors are recognised by the
 * list of unknown options or by the message's wording. Unknown option names and stray arguments
 * pass through printable before they are quoted.
 */
#include "common/HelpText.h"

#include "common/PrintableText.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QRegularExpression>

namespace {

// "-p" or "--port": an option as it is typed.
QString dashed(const QString& name)
{
    return (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
}

} // namespace

QCommandLineOption helpOption()
{
    return {{QStringLiteral("h"), QStringLiteral("help")},
            QCoreApplication::translate("HelpText", "显示本帮助后退出。")};
}

QCommandLineOption versionOption()
{
    return {{QStringLiteral("v"), QStringLiteral("version")},
            QCoreApplication::translate("HelpText", "显示版本后退出。")};
}

QString helpText(const QCommandLineParser& parser, const QString& invocation)
{
    QString text = parser.helpText();
    const qsizetype usageEnd = text.indexOf(u'\n');
    const QString usage = text.left(usageEnd);
    // What follows "[options]" is the syntax of the positional arguments.
    const QLatin1StringView optionsMark("[options]");
    const qsizetype mark = usage.indexOf(optionsMark);
    // "Usage: tool [options] file" leaves " file" with its leading space, so the template below
    // has no space before %2; without the mark nothing is kept.
    const QString arguments = mark < 0 ? QString() : usage.mid(mark + optionsMark.size());
    text.replace(
        0, usageEnd,
        QCoreApplication::translate("HelpText", "用法：%1 [选项]%2").arg(invocation, arguments));
    // Matched with the line breaks on both sides, so the same word inside a description stays; a
    // heading worded otherwise is left as the parser wrote it.
    text.replace(QLatin1StringView("\nOptions:\n"),
                 u'\n' + QCoreApplication::translate("HelpText", "选项：") + u'\n');
    text.replace(QLatin1StringView("\nArguments:\n"),
                 u'\n' + QCoreApplication::translate("HelpText", "参数：") + u'\n');
    return text;
}

QString parseErrorText(const QCommandLineParser& parser, const QString& invocation)
{
    if (const QStringList unknown = parser.unknownOptionNames(); !unknown.isEmpty())
        return QCoreApplication::translate("HelpText", "%1：没有选项 %2")
            .arg(invocation, printable(dashed(unknown.first())));
    // Depends on the parser's English message: the capture is the option between the quotes, and
    // any other wording falls through to the last return, which quotes it unchanged.
    static const QRegularExpression missingValue(QStringLiteral("^Missing value after '(.+)'\\.$"));
    if (const auto match = missingValue.match(parser.errorText()); match.hasMatch())
        return QCoreApplication::translate("HelpText", "%1：%2 缺少取值")
            .arg(invocation, match.captured(1));
    return QCoreApplication::translate("HelpText", "%1：%2").arg(invocation, parser.errorText());
}

std::optional<QString> repeatedOptionText(const QCommandLineParser& parser,
                                          const QString& invocation, const QStringList& repeatable)
{
    for (const QString& name : parser.optionNames()) {
        // Names come as they were typed, so `repeatable` has to hold both the short and the long
        // one. The values are gathered over all of an option's names: "-p 1 --port 2" counts two.
        if (repeatable.contains(name) || parser.values(name).size() < 2)
            continue;
        return QCoreApplication::translate("HelpText", "%1：%2 只能给一次")
            .arg(invocation, dashed(name));
    }
    return std::nullopt;
}

QString helpHint(const QString& invocation)
{
    return QCoreApplication::translate("HelpText", "（%1 --help 列出用法）").arg(invocation);
}

QString extraArgumentsText(const QStringList& extra, const QString& invocation)
{
    return QCoreApplication::translate("HelpText", "%1：多余的参数 %2")
               .arg(invocation, printable(extra.join(u' '))) +
           helpHint(invocation);
}

void printText(std::FILE* stream, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
}
