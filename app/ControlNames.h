#pragma once

#include <QString>

class QLabel;
class QWidget;

// Gives a control its object name, by which tests and the accessibility dump find it.
template <typename Control> Control* named(Control* control, const QString& name)
{
    control->setObjectName(name);
    return control;
}

// The label of a field, its buddy, whose text without its mnemonic becomes the field's
// accessible name.
QLabel* fieldLabel(const QString& text, QWidget* field, QWidget* parent);
