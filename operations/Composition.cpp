#include "operations/Composition.h"

#include "common/GbkText.h"
#include "protocol/CommandFrame.h"
#include "protocol/HexCodec.h"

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
    // In 64 bits: a channel text longer than the window allows adds up to the largest int.
    qint64 sum = 0;
    for (const QString& field : frame)
        sum += HexToInt(field);
    frame.append(ByteToHex2(static_cast<int>(sum % 256)));
    return frame;
}

QString frameTextOf(const QStringList& frameFields)
{
    return frameFields.join(u' ');
}

qsizetype checksumPairCount(qsizetype length)
{
    // An odd length leaves k - 0.5 pairs (k = length / 2), which goes to the even one of k - 1
    // and k.
    const qsizetype half = length / 2;
    qsizetype pairs = half - 1;
    if (length % 2 == 1 && pairs % 2 != 0)
        pairs = half;
    return qMax<qsizetype>(0, pairs);
}

ChecksumWork checksumWork(QStringView frameText)
{
    const QByteArray digits = toGbk(withoutBlanks(frameText));
    ChecksumWork work;
    const qsizetype pairs = checksumPairCount(digits.size());
    for (qsizetype pair = 0; pair < pairs; ++pair)
        work.sum += HexPairToByte(QByteArrayView(digits).sliced(2 * pair));
    work.remainder = static_cast<int>(work.sum % 256);
    return work;
}

std::optional<QString> withChecksumReplaced(const QString& frameText, int remainder)
{
    const QByteArray text = toGbk(frameText);
    if (text.size() != kFrameTextLength)
        return std::nullopt;
    return fromGbk(text.left(kFrameTextLength - 2)) + ByteToHex2(remainder);
}
