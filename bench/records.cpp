// Rows a second into a records store, and lines at once: `bench_records ADDRESS ROWS [LINES JIGS]`.
// With one line it records ROWS modules one after another (a reservation, then the record, each
// its own durable transaction) and prints the rate. With LINES lines of JIGS jigs, every jig its
// own connection in a thread of its own, all lines claim the same IDs (the lowest free of one
// range) at once; then it checks that no ID was given twice and no record was lost.
#include "production/store/RecordsStore.h"
#include "common/WorkflowError.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSet>

#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

ProductionRecord recordOf(const QString& line, const QString& id)
{
    ProductionRecord record;
    record.time = QDateTime::currentDateTimeUtc();
    record.line = line;
    record.port = QStringLiteral("/dev/ttyUSB0");
    record.planFile = QStringLiteral("bench.csv");
    record.networkId = QStringLiteral("0001");
    record.moduleId = id;
    record.version = QStringLiteral("1.05");
    record.result = QStringLiteral("ok");
    return record;
}

double oneLine(const RecordsAddress& address, int rows)
{
    const std::unique_ptr<RecordsStore> store = RecordsStore::open(address);
    const QString run = store->beginRun(QStringLiteral("bench"), QStringLiteral("bench.csv"));
    QElapsedTimer clock;
    clock.start();
    for (int row = 0; row < rows; ++row) {
        const std::optional<QString> id =
            store->reserveLowestFree(run, QStringLiteral("0001"), {0, 0xFFFF});
        if (!id)
            break;
        store->record(run, recordOf(QStringLiteral("bench"), *id));
    }
    return rows * 1000.0 / std::max<qint64>(1, clock.elapsed());
}

// Every jig of a line's run takes IDs until the range is spent; returns how many it was given.
int jig(const RecordsAddress& address, const QString& line, const QString& run, IdRange range,
        std::atomic<int>& failures)
{
    int given = 0;
    try {
        const std::unique_ptr<RecordsStore> store = RecordsStore::open(address);
        while (const std::optional<QString> id =
                   store->reserveLowestFree(run, QStringLiteral("0001"), range)) {
            store->record(run, recordOf(line, *id));
            ++given;
        }
    } catch (const WorkflowError& error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.message()));
        ++failures;
    }
    return given;
}

int manyLines(const RecordsAddress& address, int rows, int lines, int jigs)
{
    const IdRange range{0x8000, quint16(0x8000 + rows - 1)};
    std::atomic<int> failures = 0;
    std::atomic<int> given = 0;
    QElapsedTimer clock;
    clock.start();
    // A batch is one run, whatever its jigs: each line begins its own once.
    QStringList runs;
    {
        const std::unique_ptr<RecordsStore> store = RecordsStore::open(address);
        for (int line = 0; line < lines; ++line)
            runs.append(store->beginRun(QStringLiteral("line-%1").arg(line + 1),
                                        QStringLiteral("bench.csv")));
    }
    std::vector<std::thread> threads;
    for (int line = 0; line < lines; ++line)
        for (int j = 0; j < jigs; ++j)
            threads.emplace_back([&, line] {
                given += jig(address, QStringLiteral("line-%1").arg(line + 1), runs.at(line), range,
                             failures);
            });
    for (std::thread& thread : threads)
        thread.join();
    const qint64 ms = std::max<qint64>(1, clock.elapsed());
    const std::unique_ptr<RecordsStore> store = RecordsStore::open(address);
    QSet<QString> ids;
    int records = 0;
    int twice = 0;
    for (const ProductionRecord& record : store->list({})) {
        if (record.moduleId < QStringLiteral("8000") || record.result != QStringLiteral("ok"))
            continue;
        ++records;
        twice += ids.contains(record.moduleId) ? 1 : 0;
        ids.insert(record.moduleId);
    }
    std::printf("%d lines x %d jigs: %d IDs in %lld ms (%.0f rows/s); given %d, records %d, "
                "IDs given twice %d, IDs of the range not given %d, failures %d\n",
                lines, jigs, rows, static_cast<long long>(ms), given * 1000.0 / ms, given.load(),
                records, twice, rows - int(ids.size()), failures.load());
    return twice == 0 && records == given && int(ids.size()) == rows && failures == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 3 && arguments.size() != 5) {
        std::fprintf(stderr, "usage: bench_records ADDRESS ROWS [LINES JIGS]\n");
        return 2;
    }
    try {
        const RecordsAddress address = RecordsAddress::parse(arguments.at(1));
        const int rows = arguments.at(2).toInt();
        if (arguments.size() == 5)
            return manyLines(address, rows, arguments.at(3).toInt(), arguments.at(4).toInt());
        std::printf("%s: %d rows, %.0f rows/s\n", qPrintable(address.shown()), rows,
                    oneLine(address, rows));
    } catch (const WorkflowError& error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.message()));
        return 1;
    }
    return 0;
}
