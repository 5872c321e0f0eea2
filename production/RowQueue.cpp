/*
 * Moves rows between two lists and a count of rows in hand: each successful take needs one
 * giveBack, putInDoubt or done, or finished() stays false.
 */
#include "production/RowQueue.h"

std::optional<PlanRow> RowQueue::take()
{
    if (m_rows.isEmpty())
        return std::nullopt;
    ++m_inHand;
    return m_rows.takeFirst();
}

std::optional<RowInDoubt> RowQueue::takeInDoubt(QStringView networkId, QStringView moduleId)
{
    for (qsizetype i = 0; i < m_inDoubt.size(); ++i) {
        const ParameterFields& values = m_inDoubt.at(i).row.values;
        // Case is ignored, so IDs kept as 00ab match a module read as 00AB.
        if (values.netId.compare(networkId, Qt::CaseInsensitive) == 0 &&
            values.nodeId.compare(moduleId, Qt::CaseInsensitive) == 0) {
            ++m_inHand;
            return m_inDoubt.takeAt(i);
        }
    }
    return std::nullopt;
}

void RowQueue::giveBack(const PlanRow& row)
{
    --m_inHand;
    m_rows.prepend(row);
}

void RowQueue::putInDoubt(const RowInDoubt& row)
{
    --m_inHand;
    m_inDoubt.append(row);
}
