#include "app/StartUp.h"

#include "app/AppFont.h"
#include "app/ErrorReport.h"
#include "app/MainWindow.h"
#include "app/SplashWindow.h"
#include "app/StartRequest.h"
#include "app/linktest/LinkTestWindow.h"
#include "app/production/ProductionWindow.h"
#include "common/HelpText.h"
#include "common/StandardOutput.h"
#include "common/StopSignals.h"
#include "common/UiLanguage.h"
#include "files/FileLocations.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QIcon>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr TickCount kSplashPause = 500;
constexpr int kProductionTextPixels = 16;
constexpr int kLinkTestTextPixels = 14;

// Why no window can open, worded while the translations are at hand: the toolkit's end comes
// before they are.
QString noDisplayText()
{
    const QString display = qEnvironmentVariable("DISPLAY");
    const QString wayland = qEnvironmentVariable("WAYLAND_DISPLAY");
    const QString why =
        !display.isEmpty()
            ? QCoreApplication::translate("StartUp", "无法连接到 DISPLAY=%1").arg(display)
        : !wayland.isEmpty()
            ? QCoreApplication::translate("StartUp", "无法连接到 WAYLAND_DISPLAY=%1").arg(wayland)
            : QCoreApplication::translate("StartUp", "没有设置 DISPLAY 或 WAYLAND_DISPLAY");
    return QCoreApplication::translate("StartUp", "quilmar：无法打开图形显示（%1）").arg(why) +
           u'\n';
}

// The line the toolkit's abort is turned into. The message handler is a plain function, so the
// line waits here, set once before the application object is made.
QString& lineWithoutDisplay()
{
    static QString line;
    return line;
}

// The toolkit ends the program with an abort when it finds no display it can use; the user gets
// one line and exit code 1 instead, as for any other failure to start.
void endWithoutDisplay(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type != QtFatalMsg) {
        // The platform's remarks on the way to that end would make it several lines.
        if (!QLatin1StringView(context.category).startsWith(QLatin1StringView("qt.qpa")))
            printText(stderr, qFormatLogMessage(type, context, message) + u'\n');
        return;
    }
    printText(stderr, lineWithoutDisplay());
    std::fflush(stderr);
    std::_Exit(1);
}

// Where nothing names a display, there is none to try.
bool noDisplayNamed()
{
#ifdef Q_OS_UNIX
    return qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") &&
           qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
#else
    return false;
#endif
}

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

void closeModalWindows()
{
    // Each box closed lets the next one below it come up; a few at most are ever stacked.
    for (int i = 0; i < 16; ++i) {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        modal->close();
    }
}

void closeOnStop(StopSignals& stopSignals, QWidget& window)
{
    QObject::connect(&stopSignals, &StopSignals::stopRequested, &window, [&window] {
        closeModalWindows();
        if (window.isVisible())
            window.close();
    });
}

int runStartUp(ErrorReport& errors, MainWindowOptions options)
{
    // A logout, kill or Ctrl+C closes the window as its close box does, and its log is written,
    // even while a box waits for OK: from the first box on, which may come while the window is
    // made.
    StopSignals stopSignals;
    QObject::connect(&stopSignals, &StopSignals::stopRequested, &stopSignals, closeModalWindows);
    TF_NV_80A mainWindow(errors, std::move(options));
    closeOnStop(stopSignals, mainWindow);
    QCoreApplication::processEvents();

    TF_splash splash;
    splash.start();
    QCoreApplication::processEvents();

    pauseServingEvents(systemTickClock(), kSplashPause);
    if (stopSignals.caught()) { // during the splash: the window closes before it is shown
        mainWindow.close();
        return 0;
    }
    mainWindow.show();
    return QApplication::exec();
}

// Where this build keeps its files; an installed package's folders are made on the first start.
MainWindowOptions optionsOfThisBuild()
{
    const bool packaged = packagedBuild();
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

// The production window alone, without the splash.
int runProduction(const ProductionOptions& options)
{
    QApplication::setFont(songti(kProductionTextPixels)); // its dialogs too, read from afar
    ProductionWindow window(options, ProductionEnvironment{});
    StopSignals stopSignals;
    QObject::connect(&stopSignals, &StopSignals::stopRequested, &window, [&window] {
        closeModalWindows();
        window.closeGracefully();
    });
    window.show();
    return QApplication::exec();
}

// The link test window alone, without the splash.
int runLinkTest()
{
    QApplication::setFont(songti(kLinkTestTextPixels)); // its file dialogs too
    LinkTestWindow window{LinkTestEnvironment{}};
    StopSignals stopSignals;
    closeOnStop(stopSignals, window);
    window.show();
    return QApplication::exec();
}

int runQuilmar(int& argc, char** argv)
{
    const UiLanguage language = uiLanguageOf(QProcessEnvironment::systemEnvironment());
    StartRequest request;
    {
        // Help and refusals speak the user's language before a display is needed.
        QCoreApplication early(argc, argv);
        installUiLanguage(early, language);
        // As the system gave them: on Windows argv holds them in the 8-bit code page, which
        // cannot spell every name.
        request = readStartRequest(QCoreApplication::arguments());
        lineWithoutDisplay() = noDisplayText();
    }
    switch (request.kind) {
    case StartRequest::Kind::Answered:
        return finishStandardOutput(QStringLiteral("quilmar"), 0);
    case StartRequest::Kind::Refused:
        return 2;
    case StartRequest::Kind::MainWindow:
    case StartRequest::Kind::Production:
    case StartRequest::Kind::LinkTest:
        break;
    }
    if (noDisplayNamed()) {
        printText(stderr, lineWithoutDisplay());
        return 1;
    }
    useLeanEventLoop();
    qInstallMessageHandler(endWithoutDisplay);
    QApplication app(argc, argv);
    qInstallMessageHandler(nullptr);
    installUiLanguage(app, language);
    QApplication::setApplicationName(QStringLiteral("Quilmar"));
    // A dock ties the windows to their launcher (the desktop entry's id, StartupWMClass=Quilmar)
    // and shows the program's own icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("com.quilmar.Quilmar"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/logo.svg")));
    if (request.production)
        return runProduction(*request.production);
    if (request.kind == StartRequest::Kind::LinkTest)
        return runLinkTest();
    ErrorReport errors;
    MainWindowOptions options = optionsOfThisBuild();
    options.startModeType = request.mainType;
    return runStartUp(errors, std::move(options));
}
