/*
 * Fits labels to their text and recolours control text.
 */
#include "app/Placement.h"

#include <QLabel>

QLabel* placedLabel(QWidget* parent, const char* name, const QString& text, QRect geometry)
{
    auto* label = placed(new QLabel(text, parent), name, geometry);
    // Takes the larger of each dimension: 120x16 with a hint of 150x14 becomes 150x16.
    label->resize(label->size().expandedTo(label->sizeHint()));
    return label;
}

void setTextColour(QWidget* control, const QColor& colour)
{
    QPalette palette = control->palette();
    palette.setColor(QPalette::WindowText, colour);
    control->setPalette(palette);
}
