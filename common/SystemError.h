#pragma once

#include <QString>

// The system's own words for an error number (ENOSPC, EACCES, ...), in the user's language where
// the system has them: what an operator is told when a file or a device refuses.
QString systemErrorText(int errorNumber);

// The error number of the write (to a descriptor or a stream) that just failed: errno, except that
// a pipe whose reader went away is EPIPE on Windows too, where the C library calls it EINVAL.
int writeErrorNumber();
