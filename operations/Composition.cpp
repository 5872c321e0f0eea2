#include "operations/Composition.h"

#include "protocol/CommandFrame.h"
#include "protocol/HexCodec.h"

#include <cmath>

namespace {

// Characters `first` and `first + 1` (counted from 1), or what there is of them.
QString pairAt(const QString& text, qsizetype first)
{
    return first - 1 < text.size() ? text.mid(first - 1, 2) : QString();
}

} // namespace

QStringList composeFrameFields(const ParameterFields& fields)
{
    QStringList frame{QStringLiteral("AA"),
                      fields.keepAfterPowerOff ? QStringLiteral("5A") : QStringLiteral("5E"),
                      pairAt(fields.nodeId, 1),
                      pairAt(fields.nodeId, 3),
                      pairAt(fields.netId, 1),
                      pairAt(fields.netId, 3),
                      QStringLiteral("00"),
                      bcdPairOf(fields.powerIndex),
                      QStringLiteral("00"),
                      bcdPairOf(fields.baudIndex),
                      QStringLiteral("00"),
                      fields.channel,
                      QStringLiteral("00"),
                      pairAt(fields.userData, 1),
                      pairAt(fields.userData, 3),
                      QStringLiteral("12"),
                      QStringLiteral("00")};
    int sum = 0;
    for (const QString& field : frame)
        sum += HexToInt(field);
    frame.append(ByteToHex2(sum % 256));
    return frame;
}

QString frameTextOf(const QStringList& frameFields)
{
    return frameFields.join(u' ');
}

int checksumPairCount(qsizetype length)
{
    // The default rounding of nearbyint is half to even.
    const auto pairs = static_cast<int>(std::nearbyint(length / 2.0 - 1));
    return qMax(0, pairs);
}

ChecksumWork checksumWork(QStringView frameText)
{
    const QByteArray digits = eightBitText(withoutBlanks(frameText));
    ChecksumWork work;
    const int pairs = checksumPairCount(digits.size());
    for (int pair = 0; pair < pairs; ++pair)
        work.sum += HexPairToByte(QByteArrayView(digits).sliced(2 * pair));
    work.remainder = work.sum % 256;
    return work;
}

std::optional<QString> withChecksumReplaced(const QString& frameText, int remainder)
{
    const QByteArray text = eightBitText(frameText);
    if (text.size() != kFrameTextLength)
        return std::nullopt;
    return fromEightBit(text.left(kFrameTextLength - 2)) + ByteToHex2(remainder);
}
