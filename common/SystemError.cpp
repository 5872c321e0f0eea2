#include "common/SystemError.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

QString systemErrorText(int errorNumber)
{
    // The C library speaks the locale's language and encoding once the program has taken its
    // locale from the environment, as QCoreApplication does.
    return QString::fromLocal8Bit(std::strerror(errorNumber));
}

int writeErrorNumber()
{
#ifdef Q_OS_WIN
    // The library keeps the system's own code beside the error number it made of it.
    if (errno == EINVAL && (_doserrno == ERROR_NO_DATA || _doserrno == ERROR_BROKEN_PIPE))
        return EPIPE;
#endif
    return errno;
}
