#include "cli/SetSequence.h"

#include "protocol/ReplyDecoders.h"

namespace {

using namespace std::chrono_literals;

constexpr quint8 kConfirmation = 0x5B;
constexpr quint8 kQuery = 0x5C;
// A module confirms at once; a slow one is still given a second, as long as a query and more.
constexpr auto kConfirmationLimit = 1000ms;

} // namespace

SetOutcome setModule(ModuleLink& link, const ParameterFields& values, qint32 lineSpeed)
{
    SetOutcome outcome;
    outcome.sent = frameTextOf(composeFrameFields(values));

    const Exchange confirmation =
        link.sendAndWait(Request::Send, outcome.sent, 18, kConfirmationLimit);
    outcome.confirmation = confirmation.reply.trimmed();
    if (!confirmation.answered()) {
        outcome.detail = QStringLiteral("模块没有确认设置");
        return outcome;
    }
    if (const auto problem = frameProblem(confirmation.replyBytes(), kConfirmation)) {
        outcome.detail = u"确认帧无效：" + *problem;
        return outcome;
    }

    // The module answers at its old speed and listens at the new one from then on.
    const QList<qint32> speeds = lineSpeeds();
    if (values.baudIndex >= 0 && values.baudIndex < speeds.size() &&
        speeds.at(values.baudIndex) != lineSpeed)
        link.setLineSpeed(speeds.at(values.baudIndex));

    const Exchange readBack = link.ask(Request::Query);
    outcome.readBack = readBack.reply.trimmed();
    if (!readBack.answered()) {
        outcome.detail = QStringLiteral("设置后查询，模块没有响应");
        return outcome;
    }
    if (const auto problem = frameProblem(readBack.replyBytes(), kQuery)) {
        outcome.detail = u"设置后读回的不是设置参数：" + *problem;
        return outcome;
    }
    outcome.verified = settingsFieldsOf(readBack.reply) == settingsFieldsOf(outcome.sent);
    if (!outcome.verified)
        outcome.detail = QStringLiteral("读回的设置与所设置的不同");
    return outcome;
}
