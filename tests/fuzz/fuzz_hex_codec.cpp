// The hex codec sits between every frame and its text. Bytes must survive the trip through the
// text the traffic view shows; any text a field or a command line holds must give defined
// values, with the lengths the send relies on.
//
// Input: the bytes of the round trip, and the same bytes read as text (FuzzInput.h).

#include "FuzzInput.h"
#include "common/GbkText.h"
#include "protocol/HexCodec.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView bytes = fuzz::bytesOf(data, size);
    fuzz::require(HexTextToBytes(withoutBlanks(BytesToHexText(bytes))) == bytes.toByteArray(),
                  "bytes round-trip through their hex text");

    const QString text = fuzz::textOf(bytes);
    fuzz::require(HexToInt(text) >= -1, "HexToInt gives -1 or a value");
    HexPairToByte(text);

    // The length counts 8-bit characters, rounded half to even.
    const QByteArray eightBit = toGbk(text);
    const auto pairs = static_cast<qsizetype>(std::nearbyint(eightBit.size() / 2.0));
    const QByteArray decoded = HexTextToBytes(text);
    fuzz::require(decoded.size() == pairs, "half the 8-bit length, rounded half to even");
    fuzz::require(HexTextToBytes(QByteArrayView(eightBit)) == decoded,
                  "text and its 8-bit form decode alike");
    HexPairToByte(QByteArrayView(eightBit));
    return 0;
}
