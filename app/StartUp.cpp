#include "app/StartUp.h"

#include "app/AppFont.h"
#include "app/ErrorReport.h"
#include "app/MainWindow.h"
#include "app/SplashWindow.h"
#include "app/StartRequest.h"
#include "app/production/ProductionWindow.h"
#include "common/StopSignals.h"
#include "common/UiLanguage.h"
#include "files/FileLocations.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QIcon>
#include <QTimer>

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
    // A logout, kill or Ctrl+C closes the window as its close box does: its log is written.
    StopSignals stopSignals;
    QObject::connect(&stopSignals, &StopSignals::stopRequested, &mainWindow, [&mainWindow] {
        if (mainWindow.isVisible())
            mainWindow.close();
    });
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
    QObject::connect(&stopSignals, &StopSignals::stopRequested, &window,
                     &ProductionWindow::closeGracefully);
    window.show();
    return QApplication::exec();
}

int runQuilmar(int& argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const UiLanguage language = uiLanguageOf(QProcessEnvironment::systemEnvironment());
    StartRequest request;
    {
        // Help and refusals speak the user's language before a display is needed.
        QCoreApplication early(argc, argv);
        installUiLanguage(early, language);
        request = readStartRequest(arguments);
    }
    switch (request.kind) {
    case StartRequest::Kind::Answered:
        return 0;
    case StartRequest::Kind::Refused:
        return 2;
    case StartRequest::Kind::MainWindow:
    case StartRequest::Kind::Production:
        break;
    }
    useLeanEventLoop();
    QApplication app(argc, argv);
    installUiLanguage(app, language);
    QApplication::setApplicationName(QStringLiteral("Quilmar"));
    // A dock ties the windows to their launcher (the desktop entry's id, StartupWMClass=Quilmar)
    // and shows the program's own icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("com.quilmar.Quilmar"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/logo.svg")));
    if (request.production)
        return runProduction(*request.production);
    ErrorReport errors;
    return runStartUp(errors, optionsOfThisBuild());
}
