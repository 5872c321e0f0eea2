#pragma once

#include "common/Phrase.h"
#include "production/Report.h"
#include "production/RowQueue.h"
#include "session/ModuleJob.h"
#include "session/SetJob.h"

#include <functional>
#include <memory>

enum class JigState {
    WaitingForModule,
    Reading, // the module's version
    Writing, // the set frame out, its confirmation awaited
    Verifying,
    WaitingForRemoval,
    Done,
    Lost, // the port failed
};

// The state in the operator's words: "等待模块", "读取版本", ...
QString jigStateName(JigState state);

// One jig of a batch: it asks its port every 100 ms until a module answers, takes the next row,
// reads the module's version, has the row's intent recorded, sets the row's values (the set job),
// has the module's result recorded, and waits until the module is taken out before waiting for
// the next.
//
// Answers are told apart by what they are, not by when they come: any settings reply while
// waiting says a module is there and what it carries; one while reading the version is a late
// answer to an earlier question and is passed over; a module is taken out once it stays silent
// for longer than it takes to answer, or once another module answers in its place.
//
// A module whose set frame went out and was not proved by a read-back leaves its row in doubt:
// the ID may be on it, so the row is never given to another module. Put back into any jig, a
// module that carries an ID in doubt is set and verified again with the row it was meant for.
class Jig final : public ModuleJob {
public:
    // Writes a module's line before the jig goes on: the intent ("sending") before its set frame
    // goes out, then its result. False when it could not be written: nothing more is sent.
    // The recorder stamps the record with its time.
    using Recorder = std::function<bool(ReportRow& record)>;
    // What the records store says of a row's ID before its set frame goes out.
    struct Claim {
        enum class Verdict {
            Granted, // set it
            Taken,   // given to another module: the row is not set; `detail` says by whom
            Failed,  // the store could not be asked: no set frame goes out; `detail` says why
        };
        Verdict verdict = Verdict::Granted;
        WordedText detail;
        QString moduleId; // granted to an "auto" row: the ID the store gave it
    };
    // Claims the row's ID for the module in hand, whose settings reply is `before`.
    using Claimer = std::function<Claim(const PlanRow& row, const QString& before)>;
    // The row a module left in doubt by another run stands for, when the module whose settings
    // reply is `before` carries its ID: a row of no plan (row 0) with the settings meant for it.
    using Returning = std::function<std::optional<PlanRow>(const QString& before)>;

    Jig(QString port, ModulePort& modulePort, RowQueue& rows, ModuleType type, qint32 portSpeed,
        Recorder recorder, Claimer claimer = {}, Returning returning = {});

    void start(qint64 now) override;
    void tick(const TickResult& result, qint64 now) override;
    void portLost(const PortFault& fault) override;
    bool finished() const override
    {
        return m_state == JigState::Done || m_state == JigState::Lost;
    }

    // The module in hand is finished and recorded, then no more.
    void stop() { m_stopping = true; }
    // No set frame goes out any more: a module whose set has begun is finished and recorded, one
    // that has not is left as it is, its row given back.
    void halt();

    const QString& port() const { return m_port; }
    JigState state() const { return m_state; }
    const std::optional<PlanRow>& rowInHand() const { return m_row; }
    // The last module's record, once there is one.
    const std::optional<ReportRow>& lastRecord() const { return m_last; }
    // The modules recorded as passed, as failed, and as left in doubt.
    int passed() const { return m_passed; }
    int failed() const { return m_failed; }
    int inDoubt() const { return m_inDoubt; }
    // The modules since the last that passed that did not: a jig that fails every module may
    // itself be at fault.
    int failedInARow() const { return m_failedInARow; }
    // The rows not set because their ID had been given to another module.
    int taken() const { return m_taken; }
    // Why the port failed, when it did.
    const QString& lostReason() const { return m_lostReason; }

private:
    void onWaiting(const TickResult& result, qint64 now);
    void onVersion(const TickResult& result, qint64 now);
    void onSetting(const TickResult& result, qint64 now);
    void onRemoval(const TickResult& result, qint64 now);
    void takeModule(const QString& reply, qint64 now);
    std::optional<PlanRow> rowFor(const QString& reply);
    void versionRead(const QString& version, qint64 now);
    void failVersion(const WordedText& detail, qint64 now);
    void beginSet(qint64 now);
    void followSet(qint64 now);
    // True when the row may be set; otherwise the jig has moved on.
    bool claimRow(qint64 now);
    void recordTaken(const WordedText& detail, qint64 now);
    // True when the jig goes on to wait for the module's removal.
    bool finishModule(ModuleResult result, const WordedText& detail, const QString& after,
                      qint64 now);
    void settleRow(ModuleResult result, const PlanRow& row, const QDateTime& time, bool recorded);
    ReportRow recordOfRow(ModuleResult result, const WordedText& detail,
                          const QString& after) const;
    void giveRowBack();
    void waitForRemoval(const QString& lastAnswer, qint64 now);
    void moduleGone(qint64 now);
    // False when the port refused the speed: the jig is lost.
    bool moveTo(qint32 speed);
    qint32 nextPollSpeed();
    void pollWhenDue(qint64 now);
    void poll(qint64 now);
    bool send(Request request, QStringView frame, qsizetype replyBytes, qint64 now);
    bool idleEnds(qint64 now);
    void lose(const QString& reason);

    QString m_port;
    ModulePort& m_modulePort;
    RowQueue& m_rows;
    ModuleType m_type;
    qint32 m_portSpeed; // the batch's: a fresh module's
    qint32 m_speed;     // the port's now
    int m_polls = 0;
    Recorder m_recorder;
    Claimer m_claimer;
    Returning m_returning;
    bool m_rework = false; // the module in hand already carries the row's ID
    JigState m_state = JigState::WaitingForModule;
    bool m_stopping = false;
    qint64 m_startedAt = 0;
    qint64 m_polledAt = 0;
    std::optional<PlanRow> m_row;
    std::optional<RowInDoubt> m_doubt; // the row in hand was in doubt: as it was
    QString m_before;
    QString m_version;
    QByteArray m_versionBytes; // what came since the version was asked
    qint64 m_versionAskedAt = 0;
    QString m_lastAnswer;      // the module in hand's last settings reply
    qint64 m_lastAnswerAt = 0; // when it came
    qint64 m_removalSilenceMs = 0;
    std::unique_ptr<SetJob> m_set;
    std::optional<ReportRow> m_last;
    int m_passed = 0;
    int m_failed = 0;
    int m_inDoubt = 0;
    int m_failedInARow = 0;
    int m_taken = 0;
    QString m_lostReason;
};
