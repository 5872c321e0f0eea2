#pragma once

#include <QString>

// The family of the interface font compiled into the programs: the design font's CJK face cut
// down at build time to the glyphs of the texts they draw, so that they keep their look on a
// machine without any font installed. It is registered on the first call; empty when it could
// not be.
QString interfaceFontFamily();
