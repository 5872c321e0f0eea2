#pragma once

#include "common/Phrase.h"
#include "protocol/ModuleType.h"
#include "session/ModuleJob.h"
#include "session/SettingsChange.h"

// Why a module was not set. The job says which; the front ends and the report word it
// (setFailureText), each in its reader's language.
enum class SetFailure {
    None,                // verified
    Silent,              // no answer to the first query
    NotSettings,         // the first query's reply is no settings frame; argument: its problem
    Refused,             // the values do not fit the type (`problems`)
    Unconfirmed,         // no confirmation within its second
    BadConfirmation,     // argument: what is wrong with the confirmation frame
    SilentAfterSet,      // no answer to the query after the set
    ReadBackNotSettings, // argument: why the reply read back is no settings frame at all
    ReadBackDamaged,     // a settings frame with a wrong fixed byte; argument: which
    ReadBackDiffers,     // argument: the fields that differ
    Echo,                // an answer was the frame just sent; argument: why that is an echo
    PortFailed,          // `portFault`
};

// What became of setting a module.
struct SetOutcome {
    enum class Verdict {
        Verified, // read back as set
        Failed,   // the module did not confirm, or reads back something else
        Refused,  // the values do not fit the type: nothing was sent to set them
        PortFailed,
    };
    Verdict verdict = Verdict::Failed;
    SetFailure failure = SetFailure::None;
    Phrase failureArgument;             // of the reasons that name one
    std::optional<PortFault> portFault; // of PortFailed
    QString before;                     // the module's settings frame before, spaced hex
    QString sent;                       // the set frame, as the compose button makes it
    QString confirmation;               // the module's 5B frame, empty without one
    QString readBack;                   // the query's reply after the set, empty without one
    QList<ParameterError> problems;     // why it was refused
    // The set frame went out: the module may hold the new settings whatever the verdict.
    bool setSent = false;
    // After the set frame the module fell silent: no confirmation, or no answer to the query.
    bool wentSilent = false;
};

// Why the module was not set, shown in the operator's language and recorded in Chinese as a batch's
// report keeps it; empty when it was.
WordedText setFailureText(const SetOutcome& outcome);

// Setting a module: the module's settings read (unless the caller has them), the change applied
// and checked for the type, the set frame sent, its confirmation (5B) awaited, the port moved to
// the module's new speed, the settings queried, and what is read back compared with what was set,
// field by field.
class SetJob final : public ModuleJob {
public:
    enum class Step { Reading, Confirming, Verifying, Done };

    // `before`: the module's settings reply, already read at `portSpeed`.
    SetJob(ModulePort& modulePort, SettingsChange change, ModuleType type, qint32 portSpeed,
           std::optional<QString> before = std::nullopt);

    void start(qint64 now) override;
    void tick(const TickResult& result, qint64 now) override;
    void portLost(const PortFault& fault) override;
    bool finished() const override { return m_step == Step::Done; }

    Step step() const { return m_step; }
    // The port's speed now: the module's new one once its confirmation moved the port there.
    qint32 portSpeed() const { return m_portSpeed; }
    const SetOutcome& outcome() const { return m_outcome; }

private:
    void onRead(const TickResult& result, qint64 now);
    void onConfirmation(const TickResult& result, qint64 now);
    void onReadBack(const TickResult& result);
    // True once the query has ended with a settings reply, kept in `reply`; else the job ends
    // with the reason given for silence, for another reply or for a damaged one.
    bool settingsReplyIn(const TickResult& result, QString& reply, SetFailure silence,
                         SetFailure notSettings, SetFailure damaged);
    // True, and the job ended, when the reply is the frame last sent.
    bool echoed(QStringView reply);
    void sendSet(qint64 now);
    bool send(Request request, QStringView frame, qsizetype replyBytes);
    void finish(SetOutcome::Verdict verdict, SetFailure failure = SetFailure::None,
                Phrase argument = {});

    ModulePort& m_modulePort;
    SettingsChange m_change;
    ModuleType m_type;
    qint32 m_portSpeed;
    ParameterFields m_values;
    Step m_step = Step::Reading;
    qint64 m_sentAt = 0;
    QString m_lastSent; // the frame last sent, whose echo is no answer
    SetOutcome m_outcome;
};
