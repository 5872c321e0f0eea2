/*
 * Turns a link test into the bytes of an SVG or PNG picture and hands them to a writer in one
 * piece. The model is built once and painted by the same paintLinkPlot call onto either device;
 * the writer is committed last, and a failed commit is thrown.
 */
#include "linktest/plot/LinkPlotFile.h"

#include "files/FileWriter.h"
#include "linktest/plot/LinkPlotPainter.h"
#include "linktest/plot/SvgPaintDevice.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

namespace {

constexpr QSize kSize{1000, 600};

QByteArray svgOf(const LinkPlotModel& model)
{
    SvgPaintDevice drawing(kSize, model.title());
    QPainter painter(&drawing);
    paintLinkPlot(painter, QRectF(QPointF(), kSize), model);
    // Painting is complete only once the painter has ended, so the document is read after that.
    painter.end();
    return drawing.document();
}

QByteArray pngOf(const LinkPlotModel& model)
{
    // A new QImage has uninitialised pixels; paintLinkPlot first fills the whole rectangle with
    // white.
    QImage image(kSize, QImage::Format_RGB32);
    QPainter painter(&image);
    paintLinkPlot(painter, QRectF(QPointF(), kSize), model);
    painter.end();
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return buffer.data();
}

} // namespace

std::optional<PlotFormat> plotFormatOf(const QString& path)
{
    if (path.endsWith(u".svg", Qt::CaseInsensitive))
        return PlotFormat::Svg;
    if (path.endsWith(u".png", Qt::CaseInsensitive))
        return PlotFormat::Png;
    return std::nullopt;
}

void writeLinkPlot(const LinkTest& test, FileWriter& file)
{
    const LinkPlotModel model = linkPlotModel(test);
    // Drawn whole in memory first, so that a file is put in place all or nothing.
    const QByteArray bytes = plotFormatOf(file.path()).value_or(PlotFormat::Svg) == PlotFormat::Svg
                                 ? svgOf(model)
                                 : pngOf(model);
    file.append(bytes);
    if (!file.commit())
        throwCannotWrite(file);
}
