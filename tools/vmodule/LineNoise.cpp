#include "LineNoise.h"

#include <algorithm>

QByteArray lineNoise(QByteArrayView bytes, SpeedMismatch speeds, std::mt19937& random)
{
    if (bytes.isEmpty() || speeds.readerBitsPerSecond <= 0 || speeds.moduleBitsPerSecond <= 0)
        return {};
    const qint64 sent = bytes.size();
    const qint64 count =
        std::max<qint64>(1, (sent * speeds.readerBitsPerSecond + speeds.moduleBitsPerSecond / 2) /
                                speeds.moduleBitsPerSecond);
    // Never zero: each byte the reader frames differs from the one sent in its place.
    std::uniform_int_distribution<int> scramble(1, 255);
    QByteArray noise(count, Qt::Uninitialized);
    for (qint64 i = 0; i < count; ++i)
        noise[i] = char(bytes.at(i * sent / count) ^ scramble(random));
    return noise;
}
