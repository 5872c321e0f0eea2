#pragma once

#include <QFont>
#include <QString>

// The family of the interface font compiled into the program: the design font's CJK face cut
// down to the glyphs of the texts the windows show. It is registered on the first call; empty
// when it could not be.
QString interfaceFontFamily();

// The design font "宋体" at a pixel height. Where no font of that name is installed, it is
// mapped to the interface font, then, for characters it lacks (a user may type any), to an
// installed CJK family with the same widths.
QFont songti(int pixelSize);
