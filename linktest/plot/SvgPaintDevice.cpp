/*
 * Gives QPainter a surface of fixed pixel size at 96 dpi and hands the drawing itself to one
 * engine, made with the device and owned by it. The engine's begin() reads the width and height
 * back through metric(), and document() returns the bytes the engine has gathered.
 */
#include "linktest/plot/SvgPaintDevice.h"

#include "linktest/plot/SvgPaintEngine.h"

#include <climits>

namespace {

// The CSS pixel's, as a picture file's: fonts sized in points come out alike in both.
constexpr int kDpi = 96;

// At 96 dpi, 960 pixels are 254 mm; 100 pixels are 26.46 mm and come out as 26.
int millimetres(int pixels)
{
    return qRound(pixels * 25.4 / kDpi);
}

} // namespace

SvgPaintDevice::SvgPaintDevice(QSize size, const QString& title)
    : m_size(size)
    , m_engine(std::make_unique<SvgPaintEngine>(title))
{
}

SvgPaintDevice::~SvgPaintDevice() = default;

QPaintEngine* SvgPaintDevice::paintEngine() const
{
    return m_engine.get();
}

QByteArray SvgPaintDevice::document() const
{
    return m_engine->document();
}

int SvgPaintDevice::metric(PaintDeviceMetric metric) const
{
    switch (metric) {
    case PdmWidth:
        return m_size.width();
    case PdmHeight:
        return m_size.height();
    case PdmWidthMM:
        return millimetres(m_size.width());
    case PdmHeightMM:
        return millimetres(m_size.height());
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
        return kDpi;
    case PdmNumColors:
        return INT_MAX;
    case PdmDepth:
        return 32;
    case PdmDevicePixelRatio:
        return 1;
    case PdmDevicePixelRatioScaled:
        return int(devicePixelRatioFScale());
    default:
        return QPaintDevice::metric(metric);
    }
}
