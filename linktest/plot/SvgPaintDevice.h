#pragma once

#include <QByteArray>
#include <QPaintDevice>
#include <QSize>
#include <QString>

#include <memory>

class SvgPaintEngine;

// A drawing surface that turns what a painter draws on it into a standalone SVG document of its
// size in pixels, titled `title`, in place of a picture of pixels: for files that stay sharp at any
// size and read the same on any machine. See SvgPaintEngine for what it writes.
class SvgPaintDevice : public QPaintDevice {
public:
    SvgPaintDevice(QSize size, const QString& title);
    ~SvgPaintDevice() override;
    SvgPaintDevice(const SvgPaintDevice&) = delete;
    SvgPaintDevice& operator=(const SvgPaintDevice&) = delete;

    QPaintEngine* paintEngine() const override;
    // The document, whole once the painter on it has ended.
    QByteArray document() const;

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    QSize m_size;
    std::unique_ptr<SvgPaintEngine> m_engine;
};
