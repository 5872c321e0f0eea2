#pragma once

#include "protocol/ModuleType.h"
#include "protocol/Composition.h"

#include <QList>
#include <QString>

// One module of a production plan.
struct PlanRow {
    int row = 0;  // 1-based among the plan's rows, as the report counts them
    int line = 0; // in the file, as messages and displays name it
    ParameterFields values;
    // An id of "auto": the records store gives the row the lowest free ID of a range when its
    // module is set; until then `values.nodeId` is empty.
    bool autoId = false;
};

// What a plan may hold at most: a bigger one is refused before its rows are read.
inline constexpr qint64 kLargestPlanBytes = 16 * 1024 * 1024;
inline constexpr int kMostPlanRows = 65536;
// Of a plan's problems, this many are listed, then how many more there are.
inline constexpr int kListedPlanProblems = 20;

// A production plan (PLAN.csv, UTF-8): a header naming the columns id, net, power, baud, channel
// and user in any order, then one row per module. An id of "next" is the previous row's id + 1;
// one of "auto" is given by the records store when the row is set (see PlanRow::autoId);
// no two rows may set one id. The whole plan is checked before any module is touched: a
// WorkflowError (input) lists the bad cells as "<file>:<line>: <column>: <reason>", in the file's
// order (file: when it cannot be read). Hex values are taken in upper case; keepAfterPowerOff
// stays on.
QList<PlanRow> loadPlan(const QString& path, const ModuleType& type);
