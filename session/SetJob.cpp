/*
 * Sets one module step by step and records in a SetOutcome how far it got. A waiting step follows
 * one frame sent; tick passes the engine's result to the handler of that step, which goes on
 * waiting, ends the job or sends the next frame. The job ends through finish, and from then on
 * later ticks and port losses leave the outcome alone. Verdict and reason stay plain values until
 * setFailureText puts them into words.
 */
#include "session/SetJob.h"

#include "protocol/HexCodec.h"
#include "protocol/ModuleSpeeds.h"
#include "protocol/ReplyDecoders.h"

namespace {

// A module confirms at once; a slow one is still given a second, as long as a query and more.
constexpr qint64 kConfirmationLimitMs = 1000;

WordedText fieldsText(const QList<ParameterError>& errors)
{
    QStringList shown;
    QStringList recorded;
    for (const ParameterError& error : errors) {
        shown.append(error.field + u": " + error.message);
        recorded.append(error.field + u": " + error.recorded);
    }
    return {shown.join(u'\n'), recorded.join(u'\n')};
}

// The words of each reason that is a sentence of its own, %1 its argument.
const char* failureSource(SetFailure failure)
{
    switch (failure) {
    case SetFailure::Silent:
        return QT_TRANSLATE_NOOP("SetJob", "模块没有响应");
    case SetFailure::NotSettings:
        return QT_TRANSLATE_NOOP("SetJob", "模块的回复不是设置参数：%1");
    case SetFailure::Unconfirmed:
        return QT_TRANSLATE_NOOP("SetJob", "模块没有确认设置");
    case SetFailure::BadConfirmation:
        return QT_TRANSLATE_NOOP("SetJob", "确认帧无效：%1");
    case SetFailure::SilentAfterSet:
        return QT_TRANSLATE_NOOP("SetJob", "设置后查询，模块没有响应");
    case SetFailure::ReadBackNotSettings:
        return QT_TRANSLATE_NOOP("SetJob", "设置后读回的不是设置参数：%1");
    case SetFailure::ReadBackDamaged:
        return QT_TRANSLATE_NOOP("SetJob", "设置后读回的设置帧有误：%1");
    case SetFailure::ReadBackDiffers:
        return QT_TRANSLATE_NOOP("SetJob", "读回的设置与所设置的不同：%1");
    case SetFailure::None:
    case SetFailure::Refused:
    case SetFailure::PortFailed:
    case SetFailure::Echo:
        break;
    }
    return nullptr;
}

} // namespace

WordedText setFailureText(const SetOutcome& outcome)
{
    switch (outcome.failure) {
    case SetFailure::None:
        return {};
    case SetFailure::Refused:
        return fieldsText(outcome.problems);
    case SetFailure::PortFailed:
        return outcome.portFault
                   ? WordedText{outcome.portFault->message(), outcome.portFault->recordedText()}
                   : WordedText{};
    case SetFailure::Echo: // a sentence of its own
        return WordedText::of(outcome.failureArgument);
    default:
        break;
    }
    QList<Phrase> arguments;
    if (!outcome.failureArgument.isEmpty())
        arguments.append(outcome.failureArgument);
    // The four reasons for which failureSource gives nullptr have returned above. The context
    // "SetJob" must equal the one in QT_TRANSLATE_NOOP, or the translation is not found.
    return WordedText::of(Phrase::of("SetJob", failureSource(outcome.failure), arguments));
}

SetJob::SetJob(ModulePort& modulePort, SettingsChange change, ModuleType type, qint32 portSpeed,
               std::optional<QString> before)
    : m_modulePort(modulePort)
    , m_change(std::move(change))
    , m_type(std::move(type))
    , m_portSpeed(portSpeed)
{
    // A text of blanks alone becomes empty here, and start then reads the module as if none had
    // been given.
    if (before)
        m_outcome.before = before->trimmed();
}

void SetJob::start(qint64 now)
{
    if (!m_outcome.before.isEmpty()) {
        sendSet(now);
        return;
    }
    // The step is set before sending: a send that fails ends the job at once, and a step set after
    // it would overwrite Done.
    m_step = Step::Reading;
    send(Request::Query, kQueryFrame, kFrameBytes);
}

void SetJob::tick(const TickResult& result, qint64 now)
{
    switch (m_step) {
    case Step::Reading:
        onRead(result, now);
        break;
    case Step::Confirming:
        onConfirmation(result, now);
        break;
    case Step::Verifying:
        onReadBack(result);
        break;
    case Step::Done:
        break;
    }
}

bool SetJob::settingsReplyIn(const TickResult& result, QString& reply, SetFailure silence,
                             SetFailure notSettings, SetFailure damaged)
{
    if (result.timedOut) {
        // Silence counts as falling silent only after the set frame went out; on the first query
        // this stays false.
        m_outcome.wentSilent = m_outcome.setSent;
        finish(SetOutcome::Verdict::Failed, silence);
        return false;
    }
    if (result.finished != Request::Query)
        return false;
    // `reply` is a field of the outcome, filled before the checks, so a reply turned down can
    // still be seen there.
    reply = result.reply.trimmed();
    if (echoed(reply))
        return false;
    const QByteArray bytes = HexTextToBytes(withoutBlanks(reply));
    if (const std::optional<Phrase> problem = frameShapeProblemPhrase(bytes, FrameCommand::Query)) {
        finish(SetOutcome::Verdict::Failed, notSettings, *problem);
        return false;
    }
    // The dereference of fromBytes relies on the shape check just passed, so the two checks cannot
    // change places.
    if (const std::optional<Phrase> problem =
            settingsFrameDamagePhrase(*CommandFrame::fromBytes(bytes))) {
        finish(SetOutcome::Verdict::Failed, damaged, *problem);
        return false;
    }
    return true;
}

bool SetJob::echoed(QStringView reply)
{
    const std::optional<Phrase> echo = echoPhrase(reply, m_lastSent);
    if (echo)
        finish(SetOutcome::Verdict::Failed, SetFailure::Echo, *echo);
    return echo.has_value();
}

void SetJob::onRead(const TickResult& result, qint64 now)
{
    // The first read makes no difference between a damaged frame and none at all: both end as
    // NotSettings, told apart only by the argument.
    if (settingsReplyIn(result, m_outcome.before, SetFailure::Silent, SetFailure::NotSettings,
                        SetFailure::NotSettings))
        sendSet(now);
}

void SetJob::sendSet(qint64 now)
{
    const std::optional<CommandFrame> current = CommandFrame::fromText(m_outcome.before);
    m_values = changedSettings(m_change, current.value_or(CommandFrame()));
    // Refused before setSent is set or the set frame is written, so the module keeps the settings
    // it had.
    if (const QList<ParameterError> errors = parameterErrors(m_values, m_type); !errors.isEmpty()) {
        m_outcome.problems = errors;
        finish(SetOutcome::Verdict::Refused, SetFailure::Refused);
        return;
    }
    m_outcome.sent = setFrameOf(m_values).text();
    m_step = Step::Confirming;
    m_sentAt = now;
    // Noted ahead of the write: if the port is lost during it, the frame may still have reached
    // the module.
    m_outcome.setSent = true;
    send(Request::Send, m_outcome.sent, kFrameBytes);
}

void SetJob::onConfirmation(const TickResult& result, qint64 now)
{
    // The engine ends a Send at its next tick, whether or not the module has answered, so
    // `finished` says nothing here; the completed reply does. Nor does the engine time out a Send,
    // hence the job's own limit.
    if (result.completion != Completion::ReplyComplete) {
        // With the set sent at 5000, a tick at 6000 still waits and one at 6100 gives up, as the
        // limit must be exceeded.
        if (now - m_sentAt > kConfirmationLimitMs) {
            m_outcome.wentSilent = true;
            finish(SetOutcome::Verdict::Failed, SetFailure::Unconfirmed);
        }
        return;
    }
    m_outcome.confirmation = result.reply.trimmed();
    if (echoed(m_outcome.confirmation))
        return;
    const QByteArray confirmation = HexTextToBytes(withoutBlanks(result.reply));
    if (const std::optional<Phrase> problem =
            frameProblemPhrase(confirmation, FrameCommand::Confirmation)) {
        finish(SetOutcome::Verdict::Failed, SetFailure::BadConfirmation, *problem);
        return;
    }
    // The module has answered at its old speed and listens at the new one from now on.
    const std::optional<qint32> speed = moduleSpeedAt(m_values.baudIndex);
    if (speed && *speed != m_portSpeed) {
        if (const auto fault = m_modulePort.setSpeed(*speed)) {
            portLost(*fault);
            return;
        }
        // Changed only once the port has moved, so portSpeed() stays at the old speed when
        // setSpeed fails.
        m_portSpeed = *speed;
    }
    m_step = Step::Verifying;
    send(Request::Query, kQueryFrame, kFrameBytes);
}

void SetJob::onReadBack(const TickResult& result)
{
    if (!settingsReplyIn(result, m_outcome.readBack, SetFailure::SilentAfterSet,
                         SetFailure::ReadBackNotSettings, SetFailure::ReadBackDamaged))
        return;
    const CommandFrame read = *CommandFrame::fromText(m_outcome.readBack);
    const CommandFrame set = *CommandFrame::fromText(m_outcome.sent);
    if (!read.sameSettingsAs(set)) {
        finish(SetOutcome::Verdict::Failed, SetFailure::ReadBackDiffers,
               settingsDifferencesPhrase(read, set));
        return;
    }
    finish(SetOutcome::Verdict::Verified);
}

bool SetJob::send(Request request, QStringView frame, qsizetype replyBytes)
{
    // Replaced with each frame, so echoed compares a reply with the query or set frame it
    // followed.
    m_lastSent = frame.toString();
    if (const auto fault = m_modulePort.send(request, frame, replyBytes)) {
        portLost(*fault);
        return false;
    }
    return true;
}

void SetJob::portLost(const PortFault& fault)
{
    // A loss after the end must not put a port fault into an outcome already decided, such as
    // Verified.
    if (m_step == Step::Done)
        return;
    m_outcome.portFault = fault;
    finish(SetOutcome::Verdict::PortFailed, SetFailure::PortFailed);
}

void SetJob::finish(SetOutcome::Verdict verdict, SetFailure failure, Phrase argument)
{
    if (m_step == Step::Done)
        return;
    m_step = Step::Done;
    m_outcome.verdict = verdict;
    m_outcome.failure = failure;
    m_outcome.failureArgument = std::move(argument);
}
