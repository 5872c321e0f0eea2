#include "workflows/Jig.h"

#include "protocol/ReplyDecoders.h"

#include <QCoreApplication>

namespace {

// Waiting, the jig asks every half second, not at once after each answer.
constexpr qint64 kPollIntervalMs = 500;
// After a question went unanswered, the jig waits this long before the next: an answer later than
// the reply time-out then finds no question (up to about 0.9 s after its own), where it could be
// taken for the next one's; a slow module taken for a new one would be set twice.
constexpr qint64 kLateAnswerGuardMs = 300;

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

Jig::Jig(QString port, ModuleLine& line, RowQueue& rows, ModuleType type, qint32 lineSpeed,
         Recorder recorder, Claimer claimer)
    : m_port(std::move(port))
    , m_line(line)
    , m_rows(rows)
    , m_type(std::move(type))
    , m_lineSpeed(lineSpeed)
    , m_recorder(std::move(recorder))
    , m_claimer(std::move(claimer))
{
}

void Jig::start(qint64 now)
{
    if (!idleEnds())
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
    m_halted = true;
    m_stopping = true;
    if (m_state == JigState::Reading) {
        giveRowBack();
        m_state = JigState::Done;
    }
}

// Stopped, or the plan finished elsewhere, a jig with no module in hand is done at once.
bool Jig::idleEnds()
{
    if (!m_stopping && !m_rows.finished())
        return false;
    m_state = JigState::Done;
    return true;
}

void Jig::onWaiting(const TickResult& result, qint64 now)
{
    if (idleEnds())
        return;
    if (result.finished == Request::Query && !settingsReplyProblem(result.reply)) {
        takeModule(result.reply.trimmed(), now);
        if (m_state != JigState::WaitingForModule)
            return;
    }
    pollWhenDue(result, now);
}

// With no row free the module waits: a row another jig holds may come back.
void Jig::takeModule(const QString& reply, qint64 now)
{
    m_row = m_rows.take();
    if (!m_row)
        return;
    m_before = reply;
    m_version.clear();
    m_state = JigState::Reading;
    send(Request::Version, kVersionFrame, kVersionReplyBytes, now);
}

void Jig::onVersion(const TickResult& result, qint64 now)
{
    if (result.failure || result.timedOut) {
        // A record's detail is written to the report in Chinese, and shown in the operator's
        // language.
        const WordedText detail =
            result.failure
                ? WordedText::of("Jig", QT_TRANSLATE_NOOP("Jig", "版本回复无效：%1"),
                                 {*result.failure, *result.failure})
                : WordedText::of("Jig", QT_TRANSLATE_NOOP("Jig", "读取版本时模块没有响应"));
        if (finishModule(false, detail, {}))
            poll(now);
        return;
    }
    if (!result.version)
        return;
    m_version = *result.version;
    if (!claimRow(now))
        return;
    m_set = std::make_unique<SetJob>(m_line, SettingsChange::of(m_row->values), m_type, m_lineSpeed,
                                     m_before);
    m_state = JigState::Writing;
    m_set->start(now);
    followSet(now);
}

// The store is asked before the set frame goes out, so that no ID is ever given twice.
bool Jig::claimRow(qint64 now)
{
    m_rework = false;
    if (!m_claimer)
        return true;
    const Claim claim = m_claimer(*m_row, m_before);
    switch (claim.verdict) {
    case Claim::Verdict::Granted: {
        if (!claim.moduleId.isEmpty())
            m_row->values.nodeId = claim.moduleId;
        const SettingsFields carried = settingsFieldsOf(m_before);
        m_rework = carried.moduleId == m_row->values.nodeId.toUpper() &&
                   carried.netId == m_row->values.netId.toUpper();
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
    ModuleRecord record = recordOfRow(false, detail, {});
    record.taken = true;
    m_last = record;
    const PlanRow row = *std::exchange(m_row, std::nullopt);
    if (!m_recorder(record)) {
        m_rows.giveBack(row);
        m_state = JigState::Done;
        return;
    }
    ++m_taken;
    m_rows.done();
    m_state = JigState::WaitingForModule;
    if (!idleEnds())
        takeModule(m_before, now);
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
    if (outcome.verdict == SetOutcome::Verdict::LineFailed) {
        finishModule(false,
                     WordedText::of("Jig", QT_TRANSLATE_NOOP("Jig", "%1（设置帧已发出，没有核对）"),
                                    outcome.detail),
                     outcome.readBack);
        lose(outcome.detail.shown);
        return;
    }
    // The module is asked at once whether it is still there: a swift hand may have put the
    // next one in before a later question.
    if (finishModule(outcome.verdict == SetOutcome::Verdict::Verified, outcome.detail,
                     outcome.readBack))
        poll(now);
}

ModuleRecord Jig::recordOfRow(bool ok, const WordedText& detail, const QString& after) const
{
    ModuleRecord record;
    record.port = m_port;
    record.row = m_row->row;
    record.version = m_version;
    record.before = m_before;
    record.after = after;
    record.ok = ok;
    record.rework = m_rework;
    record.detail = detail.recorded;
    record.shownDetail = detail.shown;
    record.id = m_row->values.nodeId;
    record.networkId = m_row->values.netId;
    record.settings = composeFrameFields(m_row->values).join(u' ');
    record.planLine = m_row->line;
    return record;
}

bool Jig::finishModule(bool ok, const WordedText& detail, const QString& after)
{
    const ModuleRecord record = recordOfRow(ok, detail, after);
    m_last = record;
    // The row leaves the jig before its record is written: a record that cannot be written halts
    // every jig, this one too, and the row must be settled once, here.
    const PlanRow row = *std::exchange(m_row, std::nullopt);
    m_set.reset();
    // Written and on the disk before the next module is taken. A row is done only once its record
    // says so.
    const bool recorded = m_recorder(record);
    if (recorded && ok) {
        ++m_passed;
        m_rows.done();
    } else {
        m_failed += recorded ? 1 : 0;
        m_rows.giveBack(row);
    }
    if (!recorded || m_stopping || m_rows.finished()) {
        m_state = JigState::Done;
        return false;
    }
    m_state = JigState::WaitingForRemoval;
    return true;
}

void Jig::onRemoval(const TickResult& result, qint64 now)
{
    if (idleEnds())
        return;
    if (result.timedOut) {
        // Gone: the next module starts at the factory speed the batch runs at.
        if (const auto fault = m_line.setSpeed(m_lineSpeed)) {
            lose(fault->message);
            return;
        }
        m_state = JigState::WaitingForModule;
    }
    pollWhenDue(result, now);
}

// Asks again half a second after the last question, or a while after it went unanswered.
void Jig::pollWhenDue(const TickResult& result, qint64 now)
{
    if (result.finished == Request::Query)
        m_awaiting = false;
    if (result.timedOut) {
        m_awaiting = false;
        m_askedAt = now - (kPollIntervalMs - kLateAnswerGuardMs);
    }
    if (!m_awaiting && now - m_askedAt >= kPollIntervalMs)
        poll(now);
}

void Jig::poll(qint64 now)
{
    m_awaiting = send(Request::Query, kQueryFrame, kFrameBytes, now);
}

bool Jig::send(Request request, QStringView frame, qsizetype replyBytes, qint64 now)
{
    m_askedAt = now;
    if (const auto fault = m_line.send(request, frame, replyBytes)) {
        lineLost(*fault);
        return false;
    }
    return true;
}

void Jig::lineLost(const LineFault& fault)
{
    switch (m_state) {
    case JigState::Done:
    case JigState::Lost:
        return;
    case JigState::Writing:
    case JigState::Verifying:
        // The set job hears of it and ends; its module is recorded as failed.
        m_set->lineLost(fault);
        followSet(m_askedAt);
        return;
    case JigState::Reading:
        giveRowBack();
        break;
    case JigState::WaitingForModule:
    case JigState::WaitingForRemoval:
        break;
    }
    lose(fault.message);
}

void Jig::giveRowBack()
{
    if (m_row)
        m_rows.giveBack(*m_row);
    m_row.reset();
}

void Jig::lose(const QString& reason)
{
    m_lostReason = reason;
    m_state = JigState::Lost;
}
