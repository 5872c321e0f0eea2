/*
 * Converts between bytes and hex text, with two ways of reading. HexPairToByte and the
 * HexTextToBytes built on it let a bad digit count as -1 and wrap the sum into a byte, so they
 * give a result for every input. parseTypedHex works on the typed characters directly and stops at
 * the first one that breaks a pair. Both take digit values from hexDigitValue, and the writers
 * share one table of capitals.
 */
#include "protocol/HexCodec.h"

#include "common/GbkText.h"
#include "common/PrintableText.h"

#include <QCoreApplication>

#include <limits>

namespace {

constexpr char16_t kDigits[] = u"0123456789ABCDEF";

// A missing character is reported like a bad digit, so callers may ask for index 1 of a
// one-character text without checking the length.
int digitAt(QByteArrayView text, qsizetype index)
{
    return index < text.size() ? hexDigitValue(static_cast<quint8>(text[index])) : -1;
}

// What parseTypedHex says of a character: %1 its position, from 1, and %2 the character.
QString loneDigitProblem()
{
    return QCoreApplication::translate(
        "HexCodec", "第 %1 个字符“%2”缺少同一字节的第二位数字（每个字节两位十六进制数字）");
}

QString badDigitProblem()
{
    return QCoreApplication::translate("HexCodec", "第 %1 个字符“%2”不是十六进制数字");
}

} // namespace

int hexDigitValue(char16_t u)
{
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    return -1;
}

QString ByteToHex2(int value)
{
    // Only the low eight bits count: 0x1FF and -1 both give "FF".
    const auto byte = static_cast<unsigned>(value) & 0xFFu;
    const QChar pair[] = {QChar(kDigits[byte / 16]), QChar(kDigits[byte % 16])};
    return QString(pair, 2);
}

int HexToInt(QStringView text)
{
    // The window passes at most four digits; a longer text stops growing at the largest int, so
    // it never reads as the bad text's -1 nor as a small number.
    qint64 value = 0;
    for (const QChar c : text) {
        const int digit = hexDigitValue(c.unicode());
        if (digit < 0)
            return -1;
        // Clamping at each digit keeps the qint64 product from overflowing however long the text
        // is, and a bad digit further on still gives -1.
        value = qMin<qint64>(value * 16 + digit, std::numeric_limits<int>::max());
    }
    return static_cast<int>(value);
}

quint8 HexPairToByte(QByteArrayView text)
{
    const int value = 16 * digitAt(text, 0) + digitAt(text, 1);
    // % keeps the sign of a negative sum, so 256 is added and the remainder taken again. "G5" is
    // -16 + 5 = -11, which becomes 245 (0xF5); an empty text is -17, which becomes 0xEF.
    return static_cast<quint8>(((value % 256) + 256) % 256);
}

quint8 HexPairToByte(QStringView text)
{
    return HexPairToByte(toGbk(text.left(2)));
}

QByteArray HexTextToBytes(QStringView text)
{
    return HexTextToBytes(toGbk(text));
}

QByteArray HexTextToBytes(QByteArrayView text)
{
    // Five characters give 2, already even, so the fifth is dropped; seven give 3, raised to 4,
    // and the last slice holds the one character left over.
    qsizetype count = text.size() / 2;
    if (text.size() % 2 == 1 && count % 2 == 1)
        ++count; // a half rounds to the even count
    QByteArray bytes(count, Qt::Uninitialized);
    for (qsizetype i = 0; i < count; ++i)
        bytes[i] = static_cast<char>(HexPairToByte(text.sliced(2 * i)));
    return bytes;
}

QString BytesToHexText(QByteArrayView bytes)
{
    QString text;
    text.reserve(bytes.size() * 3);
    for (const char byte : bytes) {
        const auto value = static_cast<quint8>(byte);
        text += QChar(kDigits[value / 16]);
        text += QChar(kDigits[value % 16]);
        text += u' ';
    }
    return text;
}

QString withoutBlanks(QStringView text)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text)
        if (c != u' ')
            result += c;
    return result;
}

TypedHex parseTypedHex(QStringView text)
{
    TypedHex typed;
    // Clears the bytes already read, so a result never carries both bytes and a problem. The index
    // counts from 0, the position shown from 1.
    const auto fail = [&typed, text](qsizetype index, const QString& problem) {
        typed.bytes.clear();
        typed.problem = problem.arg(QString::number(index + 1), printable(text.mid(index, 1)));
        return typed;
    };
    int high = -1; // the first digit of a pair not yet complete
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c == u' ' || c == u'\t') {
            // A pending digit always stands directly before this blank, so i - 1 names it: "A B"
            // reports character 1, not the blank.
            if (high >= 0)
                return fail(i - 1, loneDigitProblem());
            continue;
        }
        const int digit = hexDigitValue(c);
        if (digit < 0)
            return fail(i, badDigitProblem());
        if (high < 0) {
            high = digit;
            continue;
        }
        typed.bytes.append(static_cast<char>(high * 16 + digit));
        high = -1;
    }
    // The text ended inside a pair, so its last character is the lone digit: "AA 5" reports
    // character 4.
    if (high >= 0)
        return fail(text.size() - 1, loneDigitProblem());
    return typed;
}
