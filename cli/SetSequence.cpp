/*
 * Sets a module in one exchange after another: the frame is composed and sent, its confirmation
 * checked, the line speed moved if need be, and the settings queried and compared. The first step
 * that fails ends the sequence with its reason in detail and verified still false. Texts gathered
 * up to then stay in the outcome.
 */
#include "cli/SetSequence.h"

#include "cli/ReadBack.h"
#include "protocol/CommandFrame.h"
#include "protocol/HexCodec.h"
#include "protocol/ReplyDecoders.h"

namespace {

using namespace std::chrono_literals;

constexpr quint8 kConfirmation = 0x5B;
// A module confirms at once; a slow one is still given a second, as long as a query and more.
constexpr auto kConfirmationLimit = 1000ms;

} // namespace

std::optional<QString> confirmationProblem(QStringView reply)
{
    // The blanks of the spaced hex go first, then the bytes are checked as a frame of the
    // confirmation's kind.
    if (const auto problem = frameProblem(HexTextToBytes(withoutBlanks(reply)), kConfirmation))
        return u"确认帧无效：" + *problem;
    return std::nullopt;
}

std::optional<QString> readBackProblem(QStringView readBack, QStringView sent)
{
    // The reply must be a settings reply before its fields are taken out for the comparison.
    if (const auto problem = settingsReplyProblem(readBack))
        return u"设置后读回的不是设置参数：" + *problem;
    if (settingsFieldsOf(readBack) != settingsFieldsOf(sent))
        return QStringLiteral("读回的设置与所设置的不同");
    return std::nullopt;
}

std::optional<qint32> lineSpeedAfterSet(const ParameterFields& values)
{
    const QList<qint32> speeds = lineSpeeds();
    // An index below 0 or past the table has no speed; setModule then leaves the line as it is.
    if (values.baudIndex < 0 || values.baudIndex >= speeds.size())
        return std::nullopt;
    return speeds.at(values.baudIndex);
}

SetOutcome setModule(ModuleLink& link, const ParameterFields& values, qint32 lineSpeed)
{
    SetOutcome outcome;
    outcome.sent = frameTextOf(composeFrameFields(values));

    const Exchange confirmation =
        link.sendAndWait(Request::Send, outcome.sent, kFrameBytes, kConfirmationLimit);
    outcome.confirmation = confirmation.reply.trimmed();
    if (!confirmation.answered()) {
        outcome.detail = QStringLiteral("模块没有确认设置");
        return outcome;
    }
    if (const auto problem = confirmationProblem(confirmation.reply)) {
        outcome.detail = *problem;
        return outcome;
    }

    // The module answers at its old speed and listens at the new one from then on.
    if (const auto speed = lineSpeedAfterSet(values); speed && *speed != lineSpeed)
        link.setLineSpeed(*speed);

    // Asked only after the line has moved, since a confirmed module no longer listens at the old
    // speed.
    const Exchange readBack = link.ask(Request::Query);
    outcome.readBack = readBack.reply.trimmed();
    if (!readBack.answered()) {
        outcome.detail = QStringLiteral("设置后查询，模块没有响应");
        return outcome;
    }
    const auto problem = readBackProblem(readBack.reply, outcome.sent);
    outcome.verified = !problem;
    outcome.detail = problem.value_or(QString());
    return outcome;
}
