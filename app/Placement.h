#pragma once

#include <QColor>
#include <QLatin1StringView>
#include <QRect>
#include <QString>

class QLabel;
class QWidget;

// Names a control after its design name and puts it at its design place.
template <typename Control> Control* placed(Control* control, const char* name, QRect geometry)
{
    control->setObjectName(QLatin1StringView(name));
    control->setGeometry(geometry);
    return control;
}

// A label at its design place that grows to its text from its top-left corner (the design's
// labels size themselves), so a font wider than the design font does not clip it. An empty size
// makes it exactly as large as its text.
QLabel* placedLabel(QWidget* parent, const char* name, const QString& text, QRect geometry);

// The colour of a control's text (red marks, grey hints, blue results).
void setTextColour(QWidget* control, const QColor& colour);
