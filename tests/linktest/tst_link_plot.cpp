// The link test's plot: what it says of each packet (a table of fates, marks and words), and where
// it shows it, checked in the pixels of the written PNG or of the SVG as a renderer draws it.
// ctest runs it a second time without a single system font, where only the font the program
// carries can draw its texts, and an SVG must read without any.
#include "common/SystemError.h"
#include "common/WorkflowError.h"
#include "files/FileWriter.h"
#include "linktest/LinkTest.h"
#include "linktest/plot/LinkPlotFile.h"
#include "linktest/plot/LinkPlotModel.h"
#include "linktest/plot/LinkPlotPainter.h"
#include "linktest/plot/PlotLayout.h"
#include "linktest/plot/PlotMarks.h"

#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

// What becomes of one packet in a scripted run, a character each: '.' arrives after its
// latency, 'x' never, 'c' only damaged, 'd' twice, 't' three times, 'l' late: after the packet
// behind it, 'h' held: never before the run's end.
struct Trip {
    double latencyMs = 40;
    char fate = '.';
};
Q_DECLARE_METATYPE(Trip)

namespace {

constexpr qint64 kStartUs = 5'000'000;

QList<Trip> script(const QString& fates)
{
    QList<Trip> trips;
    for (const QChar fate : fates)
        trips.append(Trip{.fate = char(fate.unicode())});
    return trips;
}

QList<Trip> steady(double latencyMs, int count)
{
    return QList<Trip>(count, Trip{.latencyMs = latencyMs});
}

QList<Trip> with(QList<Trip> trips, qsizetype index, Trip trip)
{
    trips[index] = trip;
    return trips;
}

const Trip kLost{.fate = 'x'};

// A line that keeps what it is given until the run delivers it.
class HeldLine : public LinkEnd {
public:
    std::optional<PortFault> transmit(QByteArrayView bytes) override
    {
        m_sent.append(bytes.toByteArray());
        return std::nullopt;
    }
    QList<QByteArray> takeSent() { return std::exchange(m_sent, {}); }

private:
    QList<QByteArray> m_sent;
};

// How a scripted run ends: on its own, stopped right after its last packet, or not yet.
enum class Ending { Finished, Stopped, Running };

// A link test on held lines whose packets meet the fates of their scripts; both ways when there
// is a script for B.
class ScriptedRun {
public:
    ScriptedRun(const QList<Trip>& aToB, const QList<Trip>& bToA, int intervalMs = 100,
                Ending ending = Ending::Finished)
        : m_test({.count = int(aToB.size()),
                  .intervalMs = intervalMs,
                  .bothWays = !bToA.isEmpty(),
                  .test = 7},
                 m_a, &m_b)
        , m_scripts{aToB, bToA}
    {
        m_now = kStartUs;
        m_test.start(m_now);
        while (m_test.tally(LinkDirection::AToB).sentCount() < aToB.size() ||
               m_test.tally(LinkDirection::BToA).sentCount() < bToA.size()) {
            deliver();
            m_now = m_test.dueUs();
            m_test.tick(m_now);
        }
        deliver();
        if (ending == Ending::Running)
            return;
        if (ending == Ending::Stopped)
            m_test.stop(m_now);
        while (!m_test.finished()) {
            m_now = m_test.dueUs();
            m_test.tick(m_now);
        }
    }

    const LinkTest& test() const { return m_test; }
    qint64 now() const { return m_now; }

private:
    void deliver()
    {
        deliver(m_a, LinkSide::B, 0);
        deliver(m_b, LinkSide::A, 1);
    }

    void deliver(HeldLine& from, LinkSide to, int direction)
    {
        for (const QByteArray& packet : from.takeSent()) {
            const Trip trip = m_scripts[direction].at(m_sent[direction]++);
            const qint64 arrivedUs = m_now + qint64(trip.latencyMs * 1000);
            const std::optional<Late> late = std::exchange(m_late[direction], std::nullopt);
            switch (trip.fate) {
            case 'x':
            case 'h':
                break;
            case 'c':
                m_test.received(to, damaged(packet), arrivedUs);
                break;
            case 'l':
                m_late[direction] = Late{packet, arrivedUs};
                break;
            default:
                for (int i = trip.fate == 't' ? 3 : trip.fate == 'd' ? 2 : 1; i > 0; --i)
                    m_test.received(to, packet, arrivedUs);
            }
            if (late)
                m_test.received(to, late->packet, late->arrivedUs);
        }
    }

    static QByteArray damaged(QByteArray packet)
    {
        packet[packet.size() - 3] = char(packet.at(packet.size() - 3) ^ 0x10); // in the payload
        return packet;
    }

    HeldLine m_a;
    HeldLine m_b;
    LinkTest m_test;
    std::array<QList<Trip>, 2> m_scripts;
    std::array<qsizetype, 2> m_sent{};
    struct Late {
        QByteArray packet;
        qint64 arrivedUs = 0;
    };
    std::array<std::optional<Late>, 2> m_late;
    qint64 m_now = 0;
};

QString markLetters(const PlotSeries& series)
{
    QString letters;
    for (const PlotPacket& packet : series.packets) {
        switch (packet.mark) {
        case PlotMark::Arrived:
            letters += u'.';
            break;
        case PlotMark::Reordered:
            letters += u'r';
            break;
        case PlotMark::Duplicated:
            letters += u'd';
            break;
        case PlotMark::Lost:
            letters += u'x';
            break;
        case PlotMark::Corrupted:
            letters += u'c';
            break;
        case PlotMark::InFlight:
            letters += u'f';
            break;
        }
    }
    return letters;
}

QImage drawnImage(const QString& path)
{
    if (!path.endsWith(u".svg"_s))
        return QImage(path);
    QSvgRenderer renderer(path);
    if (!renderer.isValid())
        return {};
    QImage image(renderer.viewBox().size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    renderer.render(&painter);
    return image;
}

bool isDark(QRgb pixel)
{
    return qRed(pixel) < 110 && qGreen(pixel) < 110 && qBlue(pixel) < 110;
}

bool isNear(QRgb pixel, QRgb colour)
{
    return qAbs(qRed(pixel) - qRed(colour)) < 30 && qAbs(qGreen(pixel) - qGreen(colour)) < 30 &&
           qAbs(qBlue(pixel) - qBlue(colour)) < 30;
}

std::function<bool(QRgb)> near(const QColor& colour)
{
    return [rgb = colour.rgb()](QRgb pixel) { return isNear(pixel, rgb); };
}

// Where the axes of a drawn plot are, found in its pixels: the x axis is the row with the most
// dark pixels, the y axis the column with the most; the plot area ends at their last tick marks,
// which lie outside it, where no dot, mark or line covers them.
struct Frame {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;

    // The pixel of a time and latency, on axes that end at `timeEnd` and `latencyEnd`.
    QPoint at(double seconds, double ms, double timeEnd, double latencyEnd) const
    {
        return {int(left + 0.5 + seconds / timeEnd * (right - left)),
                int(bottom + 0.5 - ms / latencyEnd * (bottom - top))};
    }
    double heightOf(int row) const { return double(bottom - row) / (bottom - top); }
};

int darkest(const QImage& image, bool rows)
{
    const int lines = rows ? image.height() : image.width();
    const int length = rows ? image.width() : image.height();
    int best = 0;
    int bestCount = -1;
    for (int line = 0; line < lines; ++line) {
        int count = 0;
        for (int i = 0; i < length; ++i)
            count += isDark(rows ? image.pixel(i, line) : image.pixel(line, i)) ? 1 : 0;
        if (count > bestCount)
            std::tie(best, bestCount) = std::pair(line, count);
    }
    return best;
}

Frame frameOf(const QImage& image)
{
    Frame frame{.left = darkest(image, false), .bottom = darkest(image, true)};
    frame.right = frame.left;
    for (int x = frame.left; x < image.width(); ++x)
        if (isDark(image.pixel(x, frame.bottom + 3)))
            frame.right = x;
    frame.top = frame.bottom;
    for (int y = frame.bottom; y >= 0; --y)
        if (isDark(image.pixel(frame.left - 3, y)))
            frame.top = y;
    return frame;
}

int countPixels(const QImage& image, const QRect& where, const std::function<bool(QRgb)>& test)
{
    const QRect inside = where & image.rect();
    int count = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            count += test(image.pixel(x, y)) ? 1 : 0;
    return count;
}

bool anyPixel(const QImage& image, const QRect& where, const std::function<bool(QRgb)>& test)
{
    return countPixels(image, where, test) > 0;
}

// The middle row of the pixels of a colour in a column band; none when there are none.
std::optional<int> rowOf(const QImage& image, const QRect& band, const QColor& colour)
{
    QList<int> rows;
    const QRect inside = band & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (isNear(image.pixel(x, y), colour.rgb()))
                rows.append(y);
    if (rows.isEmpty())
        return std::nullopt;
    return rows.at(rows.size() / 2);
}

// The row inside the plot area most covered by a colour, when some row is covered over a third
// of the area's width: a line across it.
std::optional<int> lineRow(const QImage& image, const Frame& frame, QRgb colour)
{
    std::optional<int> best;
    int bestCount = (frame.right - frame.left) / 3;
    for (int y = frame.top; y <= frame.bottom; ++y) {
        int count = 0;
        for (int x = frame.left; x <= frame.right; ++x)
            count += isNear(image.pixel(x, y), colour) ? 1 : 0;
        if (count > bestCount)
            std::tie(best, bestCount) = std::pair(y, count);
    }
    return best;
}

struct SvgContent {
    QString viewBox;
    QString title;
    int texts = 0;
    int paths = 0;
    QString error;
};

SvgContent svgContentOf(const QString& path)
{
    SvgContent content;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        content.error = file.errorString();
        return content;
    }
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == u"svg"_s)
            content.viewBox = xml.attributes().value(u"viewBox"_s).toString();
        else if (xml.name() == u"title"_s)
            content.title = xml.readElementText();
        content.texts += xml.name() == u"text"_s ? 1 : 0;
        content.paths += xml.name() == u"path"_s ? 1 : 0;
    }
    content.error = xml.errorString();
    return content;
}

// The plot written as the programs write it: to a writer opened on the path.
void writePlot(const LinkTest& test, const QString& path)
{
    FileWriter file(path);
    writeLinkPlot(test, file);
}

// The plot written both ways into a folder: the SVG's path, then the PNG's.
std::pair<QString, QString> writeSvgAndPng(const LinkTest& test, const QTemporaryDir& dir)
{
    const QString svgPath = dir.filePath(u"plot.svg"_s);
    const QString pngPath = dir.filePath(u"plot.png"_s);
    writePlot(test, svgPath);
    writePlot(test, pngPath);
    return {svgPath, pngPath};
}

QString fileMessage(const QString& path, const QString& what, int error)
{
    return QDir::toNativeSeparators(path) + u": "_s + what + u"："_s + systemErrorText(error);
}

} // namespace

class TestLinkPlot : public QObject {
    Q_OBJECT

private slots:
    void formatFromName_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("format");
        QTest::newRow("svg") << u"plot.svg"_s << u"svg"_s;
        QTest::newRow("png in a folder") << u"runs/plot.png"_s << u"png"_s;
        QTest::newRow("capitals") << u"PLOT.SVG"_s << u"svg"_s;
        QTest::newRow("mixed case") << u"plot.Png"_s << u"png"_s;
        QTest::newRow("another picture format") << u"plot.jpg"_s << u"none"_s;
        QTest::newRow("a suffix after it") << u"plot.svg.bak"_s << u"none"_s;
        QTest::newRow("the word without a dot") << u"plotsvg"_s << u"none"_s;
        QTest::newRow("no suffix") << u"plot"_s << u"none"_s;
    }

    void formatFromName()
    {
        QFETCH(QString, path);
        QFETCH(QString, format);
        const std::optional<PlotFormat> found = plotFormatOf(path);
        const QString name = !found ? u"none"_s : *found == PlotFormat::Svg ? u"svg"_s : u"png"_s;
        QCOMPARE(name, format);
    }

    // Each packet's fate gives its own mark, the legend counts each kind as the summary counts it,
    // and the title gives the summary's loss rate: damaged packets are not lost, yet not through.
    void marksLegendAndTitleSayWhatTheSummarySays_data()
    {
        QTest::addColumn<QString>("aToB");
        QTest::addColumn<QString>("bToA");
        QTest::addColumn<int>("ending");
        QTest::addColumn<QStringList>("marks");
        QTest::addColumn<QStringList>("legend");
        QTest::addColumn<QString>("title");
        const auto finished = int(Ending::Finished);
        QTest::newRow("clean") << u".........."_s << QString() << finished
                               << QStringList{u".........."_s} << QStringList{u"A→B 收到 10"_s}
                               << u"A→B：发送 10，收到 10，丢包率 0.0%"_s;
        const QString sevenDamaged = u"...c.....c.....c.....c.....c.....c.....c.........."_s;
        QTest::newRow("damaged, none lost")
            << sevenDamaged << QString() << finished << QStringList{sevenDamaged}
            << QStringList{u"A→B 收到 43"_s, u"损坏 7"_s}
            << u"A→B：发送 50，收到 43，丢包率 14.0%"_s;
        QTest::newRow("lost, duplicated, reordered")
            << u"...x.d..l..........."_s << QString() << finished
            << QStringList{u"...x.d..r..........."_s}
            << QStringList{u"A→B 收到 19"_s, u"丢失 1"_s, u"重复 1"_s, u"乱序 1"_s}
            << u"A→B：发送 20，收到 19，丢包率 5.0%"_s;
        QTest::newRow("three times is two duplicates")
            << u"..t.."_s << QString() << finished << QStringList{u"..d.."_s}
            << QStringList{u"A→B 收到 5"_s, u"重复 2"_s} << u"A→B：发送 5，收到 5，丢包率 0.0%"_s;
        QTest::newRow("both ways, each its own row")
            << u"....."_s << u".x..c"_s << finished << QStringList{u"....."_s, u".x..c"_s}
            << QStringList{u"A→B 收到 5"_s, u"B→A 收到 3"_s, u"丢失 1"_s, u"损坏 1"_s}
            << u"A→B：发送 5，收到 5，丢包率 0.0%    B→A：发送 5，收到 3，丢包率 40.0%"_s;
        QTest::newRow("stopped: the last one in flight, not lost")
            << u"..h.h"_s << QString() << int(Ending::Stopped) << QStringList{u"..x.f"_s}
            << QStringList{u"A→B 收到 3"_s, u"丢失 1"_s, u"在途 1"_s}
            << u"A→B：发送 5，收到 3，丢包率 25.0%"_s;
        // Live: the packets not yet due are under way; the loss so far is of those due.
        QTest::newRow("running: the last ones under way")
            << u".x.hh"_s << QString() << int(Ending::Running) << QStringList{u".x.ff"_s}
            << QStringList{u"A→B 收到 2"_s, u"丢失 1"_s, u"在途 2"_s}
            << u"A→B：发送 5，收到 2，丢包率 33.3%"_s;
    }

    void marksLegendAndTitleSayWhatTheSummarySays()
    {
        QFETCH(QString, aToB);
        QFETCH(QString, bToA);
        QFETCH(int, ending);
        const ScriptedRun run(script(aToB), script(bToA), 100, Ending(ending));
        const LinkPlotModel model = linkPlotModel(run.test(), run.now());
        QStringList marks;
        for (const PlotSeries& series : model.series)
            marks.append(markLetters(series));
        QTEST(marks, "marks");
        QStringList legend;
        for (const PlotLegendEntry& entry : model.legend)
            legend.append(entry.text);
        QTEST(legend, "legend");
        QTEST(model.title(), "title");
    }

    // Live, a slow link's packets are late, not lost: a packet counts as due only once it is
    // well past the latency seen, here 3 s, longer than the test's grace.
    void liveLossAllowsForTheLatencySeen()
    {
        QList<Trip> trips(30, Trip{.fate = 'h'});
        trips[0] = Trip{.latencyMs = 3000};
        const ScriptedRun run(trips, {}, 100, Ending::Running);
        QVERIFY(run.now() - run.test().startedUs() > run.test().graceUs());
        const LinkPlotModel model = linkPlotModel(run.test(), run.now());
        const PlotSeries& series = model.series.first();
        QCOMPARE(markLetters(series), u"."_s + QString(29, u'f'));
        QCOMPARE(series.lossPercent, std::optional(0.0));
        QCOMPARE(series.heading, u"A→B：发送 30，收到 1，丢包率 0.0%"_s);
    }

    // The median is labelled as the summary gives it: one decimal, a whole number too.
    void medianLabelRoundsAsTheSummary_data()
    {
        QTest::addColumn<double>("latencyMs");
        QTest::addColumn<QString>("label");
        QTest::newRow("whole") << 40.0 << u"中位数 40.0 毫秒"_s;
        QTest::newRow("rounded down") << 40.04 << u"中位数 40.0 毫秒"_s;
        QTest::newRow("rounded up") << 40.26 << u"中位数 40.3 毫秒"_s;
    }

    void medianLabelRoundsAsTheSummary()
    {
        QFETCH(double, latencyMs);
        const ScriptedRun run(steady(latencyMs, 3), {});
        QTEST(linkPlotModel(run.test()).series.first().medianLabel, "label");
    }

    void drawsEveryPacketWhereItBelongs_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QList<Trip>>("aToB");
        QTest::addColumn<QList<Trip>>("bToA");
        QTest::addColumn<int>("intervalMs");
        // Where the axes should end: the time axis at the last packet sent, the latency axis at
        // the next round step past the slowest packet; the data is chosen so that both are round.
        QTest::addColumn<double>("timeEnd");
        QTest::addColumn<double>("latencyEnd");
        const QList<Trip> steadyRun = steady(40, 21); // the last one sent at 2 s
        for (const QString& suffix : {u"png"_s, u"svg"_s}) {
            const QByteArray format = suffix.toLatin1();
            QTest::addRow("%s, one way, a loss and a slow packet", format.constData())
                << suffix << with(with(steadyRun, 5, kLost), 10, {.latencyMs = 400})
                << QList<Trip>() << 100 << 2.0 << 500.0;
            QTest::addRow("%s, both ways", format.constData())
                << suffix << with(steady(40, 13), 3, kLost)
                << with(with(steady(80, 13), 6, {.latencyMs = 400}), 12, kLost) << 40 << 1.0
                << 500.0;
            QTest::addRow("%s, every fate both ways", format.constData())
                << suffix
                << with(with(with(steady(40, 10), 2, kLost), 5, {.fate = 'c'}), 7, {.fate = 'd'})
                << with(with(with(steady(80, 10), 3, {.latencyMs = 80, .fate = 'l'}), 6, kLost), 8,
                        {.fate = 'c'})
                << 50 << 1.0 << 100.0;
            QTest::addRow("%s, nothing arrived", format.constData())
                << suffix << QList<Trip>(21, kLost) << QList<Trip>() << 100 << 2.0 << 10.0;
            QTest::addRow("%s, one packet", format.constData())
                << suffix << steady(40, 1) << QList<Trip>() << 100 << 1.0 << 50.0;
            QTest::addRow("%s, a thousand times slower once", format.constData())
                << suffix << with(steadyRun, 20, {.latencyMs = 40'000}) << QList<Trip>() << 100
                << 2.0 << 50'000.0;
        }
    }

    // Each packet that arrived is a dot of its direction's colour at its send time and latency,
    // ringed in its mark's colour when it came out of order or again; each one that did not is
    // its mark's colour on its direction's row under the time axis, A→B's above B→A's; each median
    // is a line across at its height.
    void drawsEveryPacketWhereItBelongs()
    {
        QFETCH(QString, suffix);
        QFETCH(QList<Trip>, aToB);
        QFETCH(QList<Trip>, bToA);
        QFETCH(int, intervalMs);
        QFETCH(double, timeEnd);
        QFETCH(double, latencyEnd);
        const ScriptedRun run(aToB, bToA, intervalMs);
        const LinkTest& test = run.test();
        QTemporaryDir dir;
        const QString path = dir.filePath(u"plot."_s + suffix);
        writePlot(test, path);
        const QImage image = drawnImage(path);
        QCOMPARE(image.size(), QSize(1000, 600));
        const Frame frame = frameOf(image);
        QVERIFY(frame.right - frame.left > 500 && frame.bottom - frame.top > 300);
        // The title above the plot is written.
        QVERIFY(anyPixel(image, QRect(0, 0, image.width(), frame.top - 30), isDark));

        const LinkPlotModel model = linkPlotModel(test);
        std::optional<int> rowAbove;
        for (const PlotSeries& series : model.series) {
            const QColor colour = directionColour(series.direction);
            std::optional<int> row;
            for (qsizetype i = 0; i < series.packets.size(); ++i) {
                const PlotPacket& packet = series.packets.at(i);
                const QPoint at =
                    frame.at(packet.sentS, packet.latencyMs.value_or(0), timeEnd, latencyEnd);
                const QString what = u"packet %1 of %2"_s.arg(i).arg(series.name);
                if (!packet.latencyMs) {
                    // Under the axis, between its tick marks and the time labels.
                    const QRect band(at.x() - 3, frame.bottom + 6, 7, 40);
                    const std::optional<int> found = rowOf(image, band, markColour(packet.mark));
                    QVERIFY2(found, qPrintable(u"no mark for "_s + what));
                    QVERIFY2(!row || qAbs(*found - *row) <= 2,
                             qPrintable(u"off its row: "_s + what));
                    row = row.value_or(*found);
                    continue;
                }
                QVERIFY2(isNear(image.pixel(at), colour.rgb()),
                         qPrintable(u"no dot for "_s + what));
                if (packet.mark != PlotMark::Arrived)
                    QVERIFY2(anyPixel(image, QRect(at - QPoint(8, 8), QSize(17, 17)),
                                      near(markColour(packet.mark))),
                             qPrintable(u"no ring for "_s + what));
            }
            if (row && rowAbove)
                QVERIFY(*row > *rowAbove + 8); // a row of its own, under the one before
            rowAbove = row ? row : rowAbove;
            if (series.medianMs) {
                const std::optional<int> line = lineRow(image, frame, colour.rgb());
                QVERIFY(line);
                QVERIFY2(qAbs(frame.heightOf(*line) - *series.medianMs / latencyEnd) < 0.01,
                         qPrintable(u"median at %1"_s.arg(frame.heightOf(*line))));
            }
        }
        // A mark in the picture is a packet of that fate: none in the area when none arrived.
        const QRect aboveAxis(QPoint(frame.left + 2, frame.top),
                              QPoint(frame.right, frame.bottom - 2));
        if (model.largestMs == 0)
            for (const LinkDirection direction : {LinkDirection::AToB, LinkDirection::BToA})
                QVERIFY(!anyPixel(image, aboveAxis, near(directionColour(direction))));
    }

    // Every mark has a colour of its own, apart from both directions' and each other's: with the
    // shapes, a reader tells them apart at a glance.
    void marksHaveColoursOfTheirOwn()
    {
        QList<QColor> colours{directionColour(LinkDirection::AToB),
                              directionColour(LinkDirection::BToA)};
        for (const PlotMark mark : {PlotMark::Reordered, PlotMark::Duplicated, PlotMark::Lost,
                                    PlotMark::Corrupted, PlotMark::InFlight})
            colours.append(markColour(mark));
        for (qsizetype i = 0; i < colours.size(); ++i)
            for (qsizetype j = i + 1; j < colours.size(); ++j)
                QVERIFY2(!isNear(colours.at(i).rgb(), colours.at(j).rgb()),
                         qPrintable(u"%1 and %2"_s.arg(i).arg(j)));
    }

    // The SVG holds no text to be set in a font: its words are glyph outlines, which draw the same
    // on a machine without the font (this test runs again without any). Its title is the plot's.
    void svgWritesItsWordsAsOutlines()
    {
        const ScriptedRun run(with(steady(40, 20), 3, kLost), {});
        QTemporaryDir dir;
        const auto [svgPath, pngPath] = writeSvgAndPng(run.test(), dir);
        const SvgContent svg = svgContentOf(svgPath);
        QCOMPARE(svg.error, QString());
        QCOMPARE(svg.viewBox, u"0 0 1000 600"_s);
        QCOMPARE(svg.title, u"A→B：发送 20，收到 19，丢包率 5.0%"_s);
        QCOMPARE(svg.texts, 0);
        QVERIFY(svg.paths >= 10); // the title, the legend, the axes' words and numbers
        // The title drawn from the SVG is the one the PNG shows, glyph for glyph.
        const QImage fromSvg = drawnImage(svgPath);
        const QImage fromPng = drawnImage(pngPath);
        const QRect titleBand(0, 0, 1000, 40);
        const int inPng = countPixels(fromPng, titleBand, isDark);
        QVERIFY(inPng > 200);
        QVERIFY2(
            qAbs(countPixels(fromSvg, titleBand, isDark) - inPng) < inPng / 10,
            qPrintable(u"%1 against %2"_s.arg(countPixels(fromSvg, titleBand, isDark)).arg(inPng)));
    }

    // The SVG, as a renderer draws it, is the PNG: every mark, line and word in its place and
    // colour, the latency's title turned upright with them.
    void svgDrawsWhatThePngDraws_data()
    {
        QTest::addColumn<QString>("aToB");
        QTest::addColumn<QString>("bToA");
        QTest::newRow("every fate both ways") << u"..x.c.d.l..t.."_s << u".....x...c.h.."_s;
        QTest::newRow("one way, nothing lost") << u".........."_s << QString();
    }

    void svgDrawsWhatThePngDraws()
    {
        QFETCH(QString, aToB);
        QFETCH(QString, bToA);
        const ScriptedRun run(script(aToB), script(bToA));
        QTemporaryDir dir;
        const auto [svgPath, pngPath] = writeSvgAndPng(run.test(), dir);
        const QImage fromSvg = drawnImage(svgPath);
        const QImage fromPng = drawnImage(pngPath);
        QCOMPARE(fromSvg.size(), fromPng.size());
        // Anti-aliased edges may differ by a shade; a misplaced or miscoloured shape by far more.
        const QRgb white = qRgb(255, 255, 255);
        int painted = 0;
        QRect differing;
        int differingCount = 0;
        for (int y = 0; y < fromPng.height(); ++y)
            for (int x = 0; x < fromPng.width(); ++x) {
                const QRgb svgPixel = fromSvg.pixel(x, y);
                const QRgb pngPixel = fromPng.pixel(x, y);
                painted += svgPixel != white || pngPixel != white ? 1 : 0;
                if (!isNear(svgPixel, pngPixel)) {
                    ++differingCount;
                    differing |= QRect(x, y, 1, 1);
                }
            }
        QVERIFY(painted > 10'000);
        QVERIFY2(
            differingCount <= painted / 1000,
            qPrintable(u"%1 of %2 pixels differ, within (%3, %4) to (%5, %6)"_s.arg(differingCount)
                           .arg(painted)
                           .arg(differing.left())
                           .arg(differing.top())
                           .arg(differing.right())
                           .arg(differing.bottom())));
    }

    // The painter keeps to the rectangle it is given, whatever its size: a window's plot shares
    // its window with other controls.
    void paintsInsideItsRectangle_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("a file's") << QSize(1000, 600);
        QTest::newRow("a window's") << QSize(560, 330);
        QTest::newRow("too small for axes") << QSize(180, 90);
    }

    void paintsInsideItsRectangle()
    {
        QFETCH(QSize, size);
        const ScriptedRun run(script(u"..x.c.d.l.."_s), script(u".....x....."_s));
        const QColor outside(0, 255, 0);
        QImage image(size + QSize(40, 40), QImage::Format_RGB32);
        image.fill(outside);
        const QRect rect(QPoint(20, 20), size);
        {
            QPainter painter(&image);
            paintLinkPlot(painter, rect, linkPlotModel(run.test()));
        }
        const auto notOutside = [&](QRgb pixel) { return pixel != outside.rgb(); };
        QCOMPARE(countPixels(image, image.rect(), notOutside),
                 countPixels(image, rect, notOutside));
        QVERIFY(anyPixel(image, rect, isDark));
    }

    // A row's name is written whole beside its row, however long it is in the operator's
    // language, and keeps as far from the picture's edge as the latency's title.
    void rowNamesFitBesideTheirRows_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("A→B") << u"A→B"_s;
        QTest::newRow("round trip") << u"往返"_s;
        QTest::newRow("round trip in English") << u"Round trip"_s;
        QTest::newRow("longer still") << u"Round trip, looped back"_s;
    }

    void rowNamesFitBesideTheirRows()
    {
        QFETCH(QString, name);
        const ScriptedRun run(script(u"..x.."_s), {});
        LinkPlotModel model = linkPlotModel(run.test());
        model.series.first().name = name;
        QImage image(1000, 600, QImage::Format_RGB32);
        {
            QPainter painter(&image);
            paintLinkPlot(painter, image.rect(), model);
        }
        const Frame frame = frameOf(image);
        const auto inked = [](QRgb pixel) { return qMin(qRed(pixel), qBlue(pixel)) < 200; };
        // The columns with ink in a band: its first and last.
        const auto inkSpan = [&](const QRect& band) -> std::optional<std::pair<int, int>> {
            std::optional<std::pair<int, int>> span;
            for (int x = band.left(); x <= band.right(); ++x)
                if (anyPixel(image, QRect(x, band.top(), 1, band.height()), inked))
                    span = std::pair(span ? span->first : x, x);
            return span;
        };
        // Left of the axis' tick marks at the height of the row under the axis; the latency's
        // title, written upwards, left of its tick labels.
        const auto rowName = inkSpan(QRect(0, frame.bottom + 6, frame.left - 6, 16));
        const auto latencyTitle = inkSpan(QRect(0, frame.top, 40, frame.bottom - frame.top));
        QVERIFY(rowName && latencyTitle);
        QVERIFY2(rowName->first >= latencyTitle->first,
                 qPrintable(
                     u"from %1, the title from %2"_s.arg(rowName->first).arg(latencyTitle->first)));
        const double width = QFontMetricsF(plotFont(kLabelPixels)).horizontalAdvance(name);
        QVERIFY2(
            rowName->second - rowName->first + 1 > width - 4,
            qPrintable(u"%1 pixels of %2"_s.arg(rowName->second - rowName->first + 1).arg(width)));
        QVERIFY(rowName->second < frame.left - 4);
    }

    void unwritableFileFailsAndLeavesNothing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("folderInItsPlace");
        QTest::addColumn<int>("error");
        QTest::newRow("no such folder") << u"missing/plot.png"_s << false << ENOENT;
        QTest::newRow("a folder of that name") << u"plot.svg"_s << true << EISDIR;
    }

    void unwritableFileFailsAndLeavesNothing()
    {
        QFETCH(QString, name);
        QFETCH(bool, folderInItsPlace);
        QFETCH(int, error);
        const ScriptedRun run(script(u".x"_s), {});
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        if (folderInItsPlace)
            QVERIFY(QDir(dir.path()).mkdir(name));
        try {
            writePlot(run.test(), path);
            QFAIL("written");
        } catch (const WorkflowError& failure) {
            QCOMPARE(failure.kind(), FailureKind::File);
            QCOMPARE(failure.message(), fileMessage(path, u"无法写入"_s, error));
        }
        const QStringList left =
            QDir(dir.path())
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        QCOMPARE(left, folderInItsPlace ? QStringList{name} : QStringList());
    }
};

QTEST_MAIN(TestLinkPlot)
#include "tst_link_plot.moc"
