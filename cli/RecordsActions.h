#pragma once

#include <QStringList>

// The actions of `quilmar-cli records` that write: each takes its own arguments and returns the
// exit code.
int settleAction(const QStringList& arguments);
int releaseAction(const QStringList& arguments);
int syncAction(const QStringList& arguments);
