#include "app/StartUp.h"

#include "app/AppFont.h"
#include "app/ErrorReport.h"
#include "app/FileLocations.h"
#include "app/MainWindow.h"
#include "app/SplashWindow.h"
#include "app/production/ProductionWindow.h"
#include "common/FileVersion.h"
#include "common/HelpText.h"
#include "workflows/WorkflowError.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QEventLoop>
#include <QTimer>

#include <cstdio>

namespace {

constexpr TickCount kSplashPause = 500;
constexpr int kProductionTextPixels = 16;

} // namespace

// Qt's own event dispatcher wakes up for less work than the GLib one: a module streaming bytes
// costs markedly less CPU with it. It must be chosen before the application object exists.
void useLeanEventLoop()
{
    qputenv("QT_NO_GLIB", "1");
}

// Waits for events rather than spinning: the wait ends at the deadline or at an earlier event,
// and the deadline is checked again on the tick clock, so the pause keeps its length.
void pauseServingEvents(const TickClock& clock, TickCount milliseconds)
{
    const TickCount start = clock();
    for (TickCount passed = 0; passed < milliseconds; passed = ticksBetween(start, clock())) {
        QEventLoop loop;
        QTimer::singleShot(std::chrono::milliseconds(milliseconds - passed), Qt::PreciseTimer,
                           &loop, &QEventLoop::quit);
        loop.exec();
    }
}

int runStartUp(ErrorReport& errors, MainWindowOptions options)
{
    TF_NV_80A mainWindow(errors, std::move(options));
    QCoreApplication::processEvents();

    TF_splash splash;
    splash.start();
    QCoreApplication::processEvents();

    pauseServingEvents(systemTickClock(), kSplashPause);
    mainWindow.show();
    return QApplication::exec();
}

// Where this build keeps its files; an installed package's folders are made on the first start.
MainWindowOptions optionsOfThisBuild()
{
#ifdef QUILMAR_PACKAGED
    constexpr bool packaged = true;
#else
    constexpr bool packaged = false;
#endif
    const FileLocations locations = fileLocations(packaged, QCoreApplication::applicationDirPath(),
                                                  QProcessEnvironment::systemEnvironment());
    if (packaged) {
        QDir().mkpath(locations.settingsFolder);
        QDir().mkpath(locations.dataFolder);
    }
    MainWindowOptions options;
    options.dataDirectory = locations.dataFolder;
    options.settingsDirectory = locations.settingsFolder;
    return options;
}

// --help and --version are answered without a window, or a display; Qt's own options (-platform,
// -style) are left to it.
bool answeredFromTheCommandLine(int& argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Quilmar 模块设置工具：打开串口，读取、设置和恢复模块参数。"
                       "命令行工具见 quilmar-cli --help。"));
    parser.addOption(helpOption());
    parser.addOption(versionOption());
    addProductionOptions(parser);
    parser.parse(arguments);
    const bool help = parser.isSet(QStringLiteral("help"));
    if (!help && !parser.isSet(QStringLiteral("version")))
        return false;
    QCoreApplication app(argc, argv); // the parser's help text asks the application for argv[0]
    const QString text = help ? helpText(parser, QStringLiteral("quilmar"))
                              : u"quilmar " + GetFileVersionText() + u'\n';
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
    return true;
}

void sayRefused(const WorkflowError& error)
{
    const QByteArray line = (error.message() + u'\n').toUtf8();
    std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stderr);
}

// The values of `quilmar --production`'s options, checked before a display is needed: a wrong one
// is said without one. The arguments still hold Qt's own options here, so only values are read.
bool productionValuesHold(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    QCommandLineParser parser;
    addProductionOptions(parser);
    parser.parse(arguments);
    try {
        readProductionValues(parser);
        return true;
    } catch (const WorkflowError& error) {
        sayRefused(error);
        return false;
    }
}

// The options of `quilmar --production`, read once the application has taken its own (-platform,
// -style) from the arguments. Nothing when they are wrong, said on standard error.
std::optional<ProductionOptions> productionOptions()
{
    QCommandLineParser parser;
    parser.addOption(helpOption());
    parser.addOption(versionOption());
    addProductionOptions(parser);
    try {
        if (!parser.parse(QCoreApplication::arguments()))
            throw WorkflowError(FailureKind::Input,
                                parseErrorText(parser, QStringLiteral("quilmar")));
        return readProductionOptions(parser);
    } catch (const WorkflowError& error) {
        sayRefused(error);
        return std::nullopt;
    }
}

// The production window alone, without the splash.
int runProduction(const ProductionOptions& options)
{
    QApplication::setFont(songti(kProductionTextPixels)); // its dialogs too, read from afar
    ProductionWindow window(options, ProductionEnvironment{});
    window.show();
    return QApplication::exec();
}

bool asksForProduction(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (qstrcmp(argv[i], "--production") == 0)
            return true;
    return false;
}

int runQuilmar(int& argc, char** argv)
{
    if (answeredFromTheCommandLine(argc, argv))
        return 0;
    const bool production = asksForProduction(argc, argv);
    if (production && !productionValuesHold(argc, argv))
        return 2;
    useLeanEventLoop();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quilmar"));
    if (production) {
        const std::optional<ProductionOptions> options = productionOptions();
        return options ? runProduction(*options) : 2;
    }
    ErrorReport errors;
    return runStartUp(errors, optionsOfThisBuild());
}
