#include "app/StartUp.h"

#include "app/ErrorReport.h"
#include "app/MainWindow.h"
#include "app/SplashWindow.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

namespace {

constexpr TickCount kSplashPause = 500;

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

int runQuilmar(int& argc, char** argv)
{
    useLeanEventLoop();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quilmar"));
    ErrorReport errors;
    return runStartUp(errors, MainWindowOptions{QCoreApplication::applicationDirPath()});
}
