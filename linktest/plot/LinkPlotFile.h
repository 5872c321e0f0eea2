#pragma once

#include <QString>

#include <optional>

class FileWriter;
class LinkTest;

enum class PlotFormat { Svg, Png };

// The format a plot file's name asks for, by its suffix; none for a name the plot cannot take.
std::optional<PlotFormat> plotFormatOf(const QString& path);

// Draws a finished link test's plot (see paintLinkPlot) into the writer opened for it, in the
// format its path's name asks for, 1000 by 600 pixels. A file appears whole or not at all, a
// stream gets it as it goes (as SVG unless its name ends in .png); a failure throws a File
// WorkflowError. Needs a QGuiApplication.
void writeLinkPlot(const LinkTest& test, FileWriter& file);
// The same into `path`, opened now.
void writeLinkPlot(const LinkTest& test, const QString& path);
