#pragma once

#include "linktest/plot/LinkPlotModel.h"

#include <QFont>
#include <QList>
#include <QRectF>
#include <QStringList>

// The plot's fonts, by pixel height: the interface font the program carries, so that the glyphs
// drawn are the same on every machine.
QFont plotFont(int pixelSize, bool bold = false);
inline constexpr int kTitlePixels = 17;
inline constexpr int kLabelPixels = 13;
inline constexpr int kAxisTitlePixels = 14;

// An axis from 0 to a round number at or past the largest value, in round steps.
struct PlotAxis {
    double end = 1;
    double step = 1;
    int decimals = 0;

    int ticks() const;
};
PlotAxis axisCovering(double largest, double whenEmpty, int steps);

// Where each part of the plot goes in the rectangle it is painted into. The area's axes lie on
// half pixels, where a 1 px line stays sharp.
struct PlotLayout {
    QStringList titleLines;
    QList<QRectF> titleBoxes;
    QList<QRectF> legendBoxes; // an entry's mark and words, flowing over as many lines as needed
    QRectF area;               // latency over time
    QList<QRectF> rows;     // a direction's packets that did not arrive whole, in the series' order
    QList<QRectF> rowNames; // each row's name, right-aligned left of it
    double tickLabelsTop = 0;
    QRectF timeTitle;
    QPointF latencyTitleCentre;
    PlotAxis time;
    PlotAxis latency;

    QPointF at(double seconds, double ms) const;
    double xAt(double seconds) const;
};

inline constexpr double kLegendMarkWidth = 14;

PlotLayout plotLayout(const QRectF& rect, const LinkPlotModel& model);
