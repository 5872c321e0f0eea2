#pragma once

#include <QString>

// The system's own words for an error number (ENOSPC, EACCES, ...), in the user's language where
// the system has them: what an operator is told when a file or a device refuses.
QString systemErrorText(int errorNumber);
