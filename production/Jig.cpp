#include "production/Jig.h"

#include "common/AppError.h"
#include "protocol/HexCodec.h"
#include "protocol/ModuleSpeeds.h"
#include "protocol/ReplyDecoders.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

// Waiting for a module, or for its removal, the jig asks at every tick: a module pressed in is
// noticed as soon as it can answer.
constexpr qint64 kPollIntervalMs = 100;
// A module is taken out once it has been silent for a few times as long as it took to answer its
// version, and never sooner than this: a module that answers late is not taken for a new one.
constexpr qint64 kShortestRemovalSilenceMs = 600;
// How long a module whose answers never came in time must be silent to count as taken out.
constexpr qint64 kLongestRemovalSilenceMs = 2000;
// A jig looks at what it holds when it starts, even with no row left to do: a module in doubt put
// back into it is verified before the batch ends.
constexpr qint64 kFirstLookMs = 500;
// Of so many questions for a module, one goes at another speed while rows in doubt have one.
constexpr int kPollsAtTheBatchSpeed = 3;
// A module that falls silent after its set frame has left the jig, and the next that answers is
// another; but after this many failures in a row the jig waits to hear its module go, in case it
// is a faulty module that only seems to go.
constexpr int kFailuresTakenAsRemovals = 3;

// The last whole settings reply in what the tick completed: a slow module's answers to questions
// asked one after another may come in one piece.
std::optional<QString> settingsReplyOf(const TickResult& result)
{
    if (result.completion != Completion::ReplyComplete)
        return std::nullopt;
    const QByteArray bytes = HexTextToBytes(withoutBlanks(result.reply));
    if (bytes.isEmpty() || bytes.size() % kFrameBytes != 0)
        return std::nullopt;
    for (qsizetype at = bytes.size() - kFrameBytes; at >= 0; at -= kFrameBytes) {
        const QByteArrayView frame = QByteArrayView(bytes).sliced(at, kFrameBytes);
        if (!frameProblem(frame, FrameCommand::Query, Wording::Recorded))
            return BytesToHexText(frame).trimmed();
    }
    return std::nullopt;
}

// Whole settings replies at the front are late answers to questions asked before the version:
// a module answers in turn, so they all come before its version.
void dropLateAnswers(QByteArray& bytes)
{
    while (bytes.size() >= kFrameBytes && !frameProblem(QByteArrayView(bytes).first(kFrameBytes),
                                                        FrameCommand::Query, Wording::Recorded))
        bytes.remove(0, kFrameBytes);
}

// The beginning of a settings reply, whose rest is still on its way; a version is decimal digits
// and never begins with the frame's header.
bool lateAnswerBegun(const QByteArray& bytes)
{
    return !bytes.isEmpty() && bytes.size() < kFrameBytes && quint8(bytes.at(0)) == kFrameHeader &&
           (bytes.size() < 2 || quint8(bytes.at(1)) == codeOf(FrameCommand::Query));
}

bool sameAnswer(const QString& one, const QString& other)
{
    return withoutBlanks(one) == withoutBlanks(other);
}

// A read-back proves the module took no ID of the row only when it is a whole settings reply.
bool readBackWithoutId(const QString& readBack, const PlanRow& row)
{
    if (readBack.isEmpty() || settingsReplyProblem(readBack, Wording::Recorded))
        return false;
    return !carriesIds(readBack, row.values.netId, row.values.nodeId);
}

WordedText jigText(const char* source)
{
    return WordedText::of("Jig", source);
}

} // namespace

QString jigStateName(JigState state)
{
    switch (state) {
    case JigState::WaitingForModule:
        return QCoreApplication::translate("Jig", "等待模块");
    case JigState::Reading:
        return QCoreApplication::translate("Jig", "读取版本");
    case JigState::Writing:
        return QCoreApplication::translate("Jig", "设置");
    case JigState::Verifying:
        return QCoreApplication::translate("Jig", "核对");
    case JigState::WaitingForRemoval:
        return QCoreApplication::translate("Jig", "等待取下模块");
    case JigState::Lost:
        return QCoreApplication::translate("Jig", "端口断开");
    case JigState::Done:
        break;
    }
    return QCoreApplication::translate("Jig", "结束");
}

Jig::Jig(QString port, ModulePort& modulePort, RowQueue& rows, ModuleType type, qint32 portSpeed,
         Recorder recorder, Claimer claimer, Returning returning)
    : m_port(std::move(port))
    , m_modulePort(modulePort)
    , m_rows(rows)
    , m_type(std::move(type))
    , m_portSpeed(portSpeed)
    , m_speed(portSpeed)
    , m_recorder(std::move(recorder))
    , m_claimer(std::move(claimer))
    , m_returning(std::move(returning))
{
}

void Jig::start(qint64 now)
{
    m_startedAt = now;
    if (!idleEnds(now))
        poll(now);
}

void Jig::tick(const TickResult& result, qint64 now)
{
    switch (m_state) {
    case JigState::WaitingForModule:
        onWaiting(result, now);
        break;
    case JigState::Reading:
        onVersion(result, now);
        break;
    case JigState::Writing:
    case JigState::Verifying:
        onSetting(result, now);
        break;
    case JigState::WaitingForRemoval:
        onRemoval(result, now);
        break;
    case JigState::Done:
    case JigState::Lost:
        break;
    }
}

void Jig::halt()
{
    m_stopping = true;
    if (m_state == JigState::Reading) {
        giveRowBack();
        m_state = JigState::Done;
    }
}

// Stopped, or the plan finished elsewhere, a jig with no module in hand is done at once.
bool Jig::idleEnds(qint64 now)
{
    if (!m_stopping && (!m_rows.finished() || now - m_startedAt < kFirstLookMs))
        return false;
    m_state = JigState::Done;
    return true;
}

void Jig::onWaiting(const TickResult& result, qint64 now)
{
    if (idleEnds(now))
        return;
    if (const std::optional<QString> reply = settingsReplyOf(result)) {
        takeModule(*reply, now);
        if (m_state != JigState::WaitingForModule)
            return;
    }
    pollWhenDue(now);
}

// With no row free the module waits: a row another jig holds may come back.
void Jig::takeModule(const QString& reply, qint64 now)
{
    m_before = reply;
    m_lastAnswer = reply;
    m_lastAnswerAt = now;
    m_row = rowFor(reply);
    if (!m_row)
        return;
    m_version.clear();
    m_versionBytes.clear();
    m_versionAskedAt = now;
    m_state = JigState::Reading;
    send(Request::Version, kVersionFrame, kVersionReplyBytes, now);
}

// A module that carries an ID in doubt is the module that ID was sent to: it gets its own row
// again, whichever jig it comes back to.
std::optional<PlanRow> Jig::rowFor(const QString& reply)
{
    m_doubt = m_rows.takeInDoubt(fieldDigitsOf(reply, FrameField::NetworkId),
                                 fieldDigitsOf(reply, FrameField::ModuleId));
    if (m_doubt)
        return m_doubt->row;
    if (m_returning)
        if (std::optional<PlanRow> row = m_returning(reply))
            return row;
    return m_rows.take();
}

void Jig::onVersion(const TickResult& result, qint64 now)
{
    if (result.completion == Completion::ReplyComplete)
        m_versionBytes += HexTextToBytes(withoutBlanks(result.reply));
    dropLateAnswers(m_versionBytes);
    const bool timedOut = result.timedOut == Request::Version;
    if (!timedOut &&
        (m_versionBytes.size() < kVersionReplyBytes || lateAnswerBegun(m_versionBytes)))
        return;
    if (m_versionBytes.isEmpty()) {
        failVersion(jigText(QT_TRANSLATE_NOOP("Jig", "读取版本时模块没有响应")), now);
        return;
    }
    try {
        versionRead(decodeVersionReply(BytesToHexText(m_versionBytes)), now);
    } catch (const AppError& error) {
        // A record's detail is written to the report in Chinese, and shown in the operator's
        // language.
        failVersion(WordedText::of(Phrase::of("Jig", QT_TRANSLATE_NOOP("Jig", "版本回复无效：%1"),
                                              {Phrase::text(error.message())})),
                    now);
    }
}

void Jig::failVersion(const WordedText& detail, qint64 now)
{
    m_removalSilenceMs = kLongestRemovalSilenceMs;
    // Nothing was sent to set it: a module that came back still carries what it carried.
    if (finishModule(m_doubt ? ModuleResult::InDoubt : ModuleResult::Failed, detail, {}, now))
        poll(now);
}

void Jig::versionRead(const QString& version, qint64 now)
{
    m_version = version;
    m_removalSilenceMs = std::clamp(3 * (now - m_versionAskedAt) + 300, kShortestRemovalSilenceMs,
                                    kLongestRemovalSilenceMs);
    if (!claimRow(now))
        return;
    beginSet(now);
}

// The store is asked before the set frame goes out, so that no ID is ever given twice.
bool Jig::claimRow(qint64 now)
{
    const Claim claim = m_claimer ? m_claimer(*m_row, m_before) : Claim();
    switch (claim.verdict) {
    case Claim::Verdict::Granted: {
        if (!claim.moduleId.isEmpty())
            m_row->values.nodeId = claim.moduleId;
        m_rework = carriesIds(m_before, m_row->values.netId, m_row->values.nodeId);
        return true;
    }
    case Claim::Verdict::Taken:
        recordTaken(claim.detail, now);
        return false;
    case Claim::Verdict::Failed:
        // Nothing was sent: the row goes back, and the run stops taking modules.
        giveRowBack();
        m_state = JigState::Done;
        return false;
    }
    return false;
}

// The row is settled as taken; the module, untouched, stays for the next row.
void Jig::recordTaken(const WordedText& detail, qint64 now)
{
    ReportRow record = recordOfRow(ModuleResult::Taken, detail, {});
    const bool recorded = m_recorder(record);
    m_last = record;
    if (!recorded) {
        giveRowBack();
        m_state = JigState::Done;
        return;
    }
    // A row of no plan (another batch's module in doubt) was never the queue's.
    if (std::exchange(m_row, std::nullopt)->row > 0)
        m_rows.done();
    m_doubt.reset();
    ++m_taken;
    m_state = JigState::WaitingForModule;
    if (!idleEnds(now))
        takeModule(m_before, now);
}

// The intent is on the disk before the frame goes out: whatever happens next, the row is known to
// be in doubt rather than lost.
void Jig::beginSet(qint64 now)
{
    ReportRow intent = recordOfRow(ModuleResult::Sending, {}, {});
    if (!m_recorder(intent)) {
        giveRowBack();
        m_state = JigState::Done;
        return;
    }
    m_set = std::make_unique<SetJob>(m_modulePort, SettingsChange::of(m_row->values), m_type,
                                     m_speed, m_before);
    m_state = JigState::Writing;
    m_set->start(now);
    followSet(now);
}

void Jig::onSetting(const TickResult& result, qint64 now)
{
    m_set->tick(result, now);
    followSet(now);
}

void Jig::followSet(qint64 now)
{
    if (!m_set->finished()) {
        m_state =
            m_set->step() == SetJob::Step::Verifying ? JigState::Verifying : JigState::Writing;
        return;
    }
    const SetOutcome outcome = m_set->outcome();
    m_speed = m_set->portSpeed();
    ModuleResult result = ModuleResult::InDoubt;
    if (outcome.verdict == SetOutcome::Verdict::Verified)
        result = ModuleResult::Ok;
    else if ((!outcome.setSent && !m_doubt) || readBackWithoutId(outcome.readBack, *m_row))
        result = ModuleResult::Failed;
    const WordedText detail = setFailureText(outcome);
    if (outcome.verdict == SetOutcome::Verdict::PortFailed) {
        finishModule(
            result,
            WordedText::of("Jig", QT_TRANSLATE_NOOP("Jig", "%1（设置帧已发出，没有核对）"), detail),
            outcome.readBack, now);
        lose(detail.shown);
        return;
    }
    // The module is asked at once whether it is still there: a swift hand may have put the
    // next one in before a later question.
    if (!finishModule(result, detail, outcome.readBack, now))
        return;
    if (outcome.wentSilent && m_failedInARow < kFailuresTakenAsRemovals)
        moduleGone(now);
    else
        poll(now);
}

ReportRow Jig::recordOfRow(ModuleResult result, const WordedText& detail,
                           const QString& after) const
{
    ReportRow record;
    record.port = m_port;
    record.row = m_row->row;
    record.version = m_version;
    record.before = m_before;
    record.after = after;
    record.result = result;
    record.rework = m_rework;
    record.detail = detail.recorded;
    record.shownDetail = detail.shown;
    record.detailWords = detail.shown.isEmpty() ? QString() : detail.asPhrase().toJson();
    record.id = m_row->values.nodeId;
    record.networkId = m_row->values.netId;
    record.settings = composeFrameFields(m_row->values).join(u' ');
    record.planLine = m_row->line;
    // The intent names the frame about to go out.
    if (result == ModuleResult::Sending)
        record.detail = record.shownDetail = record.settings;
    return record;
}

bool Jig::finishModule(ModuleResult result, const WordedText& detail, const QString& after,
                       qint64 now)
{
    ReportRow record = recordOfRow(result, detail, after);
    // The row leaves the jig before its record is written: a record that cannot be written halts
    // every jig, this one too, and the row must be settled once, here.
    const PlanRow row = *std::exchange(m_row, std::nullopt);
    m_set.reset();
    // Written and on the disk before the next module is taken. A row is done only once its record
    // says so; one whose module may carry its ID stays in doubt even then.
    const bool recorded = m_recorder(record);
    m_last = record;
    settleRow(recorded || result != ModuleResult::Ok ? result : ModuleResult::InDoubt, row,
              record.time, recorded);
    m_doubt.reset();
    if (!recorded || m_stopping || m_rows.finished()) {
        m_state = JigState::Done;
        return false;
    }
    waitForRemoval(after.isEmpty() ? m_before : after, now);
    return true;
}

// A module counts as passed or failed once its record says so; a row in doubt is counted as such
// whatever was written.
void Jig::settleRow(ModuleResult result, const PlanRow& row, const QDateTime& time, bool recorded)
{
    const bool ofThePlan = row.row > 0;
    if (result == ModuleResult::Ok) {
        ++m_passed;
        m_failedInARow = 0;
        if (ofThePlan)
            m_rows.done();
        return;
    }
    m_failedInARow += recorded ? 1 : 0;
    if (result == ModuleResult::InDoubt) {
        ++m_inDoubt;
        if (ofThePlan)
            m_rows.putInDoubt({row, m_port, time.isValid() ? reportTime(time) : QString()});
        return;
    }
    m_failed += recorded ? 1 : 0;
    if (!ofThePlan)
        return;
    // An "auto" row takes the lowest free ID again: the one it had may be another line's by now.
    PlanRow back = row;
    if (back.autoId)
        back.values.nodeId.clear();
    m_rows.giveBack(back);
}

void Jig::waitForRemoval(const QString& lastAnswer, qint64 now)
{
    m_state = JigState::WaitingForRemoval;
    m_lastAnswer = lastAnswer;
    m_lastAnswerAt = now;
}

// The module in hand answers as it did, until it is taken out; another module answering in its
// place was swapped in faster than the questions noticed.
void Jig::onRemoval(const TickResult& result, qint64 now)
{
    if (idleEnds(now))
        return;
    if (const std::optional<QString> reply = settingsReplyOf(result)) {
        if (sameAnswer(*reply, m_lastAnswer)) {
            m_lastAnswerAt = now;
        } else {
            m_state = JigState::WaitingForModule;
            takeModule(*reply, now);
            if (m_state != JigState::WaitingForModule)
                return;
        }
    } else if (now - m_lastAnswerAt > m_removalSilenceMs) {
        moduleGone(now);
        return;
    }
    pollWhenDue(now);
}

// The next module starts at the factory speed the batch runs at.
void Jig::moduleGone(qint64 now)
{
    if (!moveTo(m_portSpeed))
        return;
    m_state = JigState::WaitingForModule;
    poll(now);
}

bool Jig::moveTo(qint32 speed)
{
    if (speed == m_speed)
        return true;
    if (const auto fault = m_modulePort.setSpeed(speed)) {
        lose(fault->message());
        return false;
    }
    m_speed = speed;
    return true;
}

// A module in doubt whose set changed its speed listens at that speed: waiting for a module, every
// few questions go at the speeds of the rows in doubt too, so that such a module put back is heard.
qint32 Jig::nextPollSpeed()
{
    QList<qint32> speeds{m_portSpeed};
    for (const RowInDoubt& doubt : m_rows.inDoubt())
        if (const std::optional<qint32> speed = moduleSpeedAt(doubt.row.values.baudIndex);
            speed && !speeds.contains(*speed))
            speeds.append(*speed);
    if (speeds.size() == 1 || ++m_polls % kPollsAtTheBatchSpeed != 0)
        return m_portSpeed;
    return speeds.at(1 + (m_polls / kPollsAtTheBatchSpeed) % (speeds.size() - 1));
}

void Jig::pollWhenDue(qint64 now)
{
    if (now - m_polledAt < kPollIntervalMs)
        return;
    if (m_state == JigState::WaitingForModule && !moveTo(nextPollSpeed()))
        return;
    poll(now);
}

void Jig::poll(qint64 now)
{
    send(Request::Query, kQueryFrame, kFrameBytes, now);
}

bool Jig::send(Request request, QStringView frame, qsizetype replyBytes, qint64 now)
{
    m_polledAt = now;
    if (const auto fault = m_modulePort.send(request, frame, replyBytes)) {
        portLost(*fault);
        return false;
    }
    return true;
}

void Jig::portLost(const PortFault& fault)
{
    switch (m_state) {
    case JigState::Done:
    case JigState::Lost:
        return;
    case JigState::Writing:
    case JigState::Verifying:
        // The set job hears of it and ends; its module is recorded as failed or in doubt.
        m_set->portLost(fault);
        followSet(m_polledAt);
        return;
    case JigState::Reading:
        giveRowBack();
        break;
    case JigState::WaitingForModule:
    case JigState::WaitingForRemoval:
        break;
    }
    lose(fault.message());
}

// The row goes back where it came from: to the rows to do, or to those in doubt.
void Jig::giveRowBack()
{
    if (m_row && m_row->row > 0) {
        if (m_doubt)
            m_rows.putInDoubt(*m_doubt);
        else
            m_rows.giveBack(*m_row);
    }
    m_row.reset();
    m_doubt.reset();
}

void Jig::lose(const QString& reason)
{
    m_lostReason = reason;
    m_state = JigState::Lost;
}
