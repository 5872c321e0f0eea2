// A module streaming without pause at 38400 bit/s (3840 bytes a second) into the real main window
// for a while, with the diagnostic log off or on. Prints the program's CPU use, the growth of its
// resident memory, the worst delay of a poll tick, the resident memory after every minute, its
// growth over the second half of a run of several minutes, and the bytes of diagnostic lines held
// in memory. The log keeps its newest lines in memory up to a bound and older ones in a temporary
// file, so once the bound is reached the log adds nothing: the growth over the second half is then
// the same with the log on as with it off (what remains is the traffic view, which keeps every
// line received).
// Targets: under 5 % of one core; memory growth under 5 MB with the log off, under 60 MB with it
// on; no tick later than 50 ms; diagnostic lines in memory at their bound of 32 MB.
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

constexpr int kSecondsPerMinute = 60;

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

void printMegabytes(const QByteArray& figure, const char* log, long kb, const char* target)
{
    std::printf("%-44s %10.1f MB %7s %s\n", QByteArray(figure + ", log " + log).constData(),
                kb / 1024.0, target, *target ? "MB" : "");
    std::fflush(stdout); // a long run shows each minute as it passes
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
    const char* log = logOn ? "on" : "off";
    QList<long> minuteKb{startKb};
    const auto recordMinute = [&](long kb) {
        minuteKb.append(kb);
        printMegabytes("resident memory after minute " + QByteArray::number(minuteKb.size() - 1),
                       log, kb, "");
    };
    QTimer minutes;
    QObject::connect(&minutes, &QTimer::timeout, [&] { recordMinute(residentKb()); });
    minutes.start(kSecondsPerMinute * 1000);

    QElapsedTimer wall;
    wall.start();
    QTimer::singleShot(seconds * 1000, &app, &QApplication::quit);
    QApplication::exec();
    const double cpuPercent = 100 * (cpuSeconds() - startCpu) / (wall.elapsed() / 1000.0);
    const long endKb = residentKb();
    const double growthMb = (endKb - startKb) / 1024.0;
    const qint64 lateMs = qMax<qint64>(0, worstTickGapMs - 100);
    if (minuteKb.size() - 1 < seconds / kSecondsPerMinute) // the last minute ended with the run
        recordMinute(endKb);

    std::printf("CPU of one core, log %-23s %10.2f %% %8s %%\n", log, cpuPercent, "5");
    std::printf("resident memory growth, log %-16s %10.1f MB %7s MB\n", log, growthMb,
                logOn ? "60" : "5");
    std::printf("worst poll tick delay, log %-17s %10lld ms %7s ms\n", log, lateMs, "50");
    if (const qsizetype half = (minuteKb.size() - 1) / 2; half > 0)
        printMegabytes("memory growth, minute " + QByteArray::number(half) + " to end", log,
                       endKb - minuteKb.at(half), "");
    printMegabytes("diagnostic lines held in memory", log,
                   window.state().pub_LogList.bytesInMemory() / 1024, logOn ? "32" : "0");
    std::printf("%-44s %10d\n", "bytes received", window.session().rxTotal());
    window.comPort().close();
    module.closeWriteChannel();
    module.waitForFinished(2000);
    return 0;
}
