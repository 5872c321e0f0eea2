#include "protocol/CommandFrame.h"

#include <limits>

quint8 checksumOf(QByteArrayView bytes)
{
    unsigned sum = 0;
    for (const char byte : bytes)
        sum += static_cast<quint8>(byte);
    return static_cast<quint8>(sum & 0xFFu);
}

QString bcdPairOf(int index)
{
    // In 64 bits: a caller outside the window may pass any int, the largest included.
    return QString::number(qint64{index} + 100).mid(1, 2);
}

std::optional<int> decimalValueOf(QStringView digits)
{
    if (digits.isEmpty())
        return std::nullopt;
    // The decoders pass two digits; a longer text stops growing at the largest int, as HexToInt
    // does, so it reads as a value past every table rather than as a small one.
    qint64 value = 0;
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = qMin<qint64>(value * 10 + (c.unicode() - u'0'), std::numeric_limits<int>::max());
    }
    return static_cast<int>(value);
}
