/*
 * Decodes and writes percent escapes for parts of a URI. Decoding gathers bytes and turns them
 * into text only at the end, because one character may be spread over several escapes: "%E4%B8%AD"
 * is the single character "中".
 */
#include "production/store/internal/PercentCoding.h"

#include "protocol/HexCodec.h"

#include <QByteArray>

using namespace Qt::StringLiterals;

std::optional<QString> percentDecoded(QStringView part)
{
    QByteArray bytes;
    qsizetype from = 0;
    for (qsizetype at = part.indexOf(u'%'); at >= 0; at = part.indexOf(u'%', from)) {
        bytes += part.mid(from, at - from).toUtf8();
        // An escape cut short, such as "%4" at the end, gives -1 here, which carries over to `low`
        // and is refused below.
        const int high = at + 2 < part.size() ? hexDigitValue(part[at + 1].unicode()) : -1;
        const int low = high >= 0 ? hexDigitValue(part[at + 2].unicode()) : -1;
        if (low < 0 || (high == 0 && low == 0))
            return std::nullopt;
        bytes += char(high * 16 + low);
        from = at + 3;
    }
    bytes += part.mid(from).toUtf8();
    return QString::fromUtf8(bytes);
}

QString percentEncoded(QStringView part, QStringView delimiters)
{
    QString encoded;
    for (const QChar c : part) {
        if (c == u'%' || c == u' ' || c.unicode() < 0x20 || c.unicode() == 0x7F ||
            delimiters.contains(c))
            encoded +=
                u"%"_s + QString::number(uint(c.unicode()), 16).rightJustified(2, u'0').toUpper();
        else
            encoded += c;
    }
    return encoded;
}
