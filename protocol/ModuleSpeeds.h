#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <optional>

// The speeds in bit/s a module's serial line runs at. A frame carries the position as the module
// speed; a module leaves the factory at 9600.
inline constexpr std::array<qint32, 7> kModuleSpeeds{600, 1200, 2400, 4800, 9600, 19200, 38400};
inline constexpr int kFactorySpeedIndex = 4;

// The speed at an index; nothing past the table.
std::optional<qint32> moduleSpeedAt(int index);
// The index of a speed; nothing for a speed no module runs at.
std::optional<int> moduleSpeedIndexOf(qint32 bitsPerSecond);
// "600bps" … "38400bps", by index: the names the window lists and the decoders show.
QStringList moduleSpeedNames();
// "600、1200、…、38400", for messages that list them: separated in the operator's language.
QString moduleSpeedList();
