#include "common/HelpText.h"

#include "common/PrintableText.h"

#include <QCommandLineParser>
#include <QRegularExpression>

QCommandLineOption helpOption()
{
    return {{QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("显示本帮助后退出。")};
}

QCommandLineOption versionOption()
{
    return {{QStringLiteral("v"), QStringLiteral("version")}, QStringLiteral("显示版本后退出。")};
}

QString helpText(const QCommandLineParser& parser, const QString& invocation)
{
    QString text = parser.helpText();
    const qsizetype usageEnd = text.indexOf(u'\n');
    const QString usage = text.left(usageEnd);
    // What follows "[options]" is the syntax of the positional arguments.
    const QLatin1StringView optionsMark("[options]");
    const qsizetype mark = usage.indexOf(optionsMark);
    const QString arguments = mark < 0 ? QString() : usage.mid(mark + optionsMark.size());
    text.replace(0, usageEnd, u"用法：" + invocation + u" [选项]" + arguments);
    text.replace(QLatin1StringView("\nOptions:\n"), QStringLiteral("\n选项：\n"));
    text.replace(QLatin1StringView("\nArguments:\n"), QStringLiteral("\n参数：\n"));
    return text;
}

QString parseErrorText(const QCommandLineParser& parser, const QString& invocation)
{
    const QString prefix = invocation + u"：";
    if (const QStringList unknown = parser.unknownOptionNames(); !unknown.isEmpty()) {
        const QString dashes =
            unknown.first().size() == 1 ? QStringLiteral("-") : QStringLiteral("--");
        return prefix + u"没有选项 " + dashes + printable(unknown.first());
    }
    static const QRegularExpression missingValue(QStringLiteral("^Missing value after '(.+)'\\.$"));
    if (const auto match = missingValue.match(parser.errorText()); match.hasMatch())
        return prefix + match.captured(1) + u" 缺少取值";
    return prefix + parser.errorText();
}

QString helpHint(const QString& invocation)
{
    return u"（" + invocation + u" --help 列出用法）";
}

QString extraArgumentsText(const QStringList& extra, const QString& invocation)
{
    return invocation + u"：多余的参数 " + printable(extra.join(u' ')) + helpHint(invocation);
}
