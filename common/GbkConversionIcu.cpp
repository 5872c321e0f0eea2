/*
 * Converts whole texts through Qt's own GBK converter, made afresh for each call.
 */
#include "common/GbkConversion.h"

#include <QStringDecoder>
#include <QStringEncoder>

QByteArray gbkEncoded(QStringView text)
{
    QStringEncoder encoder("GBK");
    return encoder.encode(text);
}

QString gbkDecoded(QByteArrayView bytes)
{
    QStringDecoder decoder("GBK");
    return decoder.decode(bytes);
}
