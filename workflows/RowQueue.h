#pragma once

#include "workflows/Plan.h"

#include <QList>

#include <optional>

// The rows of a plan not yet done, shared by the jigs: a row is given to one module at a time,
// and a row whose module failed goes back to the front for the next module. The plan is finished
// only when no row is left and none is in hand: a row in hand may come back.
class RowQueue {
public:
    explicit RowQueue(QList<PlanRow> rows)
        : m_rows(std::move(rows))
    {
    }
    std::optional<PlanRow> take();
    void giveBack(const PlanRow& row);
    void done() { --m_inHand; }
    bool finished() const { return m_rows.isEmpty() && m_inHand == 0; }
    qsizetype left() const { return m_rows.size() + m_inHand; }

private:
    QList<PlanRow> m_rows;
    int m_inHand = 0;
};
