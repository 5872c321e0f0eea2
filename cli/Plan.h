#pragma once

#include "common/ModuleType.h"
#include "operations/Composition.h"

#include <QList>
#include <QString>

// One module of a production plan.
struct PlanRow {
    int row = 0;  // 1-based among the plan's rows, as the report counts them
    int line = 0; // in the file
    ParameterFields values;
};

// A production plan (PLAN.csv, UTF-8): a header naming the columns id, net, power, baud, channel
// and user in any order, then one row per module. An id of "next" is the previous row's id + 1.
// The whole plan is checked before any module is touched: throws CliError (bad input) listing
// every bad cell as "<file>:<line>: <column>: <reason>", one line each in the file's order. Hex
// values are taken in upper case; keepAfterPowerOff stays on.
QList<PlanRow> loadPlan(const QString& path, const ModuleType& type);
