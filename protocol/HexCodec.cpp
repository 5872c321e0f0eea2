#include "protocol/HexCodec.h"

namespace {

constexpr char16_t kDigits[] = u"0123456789ABCDEF";

// The digit's value, or -1 for anything that is not a hex digit.
int digitValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    return -1;
}

int digitAt(QStringView text, qsizetype index)
{
    return index < text.size() ? digitValue(text[index]) : -1;
}

} // namespace

QString ByteToHex2(int value)
{
    const auto byte = static_cast<unsigned>(value) & 0xFFu;
    const QChar pair[] = {QChar(kDigits[byte / 16]), QChar(kDigits[byte % 16])};
    return QString(pair, 2);
}

int HexToInt(QStringView text)
{
    quint32 value = 0; // no caller passes more than four digits; longer texts simply wrap
    for (const QChar c : text) {
        const int digit = digitValue(c);
        if (digit < 0)
            return -1;
        value = value * 16 + static_cast<quint32>(digit);
    }
    return static_cast<int>(value);
}

quint8 HexPairToByte(QStringView text)
{
    const int value = 16 * digitAt(text, 0) + digitAt(text, 1);
    return static_cast<quint8>(((value % 256) + 256) % 256);
}

QByteArray HexTextToBytes(QStringView text)
{
    qsizetype count = text.size() / 2;
    if (text.size() % 2 == 1 && count % 2 == 1)
        ++count; // a half rounds to the even count
    QByteArray bytes(count, Qt::Uninitialized);
    for (qsizetype i = 0; i < count; ++i)
        bytes[i] = static_cast<char>(HexPairToByte(text.mid(2 * i)));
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
