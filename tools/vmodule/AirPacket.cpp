#include "AirPacket.h"

#include <algorithm>

namespace {

// Where the fields sit among the settings (bytes 3 to 15 of a frame).
constexpr qsizetype kNetworkIdField = 2; // two bytes, high first
constexpr qsizetype kSpeedField = 7;
constexpr qsizetype kChannelField = 9;

constexpr qsizetype kHeaderBytes = 4;
constexpr int kBitsPerCharacter = 10; // start, eight data bits, stop
constexpr int kQuietCharacters = 3;
// A fast module would otherwise cut a packet at every pause of the PC's own scheduling.
constexpr std::chrono::microseconds kShortestQuietGap{2000};
// An index no module has: the module keeps the pace it left the factory with.
constexpr int kFactoryBitsPerSecond = 9600;

quint8 byteAt(QByteArrayView bytes, qsizetype index)
{
    return static_cast<quint8>(bytes.at(index));
}

} // namespace

Tuning Tuning::of(const StoredSettings& settings)
{
    const QByteArray& fields = settings.fields;
    return {.channel = byteAt(fields, kChannelField),
            .networkId =
                quint16(byteAt(fields, kNetworkIdField) << 8 | byteAt(fields, kNetworkIdField + 1)),
            .speedIndex = byteAt(fields, kSpeedField)};
}

int Tuning::bitsPerSecond() const
{
    return VirtualModule::speedOfIndex(speedIndex).value_or(kFactoryBitsPerSecond);
}

std::chrono::microseconds Tuning::airTime(qsizetype characters) const
{
    const qint64 bits = qint64(characters) * kBitsPerCharacter;
    const qint64 speed = bitsPerSecond();
    return std::chrono::microseconds((bits * 1'000'000 + speed - 1) / speed);
}

std::chrono::microseconds Tuning::quietGap() const
{
    return std::max(airTime(kQuietCharacters), kShortestQuietGap);
}

QByteArray AirPacket::datagram() const
{
    QByteArray datagram;
    datagram.reserve(kHeaderBytes + bytes.size());
    datagram.append(char(tuning.channel));
    datagram.append(char(tuning.networkId >> 8));
    datagram.append(char(tuning.networkId & 0xFF));
    datagram.append(char(tuning.speedIndex));
    datagram.append(bytes);
    return datagram;
}

std::optional<AirPacket> AirPacket::fromDatagram(QByteArrayView datagram)
{
    if (datagram.size() <= kHeaderBytes)
        return std::nullopt;
    return AirPacket{
        .tuning = {.channel = byteAt(datagram, 0),
                   .networkId = quint16(byteAt(datagram, 1) << 8 | byteAt(datagram, 2)),
                   .speedIndex = byteAt(datagram, 3)},
        .bytes = datagram.sliced(kHeaderBytes).toByteArray()};
}
