#pragma once

#include "workflows/RecordsAddress.h"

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
    QString result; // "ok", "failed", "taken" (refused: another gave the ID) or "rework"
    QString detail;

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

// What a reservation came to.
struct Reservation {
    enum class Outcome {
        Reserved, // the pair is this run's until it is given (recorded ok) or released
        Taken,    // another line or an earlier run gave it, or holds it: see by whom and when
    };
    Outcome outcome = Outcome::Reserved;
    QString byLine;
    QDateTime since; // UTC: when it was given or reserved
};

// The production records: every module tried, and which (network ID, module ID) pairs have been
// given, so that one is never given twice, by one line or several at once. One interface, an
// SQLite file or a PostgreSQL database behind it, through Qt SQL, every statement prepared with
// bound values. The schema is made on first use and moved forward by versioned migrations.
//
// Every call is one transaction. A failure is a WorkflowError (file) naming the store, its
// password masked, and the database's reason: the caller treats it as it treats a report that
// cannot be written.
class RecordsStore {
public:
    virtual ~RecordsStore() = default;

    // Opens (creating the file or schema where needed) and checks that it can be written. None
    // for an address of kind None.
    static std::unique_ptr<RecordsStore> open(const RecordsAddress& address);

    virtual const RecordsAddress& address() const = 0;

    // A run of a batch on one line: its reservations are its own. `key` names what a later run
    // resumes: reservations an earlier run of the same line and key left (it died, and this run
    // resumes it) are released first. A batch's key is its report, which no two live batches
    // share (it is locked). Returns the run's id.
    virtual QString beginRun(const QString& line, const QString& key) = 0;
    // Reserves the pair for the run before its set frame goes out. A pair already given (result
    // ok or rework) or reserved by another run is Taken; one this run holds is Reserved again.
    // `carried`: the module in hand already carries the pair, so it is the module that was given
    // it: the pair is the run's whoever holds it (re-work).
    virtual Reservation reserve(const QString& run, const QString& networkId,
                                const QString& moduleId, bool carried = false) = 0;
    // Reserves the lowest ID of the range that nobody gave or holds on that network; none when
    // the range is full. Safe with several lines at once.
    virtual std::optional<QString> reserveLowestFree(const QString& run, const QString& networkId,
                                                     IdRange range) = 0;
    // Keeps the record, and settles the run's reservation of its pair in the same transaction:
    // "ok" and "rework" give it; "failed" releases it; "taken" leaves it as it is.
    virtual void record(const QString& run, const ProductionRecord& record) = 0;
    // Releases what the run reserved and did not give (a run that resumes, or ends).
    virtual void releaseRun(const QString& run) = 0;
    // Releases every reservation not given, of any run, older than `before` (UTC); returns how
    // many. For runs that died.
    virtual int releaseStale(const QDateTime& before) = 0;

    // The records of a module ID, oldest first; on one network only when `networkId` is given.
    virtual QList<ProductionRecord> find(const QString& moduleId,
                                         const std::optional<QString>& networkId) = 0;
    virtual QList<ProductionRecord> list(const RecordFilter& filter) = 0;
    // The schema version the store is at.
    virtual int schemaVersion() = 0;
};
