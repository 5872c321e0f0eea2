#pragma once

#include <QFont>

// The design font "宋体" at a pixel height. Where no font of that name is installed, it is
// mapped to an installed CJK family with the same widths.
QFont songti(int pixelSize);
