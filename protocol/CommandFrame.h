#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

// The 18-byte command frame: header 0xAA, command, IDs, power, baud, channel, user data, length
// 0x12 and a checksum, the low eight bits of the sum of bytes 1 to 17.

inline constexpr int kFrameBytes = 18;
inline constexpr int kFrameTextLength = 53; // 18 pairs with a blank between each two

inline constexpr QStringView kQueryFrame = u"AA 5C 00 00 00 00 00 00 00 00 00 00 00 00 00 12 00 18";
inline constexpr QStringView kVersionFrame =
    u"AA 5D 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 07";
inline constexpr QStringView kFactoryResetFrame =
    u"AA 5A 00 00 00 00 00 00 00 04 00 64 00 00 00 12 00 7E";

// The low eight bits of the sum of the bytes.
quint8 checksumOf(QByteArrayView bytes);

// A list index as the BCD pair the module expects: 9 gives "09", 10 gives "10".
QString bcdPairOf(int index);

// Two characters read as a decimal number, as a BCD byte is read back; nothing when they are not
// decimal digits ("0A", or nothing left).
std::optional<int> decimalValueOf(QStringView digits);
