// Appends 200,000 traffic lines to the real main window's traffic view, as hours of automatic
// sending would, and saves the view. Prints the time per append (median and worst) and the save
// time. Targets: median under 50 us, worst under 5 ms, save under 1 s.
// Run: QT_QPA_PLATFORM=offscreen build/bench/bench_traffic_view
#include "app/MainWindow.h"
#include "app/TrafficView.h"
#include "files/SavedData.h"
#include "protocol/CommandFrame.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kLines = 200'000;
constexpr int kLinesBetweenEvents = 2; // a send line and a receive line, then the loop runs

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    ErrorReport errors;
    TF_NV_80A window(errors, MainWindowOptions{dir.path()});
    window.show();
    QApplication::processEvents();
    TrafficView* view = window.trafficView();
    const QString reply = QStringLiteral("AA 5C 00 00 00 00 00 00 00 04 00 64 00 00 00 12 00 7E ");

    std::vector<qint64> appendNs;
    appendNs.reserve(kLines);
    QElapsedTimer total;
    total.start();
    QElapsedTimer one;
    for (int i = 0; i < kLines; ++i) {
        one.start();
        if (i % 2 == 0)
            view->addSendLine(kQueryFrame);
        else
            view->addReceiveLine(reply);
        appendNs.push_back(one.nsecsElapsed());
        if (i % kLinesBetweenEvents == kLinesBetweenEvents - 1)
            QApplication::processEvents();
    }
    const qint64 totalMs = total.elapsed();

    QElapsedTimer save;
    save.start();
    view->save(QDir(dir.path()).filePath(kSavedDataFileName.toString()));
    const qint64 saveMs = save.elapsed();

    std::vector<qint64> sorted = appendNs;
    std::sort(sorted.begin(), sorted.end());
    const double medianUs = sorted[sorted.size() / 2] / 1000.0;
    const double worstMs = sorted.back() / 1e6;
    const double lastTenThousandWorstMs =
        *std::max_element(appendNs.end() - 10'000, appendNs.end()) / 1e6;

    std::printf("%-40s %12s %10s\n", "figure", "measured", "target");
    std::printf("%-40s %9.1f us %7s us\n", "append, median", medianUs, "50");
    std::printf("%-40s %9.2f ms %7s ms\n", "append, worst", worstMs, "5");
    std::printf("%-40s %9.2f ms %10s\n", "append, worst of the last 10,000", lastTenThousandWorstMs,
                "-");
    std::printf("%-40s %9lld ms %10s\n", "200,000 lines with their events", totalMs, "-");
    std::printf("%-40s %9lld ms %7s ms\n", "save of the whole view", saveMs, "1000");
    return 0;
}
