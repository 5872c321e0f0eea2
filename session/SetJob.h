#pragma once

#include "common/Phrase.h"
#include "protocol/ModuleType.h"
#include "session/ModuleJob.h"
#include "session/SettingsChange.h"

// What became of setting a module.
struct SetOutcome {
    enum class Verdict {
        Verified, // read back as set
        Failed,   // the module did not confirm, or reads back something else
        Refused,  // the values do not fit the type: nothing was sent to set them
        LineFailed,
    };
    Verdict verdict = Verdict::Failed;
    QString before;       // the module's settings frame before, spaced hex
    QString sent;         // the set frame, as the compose button makes it
    QString confirmation; // the module's 5B frame, empty without one
    QString readBack;     // the query's reply after the set, empty without one
    // Why it was not verified: shown, and recorded in Chinese as a batch's report keeps it.
    WordedText detail;
    QList<ParameterError> problems; // why it was refused
    // The set frame went out: the module may hold the new settings whatever the verdict.
    bool setSent = false;
    // After the set frame the module fell silent: no confirmation, or no answer to the query.
    bool wentSilent = false;
};

// Setting a module: the module's settings read (unless the caller has them), the change applied
// and checked for the type, the set frame sent, its confirmation (5B) awaited, the port moved to
// the module's new speed, the settings queried, and what is read back compared with what was set,
// field by field.
class SetJob final : public ModuleJob {
public:
    enum class Step { Reading, Confirming, Verifying, Done };

    // `before`: the module's settings reply, already read at `lineSpeed`.
    SetJob(ModulePort& line, SettingsChange change, ModuleType type, qint32 lineSpeed,
           std::optional<QString> before = std::nullopt);

    void start(qint64 now) override;
    void tick(const TickResult& result, qint64 now) override;
    void portLost(const PortFault& fault) override;
    bool finished() const override { return m_step == Step::Done; }

    Step step() const { return m_step; }
    // The port's speed now: the module's new one once its confirmation moved the port there.
    qint32 lineSpeed() const { return m_lineSpeed; }
    const SetOutcome& outcome() const { return m_outcome; }

private:
    void onRead(const TickResult& result, qint64 now);
    void onConfirmation(const TickResult& result, qint64 now);
    void onReadBack(const TickResult& result);
    // `silence` and `notSettings` (with %1, the reply's problem) are sources marked for
    // translation in the context "SetJob".
    bool settingsReplyIn(const TickResult& result, QString& reply, const char* silence,
                         const char* notSettings);
    void sendSet(qint64 now);
    bool send(Request request, QStringView frame, qsizetype replyBytes);
    void finish(SetOutcome::Verdict verdict, const WordedText& detail = {});

    ModulePort& m_line;
    SettingsChange m_change;
    ModuleType m_type;
    qint32 m_lineSpeed;
    ParameterFields m_values;
    Step m_step = Step::Reading;
    qint64 m_sentAt = 0;
    SetOutcome m_outcome;
};
