#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <optional>

// Bytes as hex text, the form in which frames are composed, shown, typed, logged and saved. None
// of these functions fails: bad characters give defined values.
//
// Texts are 8-bit, in the program's code page (GBK, common/GbkText.h): a character outside ASCII
// counts as its GBK bytes, each of them a bad digit, so "AA中" is four characters of text.

// The value of a hex digit (either letter case); -1 for anything that is not one.
int hexDigitValue(char16_t c);

// Two upper-case digits, leading zero included: 7 gives "07".
QString ByteToHex2(int value);

// The text read as a hexadecimal number (either letter case); -1 when any character is not a hex
// digit. The empty text gives 0; a value past the largest int gives the largest int.
int HexToInt(QStringView text);

// The byte of the first two characters. A missing or bad character counts as the digit -1 and
// borrows from the other digit: "G5" gives 0xF5, "A" gives 0x9F.
quint8 HexPairToByte(QByteArrayView text);
quint8 HexPairToByte(QStringView text);

// Hex text without blanks into bytes, a byte per pair. An odd length is rounded half to even:
// 4m+1 characters drop the last one, 4m+3 make a last byte of the lone digit.
QByteArray HexTextToBytes(QByteArrayView text);
QByteArray HexTextToBytes(QStringView text);

// Each byte as two upper-case digits and a blank, the last one included: "AA 5B ".
QString BytesToHexText(QByteArrayView bytes);

// The text with every blank removed, as frames are read field by field.
QString withoutBlanks(QStringView text);

// Hex text as an operator types it for a program that must not guess: pairs of hex digits in
// either case, blanks (spaces, tabs) only between pairs. The bytes, or why the text is none.
struct TypedHex {
    QByteArray bytes;
    std::optional<QString> problem; // names the first bad character and its position, from 1
};
TypedHex parseTypedHex(QStringView text);
