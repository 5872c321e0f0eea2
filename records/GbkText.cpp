/*
 * Converts between Qt text and GBK bytes with a fresh converter per call, so no state carries
 * over; gbkLines shares one encoder among its lines.
 */
#include "records/GbkText.h"

#include <QStringDecoder>
#include <QStringEncoder>

QByteArray toGbk(QStringView text)
{
    QStringEncoder encoder("GBK");
    return encoder.encode(text);
}

QString fromGbk(QByteArrayView bytes)
{
    QStringDecoder decoder("GBK");
    return decoder.decode(bytes);
}

QByteArray gbkLines(const QStringList& lines)
{
    QStringEncoder encoder("GBK");
    QByteArray out;
    for (const QString& line : lines) {
        out += encoder.encode(line);
        out += "\r\n";
    }
    return out;
}
