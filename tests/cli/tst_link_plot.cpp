// The link test's plot, checked where it shows: in the pixels of the written PNG, or of the SVG
// as a renderer draws it. ctest runs it a second time without a single system font, where only
// the font the program carries can draw its texts.
#include "cli/LinkPlot.h"
#include "common/SystemError.h"
#include "common/WorkflowError.h"

#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

constexpr int kLost = -1;
constexpr qint64 kStartUs = 5'000'000;

// A line that keeps what it is given until the test delivers it.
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

LinkTestPlan planFor(qsizetype count, bool bothWays, int intervalMs)
{
    return {.count = int(count), .intervalMs = intervalMs, .bothWays = bothWays, .test = 7};
}

// A finished link test whose packets took the given latencies in milliseconds (kLost: never
// arrived); both ways when there are latencies from B.
class FinishedTest {
public:
    FinishedTest(const QList<int>& aToB, const QList<int>& bToA, int intervalMs)
        : m_test(planFor(aToB.size(), !bToA.isEmpty(), intervalMs), m_a, &m_b)
    {
        qint64 now = kStartUs;
        m_test.start(now);
        while (!m_test.finished()) {
            deliver(m_a, LinkSide::B, aToB, m_fromA, now);
            deliver(m_b, LinkSide::A, bToA, m_fromB, now);
            now = m_test.dueUs();
            m_test.tick(now);
        }
    }

    const LinkTest& test() const { return m_test; }

private:
    void deliver(HeldLine& from, LinkSide to, const QList<int>& latencies, qsizetype& count,
                 qint64 sentUs)
    {
        for (const QByteArray& packet : from.takeSent())
            if (const int latency = latencies.at(count++); latency != kLost)
                m_test.received(to, packet, sentUs + qint64(latency) * 1000);
    }

    HeldLine m_a;
    HeldLine m_b;
    LinkTest m_test;
    qsizetype m_fromA = 0;
    qsizetype m_fromB = 0;
};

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

bool isRed(QRgb pixel)
{
    return qRed(pixel) > 170 && qGreen(pixel) < 90 && qBlue(pixel) < 90;
}

bool isColourful(QRgb pixel)
{
    const int highest = std::max({qRed(pixel), qGreen(pixel), qBlue(pixel)});
    const int lowest = std::min({qRed(pixel), qGreen(pixel), qBlue(pixel)});
    return highest - lowest > 80 && !isRed(pixel);
}

bool isNear(QRgb pixel, QRgb colour)
{
    return qAbs(qRed(pixel) - qRed(colour)) < 30 && qAbs(qGreen(pixel) - qGreen(colour)) < 30 &&
           qAbs(qBlue(pixel) - qBlue(colour)) < 30;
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

bool anyPixel(const QImage& image, const QRect& where, const std::function<bool(QRgb)>& test)
{
    const QRect inside = where & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (test(image.pixel(x, y)))
                return true;
    return false;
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

// The characters of `text` no font falls back on from `font` can draw.
QString undrawable(const QString& text, const QFont& font)
{
    const QFontMetricsF metrics(font);
    QString missing;
    for (const char32_t character : text.toUcs4())
        if (!QChar::isSpace(character) && !metrics.inFontUcs4(character))
            missing += QString::fromUcs4(&character, 1);
    return missing;
}

struct SvgText {
    QString text;
    QString family;
};

struct SvgContent {
    QString viewBox;
    QString title;
    QList<SvgText> texts;
    QString error;
};

// Reads the SVG as XML; a text's font family is the one its nearest element names.
SvgContent svgContentOf(const QString& path)
{
    SvgContent content;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        content.error = file.errorString();
        return content;
    }
    QXmlStreamReader xml(&file);
    QStringList families{QString()};
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement())
            families.removeLast();
        if (!xml.isStartElement())
            continue;
        const QXmlStreamAttributes attributes = xml.attributes();
        families.append(attributes.hasAttribute(u"font-family"_s)
                            ? attributes.value(u"font-family"_s).toString()
                            : families.last());
        if (xml.name() == u"svg"_s)
            content.viewBox = attributes.value(u"viewBox"_s).toString();
        else if (xml.name() == u"title"_s)
            content.title = xml.readElementText();
        else if (xml.name() == u"text"_s)
            content.texts.append({xml.readElementText(), families.last()});
        // readElementText() ends on the element's end, which the loop does not see.
        if (xml.isEndElement())
            families.removeLast();
    }
    content.error = xml.errorString();
    return content;
}

QList<int> repeated(int latency, int count)
{
    return QList<int>(count, latency);
}

QList<int> with(QList<int> latencies, qsizetype index, int latency)
{
    latencies[index] = latency;
    return latencies;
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

    void drawsEveryPacketWhereItBelongs_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QList<int>>("aToB");
        QTest::addColumn<QList<int>>("bToA");
        QTest::addColumn<int>("intervalMs");
        // Where the axes should end: the time axis at the last packet sent, the latency axis at
        // the next round step past the slowest packet; the data is chosen so that both are round.
        QTest::addColumn<double>("timeEnd");
        QTest::addColumn<double>("latencyEnd");
        const QList<int> steady = repeated(40, 21); // the last one sent at 2 s
        for (const QString& suffix : {u"png"_s, u"svg"_s}) {
            const QByteArray format = suffix.toLatin1();
            QTest::addRow("%s, one way, a loss and a slow packet", format.constData())
                << suffix << with(with(steady, 5, kLost), 10, 400) << QList<int>() << 100 << 2.0
                << 500.0;
            QTest::addRow("%s, both ways", format.constData())
                << suffix << with(repeated(40, 13), 3, kLost)
                << with(with(repeated(80, 13), 6, 400), 12, kLost) << 40 << 1.0 << 500.0;
            QTest::addRow("%s, nothing arrived", format.constData())
                << suffix << repeated(kLost, 21) << QList<int>() << 100 << 2.0 << 10.0;
            QTest::addRow("%s, one packet", format.constData())
                << suffix << QList<int>{40} << QList<int>() << 100 << 1.0 << 50.0;
            QTest::addRow("%s, a thousand times slower once", format.constData())
                << suffix << with(steady, 20, 40'000) << QList<int>() << 100 << 2.0 << 50'000.0;
        }
    }

    // Each packet that arrived is a dot of its direction's colour at its send time and latency,
    // each one lost a red mark on the time axis, each median a line across at its height.
    void drawsEveryPacketWhereItBelongs()
    {
        QFETCH(QString, suffix);
        QFETCH(QList<int>, aToB);
        QFETCH(QList<int>, bToA);
        QFETCH(int, intervalMs);
        QFETCH(double, timeEnd);
        QFETCH(double, latencyEnd);
        const FinishedTest run(aToB, bToA, intervalMs);
        const LinkTest& test = run.test();
        QTemporaryDir dir;
        const QString path = dir.filePath(u"plot."_s + suffix);
        writeLinkPlot(test, path);
        const QImage image = drawnImage(path);
        QCOMPARE(image.size(), QSize(1000, 600));
        const Frame frame = frameOf(image);
        QVERIFY(frame.right - frame.left > 500 && frame.bottom - frame.top > 300);
        // The title above the plot is written.
        QVERIFY(anyPixel(image, QRect(0, 0, image.width(), frame.top - 30), isDark));

        std::optional<QRgb> firstColour;
        bool anyLost = false;
        bool anyArrived = false;
        for (const LinkDirection direction : test.directions()) {
            const QList<PacketTrip>& trips = test.tally(direction).trips();
            std::optional<QRgb> colour;
            for (const PacketTrip& trip : trips) {
                const double sentS = double(trip.sentUs - test.startedUs()) / 1e6;
                const std::optional<double> latency = trip.latencyMs();
                const QPoint at = frame.at(sentS, latency.value_or(0), timeEnd, latencyEnd);
                if (!latency) {
                    anyLost = true;
                    QVERIFY2(anyPixel(image, QRect(at - QPoint(4, 4), QSize(9, 9)), isRed),
                             qPrintable(u"no mark for lost packet %1"_s.arg(trip.sequence)));
                    continue;
                }
                anyArrived = true;
                colour = colour.value_or(image.pixel(at));
                QVERIFY2(isColourful(*colour) && isNear(image.pixel(at), *colour),
                         qPrintable(u"no dot for packet %1"_s.arg(trip.sequence)));
            }
            if (colour && firstColour)
                QVERIFY(!isNear(*colour, *firstColour)); // the directions told apart
            firstColour = firstColour ? firstColour : colour;
            if (const auto latency = test.tally(direction).figures().latency) {
                const std::optional<int> row = lineRow(image, frame, *colour);
                QVERIFY(row);
                QVERIFY2(qAbs(frame.heightOf(*row) - latency->p50 / latencyEnd) < 0.01,
                         qPrintable(u"median at %1"_s.arg(frame.heightOf(*row))));
            }
        }
        if (!anyLost)
            QVERIFY(!anyPixel(image, image.rect(), isRed));
        // Above the lost marks, whose edges blend into colours of their own.
        const QRect aboveMarks(QPoint(frame.left, frame.top),
                               QPoint(frame.right, frame.bottom - 8));
        if (!anyArrived)
            QVERIFY(!anyPixel(image, aboveMarks, isColourful));
    }

    // The SVG is XML a renderer takes, sized and titled, whose texts name a font that has each of
    // their characters.
    void svgCarriesItsTextsInItsOwnFont()
    {
        const FinishedTest run(with(repeated(40, 20), 3, kLost), {}, 100);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"plot.svg"_s);
        writeLinkPlot(run.test(), path);
        const SvgContent svg = svgContentOf(path);
        QCOMPARE(svg.error, QString());
        QCOMPARE(svg.viewBox, u"0 0 1000 600"_s);
        QCOMPARE(svg.title, u"A→B：20 个包，丢失 5%"_s);
        // A line of text may be written in pieces: they are compared without their spaces.
        QString allText;
        for (const SvgText& text : svg.texts) {
            allText += text.text;
            const QString family = text.family.section(u',', 0, 0);
            const QFont font(family);
            QCOMPARE(QFontInfo(font).family(), family);
            const QString missing = undrawable(text.text, font);
            QVERIFY2(missing.isEmpty(), qPrintable(text.text + u" lacks "_s + missing));
        }
        allText.remove(u' ');
        for (QString shown : {svg.title, u"时间（秒）"_s, u"延迟（毫秒）"_s, u"丢失"_s,
                              u"中位数 40 毫秒"_s, u"1.5"_s})
            QVERIFY2(allText.contains(shown.remove(u' ')),
                     qPrintable(shown + u" not in "_s + allText));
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
        const FinishedTest run({40, kLost}, {}, 100);
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        if (folderInItsPlace)
            QVERIFY(QDir(dir.path()).mkdir(name));
        try {
            writeLinkPlot(run.test(), path);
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
