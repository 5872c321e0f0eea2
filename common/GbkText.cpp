#include "common/GbkText.h"

#include "common/GbkConversion.h"

namespace {

// ASCII is the same in GBK: most texts (frames, names, log lines of a stream) need no converter.
bool isAscii(QStringView text)
{
    for (const QChar c : text)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

bool isAscii(QByteArrayView bytes)
{
    for (const char byte : bytes)
        if (static_cast<quint8>(byte) >= 0x80)
            return false;
    return true;
}

} // namespace

QByteArray toGbk(QStringView text)
{
    if (isAscii(text))
        return text.toLatin1();
    return gbkEncoded(text);
}

QString fromGbk(QByteArrayView bytes)
{
    if (isAscii(bytes))
        return QString::fromLatin1(bytes);
    return gbkDecoded(bytes);
}

// Encoded at once: appending line by line reallocates the whole output for every line, which a
// saved traffic view of 200,000 lines makes quadratic.
QByteArray gbkLines(const QStringList& lines)
{
    if (lines.isEmpty())
        return {};
    return toGbk(QString(lines.join(u"\r\n") + u"\r\n"));
}
