#include "session/SetJob.h"

#include "protocol/HexCodec.h"
#include "protocol/ModuleSpeeds.h"
#include "protocol/ReplyDecoders.h"

// An outcome's detail goes into a batch's report, which keeps its Chinese whatever the language:
// the texts that make it are not translated.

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

WordedText said(const char* source)
{
    return WordedText::of("SetJob", source);
}

} // namespace

SetJob::SetJob(ModulePort& line, SettingsChange change, ModuleType type, qint32 lineSpeed,
               std::optional<QString> before)
    : m_line(line)
    , m_change(std::move(change))
    , m_type(std::move(type))
    , m_lineSpeed(lineSpeed)
{
    if (before)
        m_outcome.before = before->trimmed();
}

void SetJob::start(qint64 now)
{
    if (!m_outcome.before.isEmpty()) {
        sendSet(now);
        return;
    }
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

// True once the query has ended with a settings reply, kept in `reply`; the job fails when it
// ends with none.
bool SetJob::settingsReplyIn(const TickResult& result, QString& reply, const char* silence,
                             const char* notSettings)
{
    if (result.timedOut) {
        m_outcome.wentSilent = m_outcome.setSent;
        finish(SetOutcome::Verdict::Failed, said(silence));
        return false;
    }
    if (result.finished != Request::Query)
        return false;
    reply = result.reply.trimmed();
    if (const std::optional<Phrase> problem = settingsReplyProblemPhrase(reply)) {
        finish(SetOutcome::Verdict::Failed,
               WordedText::of(Phrase::of("SetJob", notSettings, {*problem})));
        return false;
    }
    return true;
}

void SetJob::onRead(const TickResult& result, qint64 now)
{
    if (settingsReplyIn(result, m_outcome.before, QT_TRANSLATE_NOOP("SetJob", "模块没有响应"),
                        QT_TRANSLATE_NOOP("SetJob", "模块的回复不是设置参数：%1")))
        sendSet(now);
}

void SetJob::sendSet(qint64 now)
{
    const std::optional<CommandFrame> current = CommandFrame::fromText(m_outcome.before);
    m_values = changedSettings(m_change, current.value_or(CommandFrame()));
    if (const QList<ParameterError> errors = parameterErrors(m_values, m_type); !errors.isEmpty()) {
        m_outcome.problems = errors;
        finish(SetOutcome::Verdict::Refused, fieldsText(errors));
        return;
    }
    m_outcome.sent = frameTextOf(composeFrameFields(m_values));
    m_step = Step::Confirming;
    m_sentAt = now;
    m_outcome.setSent = true;
    send(Request::Send, m_outcome.sent, kFrameBytes);
}

void SetJob::onConfirmation(const TickResult& result, qint64 now)
{
    if (result.completion != Completion::ReplyComplete) {
        if (now - m_sentAt > kConfirmationLimitMs) {
            m_outcome.wentSilent = true;
            finish(SetOutcome::Verdict::Failed,
                   said(QT_TRANSLATE_NOOP("SetJob", "模块没有确认设置")));
        }
        return;
    }
    m_outcome.confirmation = result.reply.trimmed();
    const QByteArray confirmation = HexTextToBytes(withoutBlanks(result.reply));
    if (const std::optional<Phrase> problem =
            frameProblemPhrase(confirmation, FrameCommand::Confirmation)) {
        finish(SetOutcome::Verdict::Failed,
               WordedText::of(Phrase::of("SetJob", QT_TRANSLATE_NOOP("SetJob", "确认帧无效：%1"),
                                         {*problem})));
        return;
    }
    // The module has answered at its old speed and listens at the new one from now on.
    const std::optional<qint32> speed = moduleSpeedAt(m_values.baudIndex);
    if (speed && *speed != m_lineSpeed) {
        if (const auto fault = m_line.setSpeed(*speed)) {
            portLost(*fault);
            return;
        }
        m_lineSpeed = *speed;
    }
    m_step = Step::Verifying;
    send(Request::Query, kQueryFrame, kFrameBytes);
}

void SetJob::onReadBack(const TickResult& result)
{
    if (!settingsReplyIn(result, m_outcome.readBack,
                         QT_TRANSLATE_NOOP("SetJob", "设置后查询，模块没有响应"),
                         QT_TRANSLATE_NOOP("SetJob", "设置后读回的不是设置参数：%1")))
        return;
    const CommandFrame read = *CommandFrame::fromText(m_outcome.readBack);
    const CommandFrame set = *CommandFrame::fromText(m_outcome.sent);
    if (!read.sameSettingsAs(set)) {
        finish(SetOutcome::Verdict::Failed,
               WordedText::of(
                   Phrase::of("SetJob", QT_TRANSLATE_NOOP("SetJob", "读回的设置与所设置的不同：%1"),
                              {settingsDifferencesPhrase(read, set)})));
        return;
    }
    finish(SetOutcome::Verdict::Verified);
}

bool SetJob::send(Request request, QStringView frame, qsizetype replyBytes)
{
    if (const auto fault = m_line.send(request, frame, replyBytes)) {
        portLost(*fault);
        return false;
    }
    return true;
}

void SetJob::portLost(const PortFault& fault)
{
    finish(SetOutcome::Verdict::LineFailed, {fault.message, fault.recordedText()});
}

void SetJob::finish(SetOutcome::Verdict verdict, const WordedText& detail)
{
    if (m_step == Step::Done)
        return;
    m_step = Step::Done;
    m_outcome.verdict = verdict;
    m_outcome.detail = detail;
}
