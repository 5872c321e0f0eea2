/*
 * Checks the SVG drawing code against Qt's own renderer and against figures worked out by hand.
 * Pictures from the asset folder are painted by both renderers on equal white canvases, and the
 * share of clearly different pixels must stay under a limit. Path strings are turned into painter
 * paths, whose bounds and end point are compared with the expected ones. The remaining cases feed
 * in input that is no picture, or a picture cut short, and look at single pixels of the result.
 */
#include "app/SvgPathData.h"
#include "app/SvgPicture.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QImage drawn(QSize size, const std::function<void(QPainter&)>& draw)
{
    QImage image(size, QImage::Format_ARGB32);
    // A new QImage holds uninitialised pixels, so without this fill two canvases could differ
    // where nothing was drawn.
    image.fill(Qt::white);
    QPainter painter(&image);
    draw(painter);
    return image;
}

// The share of pixels that differ clearly (more than a faint edge of antialiasing).
double differingShare(const QImage& a, const QImage& b)
{
    // The loops take their range from the first image, so the second must be at least as large. An
    // empty first image gives 0/0, a NaN, which fails the caller's "less than" check.
    qint64 differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y);
            const QColor q = b.pixelColor(x, y);
            const int distance = std::abs(p.red() - q.red()) + std::abs(p.green() - q.green()) +
                                 std::abs(p.blue() - q.blue());
            // The distance sums three channels: a grey shift of 32 in each gives 96 and is not
            // counted, one of 33 gives 99 and is.
            differing += distance > 96 ? 1 : 0;
        }
    return static_cast<double>(differing) / (a.width() * a.height());
}

} // namespace

// Qt Test runs each function named with _data first, then its partner once for every row added
// there.
class TestSvgPicture : public QObject {
    Q_OBJECT

private slots:
    // Our pictures look as a full SVG renderer draws them, at their size and stretched.
    void drawsOurPicturesAsASvgRendererDoes_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("withWords");
        const QDir assets(QStringLiteral(QUILMAR_ASSETS));
        for (const QString& name : assets.entryList({u"*.svg"_s}, QDir::Files, QDir::Name)) {
            // The empty QSize stands for the picture's own size, which is known only once it is
            // parsed.
            QTest::addRow("%s", qPrintable(name)) << assets.filePath(name) << QSize() << true;
            QTest::addRow("%s, its shapes", qPrintable(name))
                << assets.filePath(name) << QSize() << false;
        }
        QTest::newRow("the logo, stretched")
            << assets.filePath(u"logo.svg"_s) << QSize(41, 90) << false;
    }
    void drawsOurPicturesAsASvgRendererDoes()
    {
        QFETCH(QString, file);
        QFETCH(QSize, size);
        QFETCH(bool, withWords);
        QFile source(file);
        QVERIFY(source.open(QIODevice::ReadOnly));
        QByteArray svg = source.readAll();
        // Takes out text elements that hold plain characters only; one with a nested tag does not
        // match and stays.
        if (!withWords)
            svg = QString::fromUtf8(svg)
                      .remove(QRegularExpression(u"<text[^>]*>[^<]*</text>"_s))
                      .toUtf8();
        const SvgPicture ours(svg);
        // Qt's renderer takes a list of families as one name and falls back to the default font;
        // given the first family, as ours uses, both draw the words alike.
        QSvgRenderer reference(QByteArray(svg).replace(", sans-serif\"", "\""));
        QVERIFY(ours.isValid());
        QCOMPARE(ours.defaultSize(), reference.defaultSize());
        // Both default sizes have been found equal by now, so either would do here.
        if (size.isEmpty())
            size = ours.defaultSize();
        const QRectF bounds(QPointF(), size);
        const QImage mine = drawn(size, [&](QPainter& p) { ours.render(p, bounds); });
        const QImage theirs = drawn(size, [&](QPainter& p) {
            // Only the reference is given this hint from outside; ours gets the painter with its
            // default hints.
            p.setRenderHint(QPainter::Antialiasing);
            reference.render(&p, bounds);
        });
        // Shapes agree to the edge pixel; words differ in the glyphs' hinting alone, which on a
        // small picture is a few percent, while a word out of place doubles its ink.
        const double limit = withWords ? 0.04 : 0.002;
        // For the stretched logo, 41 x 90 = 3690 pixels, the limit of 0.002 lets 7 pixels differ
        // and fails at 8.
        const double share = differingShare(mine, theirs);
        QVERIFY2(share < limit, qPrintable(u"%1% of the pixels differ"_s.arg(share * 100)));
    }

    void pathData_data()
    {
        QTest::addColumn<QString>("data");
        QTest::addColumn<QRectF>("bounds");
        QTest::addColumn<QPointF>("end");
        QTest::newRow("absolute, implicit lines")
            << u"M0 0 L10 0 10 10 Z"_s << QRectF(0, 0, 10, 10) << QPointF(0, 0);
        // The pen goes (5,5), (15,5), (15,0), then to the absolute x of 2: x spans 2 to 15, y 0 to
        // 5.
        QTest::newRow("relative, horizontal and vertical")
            << u"m5 5 h10 v-5 H2"_s << QRectF(2, 0, 13, 5) << QPointF(2, 0);
        // A half circle from (20,30) to (44,30) bulging upwards to y = 18.
        QTest::newRow("arc") << u"M20 30 A12 12 0 0 1 44 30"_s << QRectF(20, 18, 24, 12)
                             << QPointF(44, 30);
        // "015" is read as the flags 0 and 1 followed by the x of 5, since a flag is a single
        // digit.
        QTest::newRow("arc flags without separators")
            << u"M0 0a5 5 0 015 5"_s << QRectF(0, 0, 5, 5) << QPointF(5, 5);
        // S mirrors the control point (10,10) about (10,0) to (10,-10). Each curve reaches three
        // quarters of its control height, so y runs from -7.5 to 7.5.
        QTest::newRow("cubic with reflection")
            << u"M0 0 C0 10 10 10 10 0 S20 -10 20 0"_s << QRectF(0, -7.5, 20, 15) << QPointF(20, 0);
        // The last L has an x but no y, so it adds nothing and the pen stays at (10,0).
        QTest::newRow("broken off: kept up to there")
            << u"M0 0 L10 0 L10"_s << QRectF(0, 0, 10, 0) << QPointF(10, 0);
        QTest::newRow("garbage") << u"hello"_s << QRectF() << QPointF();
    }
    void pathData()
    {
        QFETCH(QString, data);
        QFETCH(QRectF, bounds);
        QFETCH(QPointF, end);
        const QPainterPath path = svgPath(data);
        // This is the extent of the curve itself; controlPointRect() would also take in the
        // control points and give the cubic row a height of 20.
        const QRectF found = path.boundingRect();
        QVERIFY2(std::abs(found.left() - bounds.left()) < 0.05 &&
                     std::abs(found.top() - bounds.top()) < 0.05 &&
                     std::abs(found.width() - bounds.width()) < 0.05 &&
                     std::abs(found.height() - bounds.height()) < 0.05,
                 qPrintable(u"%1 %2 %3 %4"_s.arg(found.left())
                                .arg(found.top())
                                .arg(found.width())
                                .arg(found.height())));
        QCOMPARE(path.currentPosition(), end);
    }

    void refusesWhatIsNoPicture_data()
    {
        QTest::addColumn<QByteArray>("svg");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("not XML") << QByteArray("\x89PNG\r\n");
        QTest::newRow("another document") << QByteArray("<html><body/></html>");
        // Well-formed and with the right root element, but without width, height or viewBox.
        QTest::newRow("no size") << QByteArray("<svg xmlns='http://www.w3.org/2000/svg'/>");
    }
    void refusesWhatIsNoPicture()
    {
        QFETCH(QByteArray, svg);
        const SvgPicture picture(svg);
        QVERIFY(!picture.isValid());
        QImage image(8, 8, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        picture.render(painter, QRectF(0, 0, 8, 8)); // draws nothing, and does not fail
        // Painting is finished before the pixel is read back.
        painter.end();
        QCOMPARE(image.pixelColor(4, 4), QColor(Qt::white));
    }

    // A document cut short still draws what came before the cut.
    void drawsATruncatedDocumentUpToTheCut()
    {
        // The first rectangle is complete; the second breaks off inside an attribute name. The
        // pixel tested, (2,2), lies left of the second one's x of 5, so it shows the first alone.
        const QByteArray svg = "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'>"
                               "<rect width='10' height='10' fill='#f00'/><rect x='5' y";
        const SvgPicture picture(svg);
        const QImage image =
            drawn({10, 10}, [&](QPainter& p) { picture.render(p, QRectF(0, 0, 10, 10)); });
        QCOMPARE(image.pixelColor(2, 2), QColor(Qt::red));
    }
};

// Drawing words needs fonts, and those need a GUI application object, which the guiless variant of
// this macro would not create.
QTEST_MAIN(TestSvgPicture)
#include "tst_svg_picture.moc"
