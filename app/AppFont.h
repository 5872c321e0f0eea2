#pragma once

#include <QFont>
#include <QString>

// The design font "宋体" at a pixel height. Where no font of that name is installed, it is
// mapped to the interface font, then, for characters it lacks (a user may type any), to an
// installed CJK family with the same widths.
QFont songti(int pixelSize);
