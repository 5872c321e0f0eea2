#pragma once

#include <QPainterPath>
#include <QStringView>

#include <vector>

// The numbers of an attribute such as points="1,2 3 4" or viewBox="0 0 64 64", in order; reading
// stops at the first thing that is no number.
std::vector<qreal> svgNumbers(QStringView text);

// The outline an SVG path's `d` describes (all commands, absolute and relative, arcs included).
// Data that stops making sense ends the path there, as SVG viewers do.
QPainterPath svgPath(QStringView data);
