/*
 * Moves rows between the waiting list and the in-hand count, leaving left() unchanged.
 */
#include "workflows/RowQueue.h"

std::optional<PlanRow> RowQueue::take()
{
    if (m_rows.isEmpty())
        return std::nullopt;
    ++m_inHand;
    return m_rows.takeFirst();
}

void RowQueue::giveBack(const PlanRow& row)
{
    --m_inHand;
    m_rows.prepend(row);
}
