// What a link test reads comes off a radio link: any bytes at all, cut anywhere. The reader may
// skip them but never misread them, and the tally must still account for every packet sent once.
//
// Input: the first byte is the size of the pieces the rest arrives in (0 counts as 1).

#include "FuzzInput.h"
#include "linktest/LinkTally.h"

namespace {

constexpr quint16 kTest = 0x4321;
constexpr int kPayload = 8;
constexpr quint32 kSent = 100;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView input = fuzz::bytesOf(data, size);
    if (input.isEmpty())
        return 0;
    const qsizetype piece = std::max<qsizetype>(1, static_cast<std::uint8_t>(input.front()));
    const QByteArrayView stream = input.sliced(1);
    LinkPacketReader reader(kTest, kPayload, kSent);
    LinkTally tally(LinkPacket::kOverhead + kPayload);
    for (quint32 sequence = 0; sequence < kSent; ++sequence)
        tally.sent(sequence, sequence);
    QList<LinkArrival> arrivals;
    for (qsizetype at = 0; at < stream.size(); at += piece)
        arrivals += reader.read(stream.sliced(at, std::min(piece, stream.size() - at)), at);
    arrivals += reader.finish(stream.size());
    for (const LinkArrival& arrival : arrivals) {
        fuzz::require(arrival.sequence < kSent, "no packet beyond those sent");
        fuzz::require(arrival.direction == LinkDirection::AToB ||
                          arrival.direction == LinkDirection::BToA,
                      "a direction is one of the two");
        tally.arrived(arrival);
    }
    const LinkFigures figures = tally.figures();
    fuzz::require(figures.received + figures.lost + figures.corrupted == figures.sent,
                  "every packet sent counts once");
    fuzz::require(figures.lost >= 0 && figures.corrupted >= 0, "no count below zero");
    fuzz::require(figures.lossPercent >= 0 && figures.lossPercent <= 100, "a loss is a percentage");
    return 0;
}
