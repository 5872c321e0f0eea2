#pragma once

#include "production/Plan.h"

#include <QList>

#include <optional>

// A plan row whose set frame went out to a module and was never proved: the module may carry its
// ID, so the row is given to no other module.
struct RowInDoubt {
    PlanRow row;
    QString port = {};  // the jig its module was in
    QString since = {}; // when, as the report writes times
};

// The rows of a plan not yet done, shared by the jigs: a row is given to one module at a time,
// and a row whose module failed goes back to the front for the next module. A row left in doubt
// waits for its own module, never for another; the plan is finished once no row is to do and none
// is in hand: rows in doubt do not hold it up.
class RowQueue {
public:
    explicit RowQueue(QList<PlanRow> rows, QList<RowInDoubt> inDoubt = {})
        : m_rows(std::move(rows))
        , m_inDoubt(std::move(inDoubt))
    {
    }
    std::optional<PlanRow> take();
    // The row in doubt whose module carries this network ID and module ID: the module came back.
    std::optional<RowInDoubt> takeInDoubt(QStringView networkId, QStringView moduleId);
    void giveBack(const PlanRow& row);
    void done() { --m_inHand; }
    // The row in hand stays in doubt.
    void putInDoubt(const RowInDoubt& row);
    bool finished() const { return m_rows.isEmpty() && m_inHand == 0; }
    // The rows to do and in hand.
    qsizetype left() const { return m_rows.size() + m_inHand; }
    const QList<RowInDoubt>& inDoubt() const { return m_inDoubt; }

private:
    QList<PlanRow> m_rows;
    QList<RowInDoubt> m_inDoubt;
    int m_inHand = 0;
};
