// The SVG writer, judged by a reader apart from it: what Qt's SVG renderer draws from the document
// must be what Qt's raster engine draws from the same painter calls, pixel for pixel but for the
// edges' anti-aliasing.
#include "linktest/plot/PlotLayout.h"
#include "linktest/plot/SvgPaintDevice.h"
#include "linktest/plot/SvgSyntax.h"

#include <QImage>
#include <QLinearGradient>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QTest>
#include <QXmlStreamReader>

#include <cmath>
#include <functional>
#include <limits>

using namespace Qt::StringLiterals;

using Scene = std::function<void(QPainter&)>;
// Scene travels through QTest's data table, and both addColumn and QFETCH need its type known to
// Qt's meta-type system.
Q_DECLARE_METATYPE(Scene)

namespace {

// The raster picture is made at this size, while the SVG's picture takes its size from the
// document itself. documentIsStandalone spells out 200 and 160 as text, so a change here has to be
// made there as well.
constexpr QSize kSize{200, 160};

// The painter is ended by hand before the document is read. Left to its destructor it would end
// only after the return value had been made, with the painting still open.
QByteArray svgOf(const Scene& scene, const QString& title = {})
{
    SvgPaintDevice drawing(kSize, title);
    QPainter painter(&drawing);
    painter.setRenderHint(QPainter::Antialiasing);
    scene(painter);
    painter.end();
    return drawing.document();
}

QImage rasterOf(const Scene& scene)
{
    QImage image(kSize, QImage::Format_RGB32);
    // A new QImage holds whatever its memory held, so it needs a ground; white is also what
    // differenceOf takes for unpainted.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    scene(painter);
    return image;
}

QImage renderedSvg(const QByteArray& svg)
{
    QSvgRenderer renderer(svg);
    // The null image given for an unreadable document has no size, so the caller's size comparison
    // fails before a pixel is read.
    if (!renderer.isValid())
        return {};
    // The size comes from the document, not from kSize, so that a wrong width or height in the SVG
    // shows in the test.
    QImage image(renderer.defaultSize(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    renderer.render(&painter);
    return image;
}

// Each channel is judged by itself: greys of 100 and 148 count as the same, 100 and 149 as
// different. One channel past the tolerance is enough.
bool differs(QRgb a, QRgb b)
{
    constexpr int kTolerance = 48;
    return qAbs(qRed(a) - qRed(b)) > kTolerance || qAbs(qGreen(a) - qGreen(b)) > kTolerance ||
           qAbs(qBlue(a) - qBlue(b)) > kTolerance;
}

// The pixels where the two pictures differ by more than an edge's shade, and those either one
// paints at all.
struct Difference {
    int differing = 0;
    int painted = 0;
};

// Walks the width and height of a and reads b at the same places, so the two must be of one size;
// the caller compares the sizes first.
Difference differenceOf(const QImage& a, const QImage& b)
{
    Difference difference;
    // Format_RGB32 pixels read back as opaque, so an untouched one equals this value exactly,
    // alpha included.
    const QRgb white = qRgb(255, 255, 255);
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            difference.differing += differs(a.pixel(x, y), b.pixel(x, y)) ? 1 : 0;
            difference.painted += a.pixel(x, y) != white || b.pixel(x, y) != white ? 1 : 0;
        }
    return difference;
}

// The point is the left end of the text's baseline, as for drawText, not a corner of its box.
QPainterPath textPath(const QString& text, QPointF at)
{
    QPainterPath path;
    path.addText(at, plotFont(26, true), text);
    return path;
}

// Starts at the top (-90 degrees, y growing downwards) and steps 144 degrees, two fifths of a
// turn, so the sides cross each other. The pentagon in the middle is wound round twice: an
// odd-even fill leaves it empty, a winding fill paints it. A plain pentagon could not tell the two
// rules apart.
QPolygonF star(QPointF centre, double radius)
{
    QPolygonF points;
    for (int i = 0; i < 5; ++i) {
        const double angle = -M_PI / 2 + i * 4 * M_PI / 5;
        points.append(centre + radius * QPointF(std::cos(angle), std::sin(angle)));
    }
    return points;
}

} // namespace

class TestSvgPaintDevice : public QObject {
    Q_OBJECT

private slots:
    // Each row's scene is called twice, once on the SVG device and once on an image, so it must
    // make the same calls each time and keep no state between them.
    void drawsWhatTheRasterDraws_data()
    {
        QTest::addColumn<Scene>("scene");
        // The rectangles share the area from (70, 60) to (130, 100), where the colour depends on
        // both alphas and on the order of painting.
        QTest::newRow("translucent fills over each other") << Scene([](QPainter& p) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(200, 30, 30, 120));
            p.drawRect(QRectF(20, 20, 110, 80));
            p.setBrush(QColor(20, 40, 220, 160));
            p.drawRect(QRectF(70, 60, 110, 80));
        });
        // An SVG shape that says nothing of its fill is filled black, so a missing brush has to be
        // written out; otherwise the insides come out black here.
        QTest::newRow("outlines without a brush stay open") << Scene([](QPainter& p) {
            p.setPen(QPen(QColor(20, 20, 20), 3));
            p.setBrush(Qt::NoBrush);
            p.drawRect(QRectF(15, 15, 80, 60));
            p.drawEllipse(QPointF(140, 100), 40, 30);
            // Joined where it began, not capped twice.
            p.setPen(QPen(QColor(20, 20, 20), 10, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
            p.drawPolygon(QPolygonF{{20, 150}, {60, 100}, {100, 150}});
        });
        // Half of the 14-wide pen lies inside the outline, where the yellow must show through it.
        // The stroke therefore has to go over the fill, with an alpha of its own.
        QTest::newRow("a translucent pen over a fill") << Scene([](QPainter& p) {
            p.setPen(QPen(QColor(0, 140, 0, 110), 14, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.setBrush(QColor(230, 200, 0));
            p.drawPolygon(QPolygonF{{30, 30}, {170, 50}, {100, 130}});
        });
        // The flat line is exactly 120 long; the square and the round cap each add half the pen's
        // width, 5, at both ends.
        QTest::newRow("caps") << Scene([](QPainter& p) {
            int y = 30;
            for (const Qt::PenCapStyle cap : {Qt::FlatCap, Qt::SquareCap, Qt::RoundCap}) {
                p.setPen(QPen(Qt::black, 10, Qt::SolidLine, cap));
                p.drawLine(QPointF(40, y), QPointF(160, y));
                y += 40;
            }
        });
        // A miter past its limit is bevelled, as SVG does; Qt::MiterJoin would cut it off square,
        // which SVG cannot say.
        QTest::newRow("joins, a miter past its limit bevelled") << Scene([](QPainter& p) {
            // The upper corners are right angles, whose miter is 1/sin 45° = 1.41 pen widths long,
            // within QPen's default limit of 2. The lower ones close to about 40 degrees, giving
            // 1/sin 19.8° = 2.95 widths, so the miter there turns into a bevel.
            int x = 20;
            for (const Qt::PenJoinStyle join : {Qt::SvgMiterJoin, Qt::BevelJoin, Qt::RoundJoin}) {
                p.setPen(QPen(Qt::black, 9, Qt::SolidLine, Qt::FlatCap, join));
                p.drawPolyline(QPolygonF{{x + 0.0, 70}, {x + 25.0, 45}, {x + 0.0, 20}});
                p.drawPolyline(QPolygonF{{x + 0.0, 150}, {x + 25.0, 141}, {x + 0.0, 132}});
                x += 60;
            }
        });
        // QPen counts dashes in pen widths and SVG in user units. The custom pattern 6, 2, 1, 2 at
        // width 4 is thus 24, 8, 4, 8 long, and its offset of 3 is 12. The last pen has width 0
        // but is drawn one pixel wide, so its dashes cannot be found by multiplying with its
        // width.
        QTest::newRow("dashes count in pen widths") << Scene([](QPainter& p) {
            p.setPen(QPen(QColor(200, 0, 0), 3, Qt::DashLine, Qt::FlatCap));
            p.drawLine(QPointF(10, 30), QPointF(190, 30));
            p.setPen(QPen(QColor(0, 0, 200), 5, Qt::DotLine, Qt::SquareCap));
            p.drawLine(QPointF(10, 70), QPointF(190, 70));
            QPen custom(QColor(0, 120, 0), 4, Qt::CustomDashLine, Qt::FlatCap);
            custom.setDashPattern({6, 2, 1, 2});
            custom.setDashOffset(3);
            p.setPen(custom);
            p.drawLine(QPointF(10, 110), QPointF(190, 110));
            p.setPen(QPen(Qt::black, 0, Qt::DashLine));
            p.drawLine(QPointF(10, 140), QPointF(190, 140));
        });
        QTest::newRow("odd-even and winding fills") << Scene([](QPainter& p) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(120, 0, 160));
            p.drawPolygon(star({50, 80}, 45), Qt::OddEvenFill);
            p.drawPolygon(star({150, 80}, 45), Qt::WindingFill);
        });
        // The rotation comes after the translation, so each text turns about the start of its own
        // baseline. Without the reset the second text would be placed within the first one's
        // turned coordinates.
        QTest::newRow("words turned upright, as the latency's title") << Scene([](QPainter& p) {
            p.translate(40, 140);
            p.rotate(-90);
            p.fillPath(textPath(u"延迟 ms"_s, QPointF(0, 0)), QColor(34, 34, 34));
            p.resetTransform();
            p.translate(70, 30);
            p.rotate(30);
            p.fillPath(textPath(u"Ag 42"_s, QPointF(0, 0)), QColor(31, 100, 180));
        });
        // Large enough that the raster engine fills the glyphs' outlines too, as the SVG does.
        QTest::newRow("words written as text") << Scene([](QPainter& p) {
            p.setFont(plotFont(90));
            p.setPen(QColor(232, 118, 10));
            p.drawText(QPointF(10, 120), u"时间"_s);
        });
        // Under this scale the 2-wide pen draws vertical sides 6 wide and horizontal ones 4 wide,
        // while the cosmetic pens keep their width in pixels although the shapes still grow.
        QTest::newRow("a scale widens a pen, not a cosmetic one") << Scene([](QPainter& p) {
            p.scale(3, 2);
            p.setPen(QPen(Qt::black, 2));
            p.drawRect(QRectF(5, 5, 20, 30));
            QPen cosmetic(QColor(0, 0, 200), 2);
            cosmetic.setCosmetic(true);
            p.setPen(cosmetic);
            p.drawEllipse(QRectF(35, 10, 25, 50));
            p.setPen(QPen(QColor(200, 0, 0), 0, Qt::DashLine));
            p.drawLine(QPointF(5, 70), QPointF(60, 70));
        });
        // The shear maps the first centre (50, 50) to (50 + 25 + 10, 15 + 50 + 5) = (85, 70) and
        // tilts the ellipse's axes, so scaling the two radii alone would not give the right shape.
        QTest::newRow("ellipses under a shear") << Scene([](QPainter& p) {
            p.setTransform(QTransform(1, 0.3, 0.5, 1, 10, 5));
            p.setPen(QPen(QColor(0, 100, 0), 4));
            p.setBrush(QColor(255, 180, 180));
            p.drawEllipse(QPointF(50, 50), 35, 25);
            p.drawEllipse(QRectF(100, 40, 20, 60));
        });
        // A point has no length; what shows is only its pen's cap, here discs 10 across and a
        // square 8 wide.
        QTest::newRow("points") << Scene([](QPainter& p) {
            p.setPen(QPen(QColor(200, 0, 100), 10, Qt::SolidLine, Qt::RoundCap));
            p.drawPoints(QPolygonF{{30, 30}, {60, 40}, {90, 50}});
            p.setPen(QPen(QColor(0, 100, 200), 8, Qt::SolidLine, Qt::SquareCap));
            p.drawPoint(QPointF(150, 120));
        });
        // The opacity applies to the fill and to the stroke separately, so blue shows through the
        // inner half of the black pen. Fading the finished shape as a whole would hide it there.
        QTest::newRow("the painter's opacity") << Scene([](QPainter& p) {
            p.setOpacity(0.4);
            p.setPen(QPen(QColor(0, 0, 0), 6));
            p.setBrush(QColor(0, 0, 255));
            p.drawRect(QRectF(30, 30, 140, 100));
        });
        QTest::newRow("a gradient, handed over as a picture") << Scene([](QPainter& p) {
            QLinearGradient gradient(QPointF(20, 0), QPointF(180, 0));
            gradient.setColorAt(0, QColor(255, 0, 0));
            gradient.setColorAt(1, QColor(0, 0, 255));
            p.fillRect(QRectF(20, 40, 160, 80), gradient);
        });
    }

    void drawsWhatTheRasterDraws()
    {
        QFETCH(Scene, scene);
        const QImage fromSvg = renderedSvg(svgOf(scene));
        QCOMPARE(fromSvg.size(), kSize);
        const Difference difference = differenceOf(fromSvg, rasterOf(scene));
        // Two blank pictures would agree perfectly; this makes sure that there was something to
        // compare.
        QVERIFY(difference.painted > 100);
        // The division is of integers: the gradient's 12800 pixels allow 12 to differ, and a scene
        // painting fewer than 1000 allows none.
        QVERIFY2(difference.differing <= difference.painted / 1000,
                 qPrintable(u"%1 of %2 painted pixels differ"_s.arg(difference.differing)
                                .arg(difference.painted)));
    }

    // A standalone document of the device's size in pixels, its title escaped, its words outlines.
    void documentIsStandalone()
    {
        const QString title = u"A→B <5%> & \"B→A\""_s;
        const QByteArray svg = svgOf(
            [](QPainter& p) {
                p.setFont(plotFont(13));
                p.drawText(QPointF(10, 30), u"丢包率 5.0%"_s);
            },
            title);
        QXmlStreamReader xml(svg);
        QString readTitle;
        QStringList elements;
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            elements.append(xml.name().toString());
            if (xml.name() == u"svg"_s) {
                const QXmlStreamAttributes root = xml.attributes();
                QCOMPARE(root.value(u"width"_s), u"200px"_s);
                QCOMPARE(root.value(u"height"_s), u"160px"_s);
                QCOMPARE(root.value(u"viewBox"_s), u"0 0 200 160"_s);
                QCOMPARE(xml.namespaceUri(), u"http://www.w3.org/2000/svg"_s);
            } else if (xml.name() == u"title"_s) {
                // Moves the reader on to the title's end tag, so the loop carries on with the
                // element after it.
                readTitle = xml.readElementText();
            }
        }
        // The loop also ends at the first XML error, so only this tells a document read to its end
        // from a broken one.
        QCOMPARE(xml.errorString(), QString());
        QCOMPARE(readTitle, title);
        QCOMPARE(elements.count(u"text"_s), 0);
        QVERIFY(elements.count(u"path"_s) > 0);
    }

    void numbers_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("written");
        QTest::newRow("whole") << 100.0 << u"100"_s;
        QTest::newRow("trailing zeros dropped") << 2.5 << u"2.5"_s;
        QTest::newRow("rounded to thousandths") << 0.1 + 0.2 << u"0.3"_s;
        QTest::newRow("negative") << -12.0626 << u"-12.063"_s;
        // Rounds to a negative zero, whose sign must not reach the document.
        QTest::newRow("too small to show, no minus") << -1e-17 << u"0"_s;
        QTest::newRow("large, without an exponent") << 1e21 << u"1000000000000000000000"_s;
        // SVG has no spelling for this or for infinity, so both are written as 0 and the document
        // stays readable.
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << u"0"_s;
        QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << u"0"_s;
    }

    void numbers()
    {
        QFETCH(double, value);
        QTEST(svgNumber(value), "written");
    }

    // A subpath back at its start is closed, so that every renderer joins it there as Qt does
    // (Qt's own renderer joins it either way, and cannot tell).
    void pathData_data()
    {
        QTest::addColumn<QPainterPath>("path");
        QTest::addColumn<QString>("data");
        QPainterPath rect;
        // addRect ends with a line back to (0, 0); the expected text has Z in its place, not a
        // fourth L.
        rect.addRect(QRectF(0, 0, 10, 5));
        QTest::newRow("a rectangle") << rect << u"M0 0L10 0L10 5L0 5Z"_s;
        QPainterPath open;
        open.moveTo(1, 1);
        open.lineTo(4, 5);
        open.lineTo(1, 9);
        QTest::newRow("an open line") << open << u"M1 1L4 5L1 9"_s;
        QPainterPath twice = open;
        twice.closeSubpath();
        twice.moveTo(20, 20);
        // The curve ends where it began. Unlike a closing straight line it cannot be left out for
        // Z, so it is written in full with Z after it.
        twice.cubicTo(30, 20, 30, 30, 20, 20);
        QTest::newRow("a closed line, then a closed curve")
            << twice << u"M1 1L4 5L1 9ZM20 20C30 20 30 30 20 20Z"_s;
    }

    void pathData()
    {
        QFETCH(QPainterPath, path);
        QTEST(svgPathData(path), "data");
    }

    // The document is the same bytes whatever the locale, a turn's sines included.
    void sameDocumentInAnyLocale()
    {
        const Scene scene = [](QPainter& p) {
            p.translate(100.25, 80.5);
            p.rotate(-33);
            p.setPen(QPen(QColor(10, 20, 30, 128), 1.5, Qt::DashLine));
            p.setBrush(QColor(200, 100, 0, 77));
            // Values such as 0.0005 here and 1e-9 below are those that general number formatting
            // would write with an exponent.
            p.drawEllipse(QPointF(0.0005, -12.75), 20.5, 10.125);
            p.drawPolygon(QPolygonF{{0, 0}, {1e-9, 30}, {-40.5, 12}});
        };
        const QByteArray inC = svgOf(scene);
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        const QByteArray inGerman = svgOf(scene);
        // The default locale belongs to the whole process, so it is put back before the
        // comparison, which leaves the function when it fails.
        QLocale::setDefault(QLocale::c());
        QCOMPARE(inGerman, inC);
        QVERIFY(inC.contains("0.5"));
        QString numbers = QString::fromUtf8(inC);
        // A colour's hex digits can look like an exponent, as in 1e5, and would trip the search
        // below.
        numbers.remove(QRegularExpression(u"#[0-9a-f]{6}"_s)); // colours
        QVERIFY(!numbers.contains(QRegularExpression(u"[0-9][eE][-+]?[0-9]"_s)));
    }
};

QTEST_MAIN(TestSvgPaintDevice)
#include "tst_svg_paint_device.moc"
