#include "common/SystemError.h"

#include <cstring>

QString systemErrorText(int errorNumber)
{
    // The C library speaks the locale's language and encoding once the program has taken its
    // locale from the environment, as QCoreApplication does.
    return QString::fromLocal8Bit(std::strerror(errorNumber));
}
