#pragma once

#include "production/store/RecordsAddress.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

// One module tried on a production line, as the store keeps it.
struct ProductionRecord {
    QDateTime time; // UTC
    QString line;   // the production line (--line, by default the host name)
    QString port;
    QString planFile;
    int planLine = 0;
    QString networkId; // four hex digits, upper case
    QString moduleId;  // four hex digits, upper case
    QString settings;  // the set frame, spaced hex
    QString version;   // the firmware version read
    QString before;    // the module's settings before and after, as read back
    QString after;
    // "ok", "failed", "taken" (another gave the ID), "in-doubt", "rework", and of an operator's
    // decision "scrapped" or "freed".
    QString result;
    QString detail; // in Chinese, as the report keeps it
    // The same, as words any language can give (a phrase's JSON); empty where there is none.
    QString detailWords = {};
    QString operatorName = {}; // who ran the batch, or settled the ID
    // Decoded from `settings` as the store writes it; nothing where the frame says no such value.
    std::optional<int> channel = {};
    std::optional<int> power = {};       // the index of the type's power list
    std::optional<int> moduleSpeed = {}; // bit/s

    friend bool operator==(const ProductionRecord&, const ProductionRecord&) = default;
};

// An inclusive range of module IDs for `auto` rows (--id-range 1000-1FFF).
struct IdRange {
    quint16 first = 0;
    quint16 last = 0xFFFF;
};

// Which records `list` gives; an unset field does not filter.
struct RecordFilter {
    std::optional<QDateTime> since; // inclusive, UTC
    std::optional<QDateTime> until; // exclusive, UTC
    QString line;
    QString result;
};

// Where a (network ID, module ID) pair stands.
enum class PairState {
    Reserved, // claimed for a module in hand; its set frame has not gone out
    InDoubt,  // its set frame went out and nothing proved what the module took
    Given,    // on a module, verified
    Scrapped, // settled by an operator: on no module that will ever be used, never given again
};

// What a reservation came to.
struct Reservation {
    enum class Outcome {
        Reserved, // the pair is this run's until it is given (recorded ok) or released
        Taken,    // another line or an earlier run gave it, or holds it: see by whom and when
    };
    Outcome outcome = Outcome::Reserved;
    QString byLine;
    QDateTime since; // UTC: when it was given or reserved
    PairState state = PairState::Reserved; // of a pair taken: where it stands
};

// A batch's run as the store keeps it: the runs of one line and one report are one batch, begun
// again after a stop or a crash.
struct RunInfo {
    QString line = {};
    QString reportFile = {}; // absolute
    QString planFile = {};   // absolute
    QString programVersion = {};
    QString operatorName = {};
};


struct PairHolding {
    QString networkId = {};
    QString moduleId = {};
    PairState state = PairState::Reserved;
    QString line = {};
    QDateTime since = {}; // UTC
    // Of a pair in doubt or given: where its set frame went, and what it set (spaced hex).
    QString port = {};
    int planLine = 0;
    QString settings = {};
    // The pair is held by a run of the same line and report as the run that asks.
    bool sameBatch = false;
};

// The set frame about to go out for a pair the run holds.
struct SetIntent {
    QString networkId = {};
    QString moduleId = {};
    QString port = {};
    int planLine = 0;
    QString settings = {}; // the frame, spaced hex
};

// What became of the pairs an earlier run of the same batch left: those whose set frame never
// went out are free again, those whose frame may have gone out are the resumed run's, in doubt.
struct Resumption {
    QList<PairHolding> released = {};
    QList<PairHolding> inDoubt = {};
};

// An operator's decision on a pair in doubt.
enum class Settlement { Scrapped, Free };

// The production records: every module tried, and which (network ID, module ID) pairs are held,
// so that one is never on two modules, by one line or several at once. One interface, an SQLite
// file or a PostgreSQL database behind it, through Qt SQL, every statement prepared with bound
// values. The schema is made on first use and moved forward by versioned migrations.
//
// A pair's life: reserved when a module in hand claims it, in doubt from just before its set frame
// goes out, given once a read-back proves it; free again only when its frame never went out, when
// a read-back proves the module took none of it, or when an operator settles it.
//
// Every call is one transaction. A failure is a WorkflowError (file) naming the store, its
// password masked, and the database's reason: the caller treats it as it treats a report that
// cannot be written.
class RecordsStore {
public:
    enum class Access {
        Write,
        // Nothing is written, unless the schema must be moved forward first: a store on a
        // read-only file can be read.
        Read,
    };

    virtual ~RecordsStore() = default;

    // Opens (creating the file or schema where needed) and, for writing, checks that it can be
    // written. None for an address of kind None.
    static std::unique_ptr<RecordsStore> open(const RecordsAddress& address,
                                              Access access = Access::Write);

    virtual const RecordsAddress& address() const = 0;

    // A run of a batch; returns the run's id.
    virtual QString beginRun(const RunInfo& run) = 0;
    QString beginRun(const QString& line, const QString& reportFile)
    {
        return beginRun(RunInfo{.line = line, .reportFile = reportFile});
    }
    // The run ended: what it reserved and never sent is released, and its end is noted.
    virtual void endRun(const QString& run) = 0;
    // What earlier runs of the same batch left held: released, or taken over in doubt.
    virtual Resumption resume(const QString& run) = 0;

    // Reserves the pair for the run before its set frame goes out. A pair already given, in doubt
    // or reserved by another run is Taken; one this run holds is Reserved again. `carried`: the
    // module in hand already carries the pair, so it is the module that was given it, or the one
    // it was sent to: the pair is the run's whoever holds it (re-work).
    virtual Reservation reserve(const QString& run, const QString& networkId,
                                const QString& moduleId, bool carried = false) = 0;
    // Reserves the lowest ID of the range that nobody gave or holds on that network; none when
    // the range is full. Safe with several lines at once.
    virtual std::optional<QString> reserveLowestFree(const QString& run, const QString& networkId,
                                                     IdRange range) = 0;
    // The set frame is about to go out: the pair is in doubt from now on (a given one stays
    // given). False when the run no longer holds the pair: no frame may go out.
    virtual bool markSending(const QString& run, const SetIntent& intent) = 0;
    // Keeps the record, and settles the run's pair in the same transaction: "ok" and "rework"
    // give it; "failed" frees it unless it was given; "in-doubt" leaves it in doubt; "taken" leaves
    // it as it is. A pair given by another batch refuses an "ok".
    virtual void record(const QString& run, const ProductionRecord& record) = 0;
    // Releases every reservation whose set frame never went out, of any run, older than `before`
    // (UTC); returns how many. For runs that died.
    virtual int releaseStale(const QDateTime& before) = 0;

    // Where the pair stands, seen from the run (which may be empty); nothing when it is free.
    virtual std::optional<PairHolding> holding(const QString& networkId, const QString& moduleId,
                                               const QString& run = {}) = 0;
    // The pairs held with this module ID, on any network or on one.
    virtual QList<PairHolding> pairs(const QString& moduleId,
                                     const std::optional<QString>& networkId) = 0;
    // An operator's decision on a pair in doubt, recorded with who made it and when. A
    // WorkflowError (input) when the pair is not in doubt, saying where it stands.
    virtual void settle(const PairHolding& pair, Settlement settlement, const QString& line,
                        const QString& operatorName) = 0;

    // The records of a module ID, oldest first; on one network only when `networkId` is given.
    virtual QList<ProductionRecord> find(const QString& moduleId,
                                         const std::optional<QString>& networkId) = 0;
    virtual QList<ProductionRecord> list(const RecordFilter& filter) = 0;
    // The schema version the store is at.
    virtual int schemaVersion() = 0;
};

// The state as the store writes it: "reserved", "in-doubt", "given", "scrapped".
QString pairStateWord(PairState state);
