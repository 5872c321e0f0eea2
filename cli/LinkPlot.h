#pragma once

#include "linktest/LinkTest.h"

#include <QString>

#include <optional>

enum class PlotFormat { Svg, Png };

// The format a plot file's name asks for, by its suffix; none for a name the plot cannot take.
std::optional<PlotFormat> plotFormatOf(const QString& path);

// Draws the latency of every packet of a finished link test over the time it was sent, with the
// lost ones on the time axis and each direction's median, into `path` in the format its name
// asks for. The file appears whole or not at all; a failure throws a File WorkflowError. Needs a
// QGuiApplication.
void writeLinkPlot(const LinkTest& test, const QString& path);
