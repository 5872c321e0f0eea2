#pragma once

#include <QByteArrayView>

// Writes all of the bytes to an open descriptor. A stream that takes no more for now (a pipe whose
// reader is slow) is waited for until a stop signal comes (StopRequested). 0, or the system's
// error number; ENOSPC for a file that took nothing.
int writeAll(int fd, QByteArrayView bytes);
