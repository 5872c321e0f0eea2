// A module streaming without pause at 38400 bit/s (3840 bytes a second) into the real main window
// for a while, with the diagnostic log off or on. Prints the program's CPU use, the growth of its
// resident memory and the worst delay of a poll tick.
// Targets: under 5 % of one core; memory growth under 5 MB with the log off, under 60 MB with it
// on; no tick later than 50 ms.
// Run: build/bench/bench_stream <seconds> <off|on>   (bench/stream.sh runs both)
#include "app/MainWindow.h"
#include "app/StartUp.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <sys/resource.h>

namespace {

long residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return 0;
}

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    useLeanEventLoop(); // as the program does
    QApplication app(argc, argv);
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 60;
    const bool logOn = argc > 2 && QByteArray(argv[2]) == "on";

    QProcess module;
    module.start(QCoreApplication::applicationDirPath() + QStringLiteral("/../quilmar-vmodule"),
                 {QStringLiteral("--stream"), QStringLiteral("3840")});
    if (!module.waitForReadyRead(5000))
        return 1;
    const QString device = QString::fromLocal8Bit(module.readLine()).trimmed();

    QTemporaryDir dir;
    QFile settings(dir.filePath(QStringLiteral("Quilmar.ini")));
    settings.open(QIODevice::WriteOnly);
    settings.write("[POPSetup]\r\nPort=" + device.toLocal8Bit() +
                   "\r\nDebug=" + (logOn ? "True" : "False") + "\r\nHardwareMode=0\r\n");
    settings.close();

    ErrorReport errors;
    TF_NV_80A window(errors, MainWindowOptions{dir.path()});
    window.show();
    window.findChild<QPushButton*>(QStringLiteral("btn_OpenPort"))->click();
    if (!window.comPort().connected())
        return 2;

    QElapsedTimer sinceTick;
    qint64 worstTickGapMs = 0;
    auto* poll = window.findChild<QTimer*>(QStringLiteral("M1"));
    QObject::connect(poll, &QTimer::timeout, [&] {
        if (sinceTick.isValid())
            worstTickGapMs = qMax(worstTickGapMs, sinceTick.restart());
        else
            sinceTick.start();
    });

    QApplication::processEvents();
    const long startKb = residentKb();
    const double startCpu = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    QTimer::singleShot(seconds * 1000, &app, &QApplication::quit);
    QApplication::exec();
    const double cpuPercent = 100 * (cpuSeconds() - startCpu) / (wall.elapsed() / 1000.0);
    const double growthMb = (residentKb() - startKb) / 1024.0;
    const qint64 lateMs = qMax<qint64>(0, worstTickGapMs - 100);

    const char* log = logOn ? "on" : "off";
    std::printf("CPU of one core, log %-23s %10.2f %% %8s %%\n", log, cpuPercent, "5");
    std::printf("resident memory growth, log %-16s %10.1f MB %7s MB\n", log, growthMb,
                logOn ? "60" : "5");
    std::printf("worst poll tick delay, log %-17s %10lld ms %7s ms\n", log, lateMs, "50");
    std::printf("%-44s %10d\n", "bytes received", window.state().pub_RxTotal);
    window.comPort().close();
    module.closeWriteChannel();
    module.waitForFinished(2000);
    return 0;
}
