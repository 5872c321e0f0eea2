// A module streaming without pause at 38400 bit/s (3840 bytes a second, or as many as the third
// argument says) into the real main window for a while, with the diagnostic log off or on. Prints
// the program's CPU use, the growth of its resident memory, the worst delay of a poll tick, the
// resident memory after every minute, its growth over the second half of a run of several
// minutes, the bytes of diagnostic lines held in memory, the text the traffic view keeps and the
// memory growth per kB of it, and the diagnostic log files the window writes when it closes.
// The log keeps its newest lines in memory up to a bound and older ones in temporary files, and
// the traffic view keeps its newest lines up to a bound and older ones in a temporary file too:
// once both bounds are reached the memory stays level.
// Targets: under 5 % of one core; memory growth under 15 MB with the log off, under 25 MB with it
// on; no tick later than 50 ms; diagnostic lines in memory at most their bound of 8 MB; the log
// files at most twice their limit of 64 MB.
// Run: build/bench/bench_stream <seconds> <off|on> [bytes a second]
//      (bench/stream.sh and bench/stream_memory.sh run it)
#include "app/MainWindow.h"
#include "app/StartUp.h"
#include "app/TrafficView.h"
#include "files/DiagnosticLog.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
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

// The log files as the window writes them when it closes, their size and, while the log has not
// yet reached its limit, its bytes per byte received.
void printLogFiles(const DiagnosticLog& log, qint32 received)
{
    QTemporaryDir folder;
    log.SaveLogFile(folder.path(), QDateTime::currentDateTime());
    qint64 bytes = 0;
    for (const QFileInfo& file : QDir(folder.path()).entryInfoList(QDir::Files))
        bytes += file.size();
    printMegabytes("diagnostic log files at close", "on", bytes / 1024, "128");
    if (QDir(folder.path()).entryList(QDir::Files).size() == 1)
        std::printf("%-44s %10.1f\n", "log bytes per byte received, log on",
                    double(bytes) / qMax(received, 1));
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
    const QByteArray bytesPerSecond = argc > 3 ? QByteArray(argv[3]) : QByteArray("3840");

    QProcess module;
    module.start(QCoreApplication::applicationDirPath() + QStringLiteral("/../quilmar-vmodule"),
                 {QStringLiteral("--stream"), QString::fromLatin1(bytesPerSecond)});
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
                logOn ? "25" : "15");
    std::printf("worst poll tick delay, log %-17s %10lld ms %7s ms\n", log, lateMs, "50");
    if (const qsizetype half = (minuteKb.size() - 1) / 2; half > 0)
        printMegabytes("memory growth, minute " + QByteArray::number(half) + " to end", log,
                       endKb - minuteKb.at(half), "");
    printMegabytes("diagnostic lines held in memory", log,
                   window.state().pub_LogList.bytesInMemory() / 1024, logOn ? "8" : "0");
    const qint32 received = window.session().rxTotal();
    std::printf("%-44s %10d\n", "bytes received", received);
    // Its characters as the saved file holds them: one byte each, the line breaks two.
    const double viewKb = window.trafficView()->document()->characterCount() / 1024.0;
    std::printf("%-44s %10.1f kB\n",
                QByteArray("traffic view text, log " + QByteArray(log)).constData(), viewKb);
    std::printf("%-44s %10.2f kB\n",
                QByteArray("memory growth per kB of view text, log " + QByteArray(log)).constData(),
                (endKb - startKb) / qMax(viewKb, 1.0));
    if (logOn)
        printLogFiles(window.state().pub_LogList, received);
    window.comPort().close();
    module.closeWriteChannel();
    module.waitForFinished(2000);
    return 0;
}
