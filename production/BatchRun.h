#pragma once

#include "common/TickClock.h"
#include "production/Jig.h"
#include "production/LineIdentity.h"
#include "production/Report.h"
#include "production/RowQueue.h"
#include "production/store/RecordsStore.h"
#include "protocol/ModuleType.h"
#include "session/SessionDriver.h"

#include <QObject>

#include <functional>
#include <memory>
#include <vector>

// What a production batch runs on.
struct BatchSettings {
    QString plan;
    QString report;
    QStringList ports; // a jig each
    PortSettings portSettings;
    ModuleType type = ModuleType::startType();
    RecordsAddress records;         // where every module is recorded too; none: the report alone
    QString productionLine;         // this line's name in the records
    std::optional<IdRange> idRange; // where the store takes the IDs of "auto" rows from
};

// Where a batch meets the machine; tests hand in their own.
struct BatchEnvironment {
    std::shared_ptr<const PortMapping> mapping = std::make_shared<SystemPortMapping>();
    std::function<PortPlatform()> portPlatform = platformPort;
    MsClock clock = systemMsClock();
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
};

// A module whose record could not be written: set, or at least sent its set frame, and not in
// the report.
struct UnrecordedModule {
    ReportRow record;
    QString reason;
};

// What the operator must be told of it: which module, where, what was done, and why it is not in
// the report.
QString unrecordedText(const UnrecordedModule& module);
// The same for a module the records store missed, which the report has.
QString missedByStoreText(const ReportRow& record);
// The same for a row in doubt: which ID, where its module was, and what to do with the module.
QString inDoubtText(const RowInDoubt& row);

// A production batch: a plan's rows set on modules in one or more jigs at once, every module
// recorded in the report before its jig takes the next. Nothing goes out before everything that
// can be checked is: the plan, the ports, the report and its plan. A record that cannot be written
// stops every jig before its next set frame.
//
// Begun again on a report, the batch goes on from each row's last line: rows whose set frame may
// have gone out without proof stay in doubt, and their IDs go to no other module; with a store,
// it first writes what the store missed, frees what an earlier run reserved and never sent, and
// settles the rows that were decided elsewhere meanwhile.
class BatchRun : public QObject {
    Q_OBJECT
public:
    enum class Preparation {
        Full,      // the report opened (created when missing) and every port opened
        CheckOnly, // the plan, the ports' names, and the report as it is; nothing locked or opened
    };

    BatchRun(BatchSettings settings, BatchEnvironment environment, QObject* parent = nullptr);
    ~BatchRun() override;

    // A WorkflowError for what does not hold; a report the run created is then taken back.
    void prepare(Preparation preparation = Preparation::Full);
    qsizetype planRows() const { return m_planRows; }
    // The rows to do when the run began.
    qsizetype rowsToDo() const { return m_rowsToDo; }
    // The rows settled without a module of this plan when the run began (their IDs taken or
    // scrapped).
    qsizetype rowsSettled() const { return m_rowsSettled; }
    // The rows in doubt when the run began: the operator is told before a module is taken.
    const QList<RowInDoubt>& inDoubtAtStart() const { return m_inDoubtAtStart; }
    // Whether the run has anything to do: rows to do, or rows in doubt whose modules may be in
    // the jigs now.
    bool hasWork() const { return m_rowsToDo > 0 || !m_inDoubtAtStart.isEmpty(); }

    void start();
    // Every jig finishes the module in hand and records it, then stops.
    void stop();
    bool isFinished() const { return m_finished; }

    QList<const Jig*> jigs() const;
    int passed() const;
    int failed() const;
    // The rows not set because the store had given their ID to another module.
    int taken() const;
    qsizetype left() const { return m_rows ? m_rows->left() : m_rowsToDo; }
    // The plan's rows done, by this run or an earlier one, and those settled without a module of
    // the plan (their IDs taken or scrapped).
    qsizetype done() const { return m_report.count(RowStatus::Done); }
    qsizetype settled() const { return m_report.count(RowStatus::Settled); }
    // The rows in doubt now; at the end, the modules the operator must see to.
    QList<RowInDoubt> rowsInDoubt() const;
    const QList<UnrecordedModule>& unrecorded() const { return m_unrecorded; }
    // The modules the records store missed: in the report, with a note, for a later sync.
    const QList<ReportRow>& missedByStore() const { return m_missedByStore; }
    // Why the run stopped taking modules though nothing failed to be written: its report went.
    const std::optional<QString>& reportFailure() const { return m_reportFailure; }
    // Why the run stopped taking modules: the records store could not be written or asked. The
    // modules in hand went into the report with a note that the store missed them.
    const std::optional<QString>& storeFailure() const { return m_storeFailure; }
    const QString& reportPath() const { return m_settings.report; }

signals:
    // A jig moved on.
    void changed();
    // A module's result is on the disk.
    void recorded(const ReportRow& record);
    void finished();

private:
    void requireRunnable(const QList<PlanRow>& plan, Preparation preparation) const;
    void prepareStore();
    void settleDoubts(const QList<PlanRow>& plan, const Resumption& resumption);
    void settleDoubt(const PlanRow& planned, const ReportedRow& reported,
                     const Resumption& resumption);
    void settleGiven(const PlanRow& planned, const ReportedRow& reported,
                     const PairHolding& holding);
    QString lastDecisionOn(const QString& net, const QString& id);
    void holdInDoubt(const PlanRow& planned, const ReportedRow& reported, const QString& id);
    void appendSettled(const PlanRow& planned, const ReportedRow& reported, ModuleResult result,
                       const QString& detail, const QString& after = {});
    void takeRows(const QList<PlanRow>& plan);
    void openJigs();
    bool record(ReportRow& record);
    bool recordIntent(const ReportRow& intent);
    void notSent(const ReportRow& intent);
    void keepInStore(ReportRow& record);
    Jig::Claim claim(const PlanRow& row, const QString& before);
    Jig::Claim claimFromRange(const QString& net);
    std::optional<PlanRow> returning(const QString& before);
    void halt();
    void storeLost(const QString& reason);
    void onTicked();
    void onJigFinished();

    BatchSettings m_settings;
    BatchEnvironment m_environment;
    Report m_report;
    qsizetype m_planRows = 0;
    qsizetype m_rowsToDo = 0;
    qsizetype m_rowsSettled = 0;
    QList<RowInDoubt> m_inDoubtAtStart;
    QList<RowInDoubt> m_othersInDoubt; // modules of other batches left in doubt by this run
    std::unique_ptr<RowQueue> m_rows;
    std::vector<std::unique_ptr<SessionDriver>> m_drivers;
    std::vector<std::unique_ptr<Jig>> m_jigs;
    QList<UnrecordedModule> m_unrecorded;
    QList<ReportRow> m_missedByStore;
    std::optional<QString> m_reportFailure;
    std::unique_ptr<RecordsStore> m_store;
    QString m_storeRun;
    std::optional<QString> m_storeFailure;
    qint64 m_reportCheckedAt = 0;
    bool m_finished = false;
};
