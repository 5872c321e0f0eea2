#pragma once

#include "linktest/LinkPacket.h"

#include <QList>
#include <QString>

#include <optional>

class LinkTest;

// How a packet shows on the plot. Packets that arrived whole sit at their latency, marked further
// when they came out of order or more than once; the others lie on their direction's row under
// the time axis: lost, arrived only damaged, or still under way.
enum class PlotMark { Arrived, Reordered, Duplicated, Lost, Corrupted, InFlight };

struct PlotPacket {
    double sentS = 0;                // from the test's start
    std::optional<double> latencyMs; // for a packet that arrived whole
    PlotMark mark = PlotMark::Arrived;
};

// What the plot shows of one direction, its words as the summary text words them: the same
// counts, the loss rate and the median with one decimal.
struct PlotSeries {
    LinkDirection direction = LinkDirection::AToB;
    QString name;
    int sent = 0;
    int received = 0; // whole
    // Of the packets sent, or while the test runs of those due, the share that did not arrive
    // whole; none while none is due.
    std::optional<double> lossPercent;
    QString heading; // its part of the title
    std::optional<double> medianMs;
    QString medianLabel;
    QList<PlotPacket> packets;

    int count(PlotMark mark) const;
};

// A legend entry: the arrivals of a direction, or the packets of one mark in every direction,
// with their count.
struct PlotLegendEntry {
    PlotMark mark = PlotMark::Arrived;
    LinkDirection direction = LinkDirection::AToB; // of arrivals
    int count = 0;
    QString text;
};

struct LinkPlotModel {
    QList<PlotSeries> series;
    QList<PlotLegendEntry> legend;
    double lastSentS = 0;
    double largestMs = 0;

    QString title() const;
};

// What a link test's plot shows. `nowUs` is the time now for a test still running: its packets
// not yet due (LinkTest::dueWaitUs, which allows for the latency seen) are shown under way, and
// its loss rate is that of the packets due, as the live line gives it. Without it, or once the test
// has finished, every packet counts as the summary counts it.
LinkPlotModel linkPlotModel(const LinkTest& test, std::optional<qint64> nowUs = std::nullopt);
