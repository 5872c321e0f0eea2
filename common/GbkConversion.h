#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// The conversion behind GbkText for text that is not all ASCII, by the system's own converter: Qt's
// (ICU) where it has one, Windows' code page 936 where Qt has none. Both follow one set of rules,
// so that a file reads the same on either system:
// - a character GBK does not hold becomes "?", once per character (one outside the BMP too); an
//   invisible formatting character (Unicode's default-ignorable ones: soft hyphen, zero-width
//   space, byte order mark, variation selectors, ...) that it does not hold is dropped; a high
//   surrogate at the very end, whose other half never comes, is dropped;
// - a lead byte (0x81 to 0xFE) whose next byte cannot follow it becomes U+FFFD, and that next byte
//   is read on its own; a lead byte at the very end, whose second byte never comes, is dropped;
//   0x80 is the euro sign and 0xFF is U+F8F5, as in Windows' table.
QByteArray gbkEncoded(QStringView text);
QString gbkDecoded(QByteArrayView bytes);
