/*
 * Turns the command line into one StartRequest. readStartRequest() strips the toolkit's own
 * options, lets the parser read the rest and settles the cases in a fixed order: parse errors,
 * repeated options, help, version, link test, main window, production. Answers and refusals are
 * printed here, so the caller needs no more than the kind to end the program. A WorkflowError
 * thrown while option values are read becomes a refusal as well.
 */
#include "app/StartRequest.h"

#include "common/FileVersion.h"
#include "common/HelpText.h"
#include "common/WorkflowError.h"
#include "session/JobOptions.h"

#include <QCommandLineParser>
#include <QCoreApplication>

namespace {

const QString kProgram = QStringLiteral("quilmar");

// The toolkit's options, as its application objects read them: with a value, and alone.
const QStringList kToolkitOptionsWithValue{QStringLiteral("platform"),
                                           QStringLiteral("platformpluginpath"),
                                           QStringLiteral("platformtheme"),
                                           QStringLiteral("plugin"),
                                           QStringLiteral("qwindowgeometry"),
                                           QStringLiteral("qwindowicon"),
                                           QStringLiteral("qwindowtitle"),
                                           QStringLiteral("session"),
                                           QStringLiteral("display"),
                                           QStringLiteral("geometry"),
                                           QStringLiteral("style"),
                                           QStringLiteral("stylesheet"),
                                           QStringLiteral("name"),
                                           QStringLiteral("title"),
                                           QStringLiteral("visual")};
const QStringList kToolkitFlags{QStringLiteral("reverse"), QStringLiteral("widgetcount"),
                                QStringLiteral("nograb"),  QStringLiteral("dograb"),
                                QStringLiteral("sync"),    QStringLiteral("qmljsdebugger")};

// "style" of "-style", "--style" or "-style=fusion"; empty for anything else.
QString toolkitOptionName(const QString& argument)
{
    // A bare "--" names no option; it is kept for the parser, to which it marks the end of the
    // options.
    if (!argument.startsWith(u'-') || argument == u"--")
        return {};
    QString name = argument.mid(argument.startsWith(u"--") ? 2 : 1);
    // Without a '=' indexOf() gives -1, and left(-1) keeps the whole name.
    name = name.left(name.indexOf(u'='));
    return kToolkitOptionsWithValue.contains(name) || kToolkitFlags.contains(name) ? name
                                                                                   : QString();
}

void describe(QCommandLineParser& parser)
{
    parser.setApplicationDescription(QCoreApplication::translate(
        "StartRequest", "Quilmar 模块设置工具：打开串口，读取、设置和恢复模块参数。"
                        "命令行工具见 quilmar-cli --help。"));
    parser.addOption(helpOption());
    parser.addOption(versionOption());
    addProductionOptions(parser);
    parser.addOption(
        {QStringLiteral("link-test"),
         QCoreApplication::translate(
             "StartRequest", "打开链路测试窗口（不打开主窗口）：在两个模块之间发包，统计丢包和"
                             "延迟，与 quilmar-cli linktest 相同。")});
}

StartRequest refused(const QString& message)
{
    // On stderr, so that stdout carries only the help or version text that was asked for.
    printText(stderr, message + u'\n');
    return {StartRequest::Kind::Refused, std::nullopt};
}

StartRequest refusedFor(const WorkflowError& error)
{
    return refused(
        QCoreApplication::translate("StartRequest", "%1：%2").arg(kProgram, error.message()) +
        helpHint(kProgram));
}

StartRequest mainWindowRequest(const QCommandLineParser& parser)
{
    // An absent --type leaves mainType empty instead of filling in a default, so the caller can
    // tell "not given" from a type that was chosen.
    if (!parser.isSet(QStringLiteral("type")))
        return {StartRequest::Kind::MainWindow, std::nullopt, std::nullopt};
    try {
        return {StartRequest::Kind::MainWindow, std::nullopt,
                readJobOptions(parser, {.type = true}).type};
    } catch (const WorkflowError& error) {
        return refusedFor(error);
    }
}

// The link test window takes its settings in the window; it has no options of its own.
StartRequest linkTestRequest(const QCommandLineParser& parser)
{
    // Goes by what was given, not by a list of known options, so an option added to describe()
    // later is refused here without a change. --production is caught too, because
    // readStartRequest() looks at --link-test first.
    for (const QString& option : parser.optionNames())
        if (option != u"link-test")
            return refused(
                QCoreApplication::translate("StartRequest", "%1：--%2 不能与 --link-test 同用")
                    .arg(kProgram, option) +
                helpHint(kProgram));
    if (!parser.positionalArguments().isEmpty())
        return refused(extraArgumentsText(parser.positionalArguments(), kProgram));
    return {StartRequest::Kind::LinkTest, std::nullopt};
}

} // namespace

QStringList withoutToolkitOptions(const QStringList& arguments)
{
    // {quilmar, -style, fusion, --help} becomes {quilmar, --help}. The program's name has to stay
    // in front, since the parser skips the first entry.
    QStringList kept;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        const QString name = toolkitOptionName(argument);
        if (name.isEmpty()) {
            kept.append(argument);
            continue;
        }
        // The value is the next argument only when no '=' carries it: "-style=fusion" drops one
        // argument, "-style fusion" two. A "-style" that comes last just ends the loop, as i is
        // compared with the size before it is used again.
        if (kToolkitOptionsWithValue.contains(name) && !argument.contains(u'='))
            ++i; // its value
    }
    return kept;
}

StartRequest readStartRequest(const QStringList& arguments)
{
    QCommandLineParser parser;
    describe(parser);
    // parse() only reports an error, where process() would print it and end the program itself;
    // the refusal needs its own wording and a return to the caller.
    if (!parser.parse(withoutToolkitOptions(arguments)))
        return refused(parseErrorText(parser, kProgram) + helpHint(kProgram));
    // The production window's jigs, a --port each.
    if (const std::optional<QString> repeated =
            repeatedOptionText(parser, kProgram, {QStringLiteral("port")}))
        return refused(*repeated + helpHint(kProgram));
    // Help and version come before the checks on which options go together, so --help beside
    // --link-test is still answered. An unknown option has already been refused by now, with
    // --help or without.
    if (parser.isSet(QStringLiteral("help"))) {
        printText(stdout, helpText(parser, kProgram));
        return {StartRequest::Kind::Answered, std::nullopt};
    }
    if (parser.isSet(QStringLiteral("version"))) {
        printText(stdout, kProgram + u' ' + GetFileVersionText() + u'\n');
        return {StartRequest::Kind::Answered, std::nullopt};
    }
    if (parser.isSet(QStringLiteral("link-test")))
        return linkTestRequest(parser);
    // The names are tried in the order listed, so when several are given the refusal names the
    // first in the list, not the first typed.
    if (!parser.isSet(QStringLiteral("production"))) {
        // The production window's options mean nothing to the main window.
        for (const QString& option :
             {QStringLiteral("report"), QStringLiteral("port"), QStringLiteral("baud"),
              QStringLiteral("mode"), QStringLiteral("records"), QStringLiteral("line"),
              QStringLiteral("id-range")})
            if (parser.isSet(option))
                return refused(
                    QCoreApplication::translate("StartRequest", "%1：--%2 只用于 --production")
                        .arg(kProgram, option) +
                    helpHint(kProgram));
        if (!parser.positionalArguments().isEmpty())
            return refused(extraArgumentsText(parser.positionalArguments(), kProgram));
        return mainWindowRequest(parser);
    }
    try {
        ProductionOptions production = readProductionOptions(parser);
        // A warning and no refusal: the request for the production window is still returned.
        if (production.batch.passwordOnCommandLine)
            printText(stderr, passwordOnCommandLineWarning() + u'\n');
        return {StartRequest::Kind::Production, std::move(production)};
    } catch (const WorkflowError& error) {
        return refusedFor(error);
    }
}
