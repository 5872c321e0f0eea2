#pragma once

#include "common/Wording.h"
#include "workflows/ModuleLine.h"
#include "workflows/Report.h"
#include "workflows/RowQueue.h"
#include "workflows/SetJob.h"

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

// One jig of a batch: it asks its port every 500 ms until a module answers, takes the next row,
// reads the module's version, sets the row's values (the set job), has the module's record
// written, and asks until the module is taken out before waiting for the next. A failed module's
// row goes back for another module.
class Jig final : public ModuleJob {
public:
    // Writes a module's record before the jig goes on: false when it could not be written.
    using Recorder = std::function<bool(const ModuleRecord& record)>;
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

    Jig(QString port, ModuleLine& line, RowQueue& rows, ModuleType type, qint32 lineSpeed,
        Recorder recorder, Claimer claimer = {});

    void start(qint64 now) override;
    void tick(const TickResult& result, qint64 now) override;
    void lineLost(const LineFault& fault) override;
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
    const std::optional<ModuleRecord>& lastRecord() const { return m_last; }
    // The modules recorded as passed and as failed.
    int passed() const { return m_passed; }
    int failed() const { return m_failed; }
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
    void followSet(qint64 now);
    // True when the row may be set; otherwise the jig has moved on.
    bool claimRow(qint64 now);
    void recordTaken(const WordedText& detail, qint64 now);
    // True when the jig goes on to wait for the module's removal.
    bool finishModule(bool ok, const WordedText& detail, const QString& after);
    ModuleRecord recordOfRow(bool ok, const WordedText& detail, const QString& after) const;
    void giveRowBack();
    void poll(qint64 now);
    void pollWhenDue(const TickResult& result, qint64 now);
    bool send(Request request, QStringView frame, qsizetype replyBytes, qint64 now);
    bool idleEnds();
    void lose(const QString& reason);

    QString m_port;
    ModuleLine& m_line;
    RowQueue& m_rows;
    ModuleType m_type;
    qint32 m_lineSpeed;
    Recorder m_recorder;
    Claimer m_claimer;
    bool m_rework = false;
    JigState m_state = JigState::WaitingForModule;
    bool m_stopping = false;
    bool m_halted = false;
    qint64 m_askedAt = 0; // when the last question was asked, or counts as asked
    bool m_awaiting = false;
    std::optional<PlanRow> m_row;
    QString m_before;
    QString m_version;
    std::unique_ptr<SetJob> m_set;
    std::optional<ModuleRecord> m_last;
    int m_passed = 0;
    int m_failed = 0;
    int m_taken = 0;
    QString m_lostReason;
};
