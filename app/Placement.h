#pragma once

#include <QLatin1StringView>
#include <QRect>

// Names a control after its design name and puts it at its design place.
template <typename Control> Control* placed(Control* control, const char* name, QRect geometry)
{
    control->setObjectName(QLatin1StringView(name));
    control->setGeometry(geometry);
    return control;
}
