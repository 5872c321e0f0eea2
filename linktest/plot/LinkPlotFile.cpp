#include "linktest/plot/LinkPlotFile.h"

#include "files/FileWriter.h"
#include "linktest/plot/LinkPlotPainter.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>

namespace {

constexpr QSize kSize{1000, 600};

QByteArray svgOf(const LinkPlotModel& model)
{
    QBuffer buffer;
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    // At the CSS pixel's resolution, so that viewers show the drawing at its size in pixels.
    generator.setResolution(96);
    generator.setSize(kSize);
    generator.setViewBox(QRect(QPoint(), kSize));
    generator.setTitle(model.title());
    QPainter painter(&generator);
    paintLinkPlot(painter, QRectF(QPointF(), kSize), model);
    painter.end();
    return buffer.data();
}

QByteArray pngOf(const LinkPlotModel& model)
{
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
