/*
 * Turns the trips kept by a link test's tallies into CSV text and puts it out through a
 * FileWriter. The trips of the test's directions are gathered as pointers, sorted by send time
 * into one list, and written with times counted from the test's start.
 */
#include "linktest/LinkCsv.h"

#include "files/Csv.h"
#include "files/FileWriter.h"
#include "linktest/LinkTest.h"

#include <algorithm>

namespace {

struct Row {
    LinkDirection direction;
    const PacketTrip* trip;
};

QString millisecondsText(qint64 us, qint64 startUs)
{
    // 1,234,567 µs with a start of 1,000,000 µs gives "234.567".
    return QString::number(double(us - startUs) / 1000.0, 'f', 3);
}

} // namespace

QByteArray linkCsv(const LinkTest& test)
{
    QList<Row> rows;
    for (const LinkDirection direction : test.directions())
        for (const PacketTrip& trip : test.tally(direction).trips())
            rows.append({direction, &trip});
    // Packets of two directions can share a send time; the stable sort then keeps the order of
    // directions(), so equal times do not shuffle the lines.
    std::stable_sort(rows.begin(), rows.end(), [](const Row& left, const Row& right) {
        return left.trip->sentUs < right.trip->sentUs;
    });
    // Like the batch report, the same in every language, for the programs that read it.
    QByteArray text = QByteArrayLiteral("number,direction,sent_ms,received_ms,result\r\n");
    const qint64 startUs = test.startedUs();
    for (const Row& row : rows) {
        const PacketTrip& trip = *row.trip;
        const QStringList cells{
            QString::number(qint64(trip.sequence) + 1),
            directionName(row.direction, test.plan().echo), millisecondsText(trip.sentUs, startUs),
            trip.receivedUs ? millisecondsText(*trip.receivedUs, startUs) : QString(),
            fateName(trip.fate)};
        text += csvLine(cells);
    }
    return text;
}

void writeLinkCsv(const LinkTest& test, FileWriter& file)
{
    file.append(linkCsv(test));
    if (!file.commit())
        throwCannotWrite(file);
}
