#include "common/StopSignals.h"

#include <QCoreApplication>

// The handlers themselves are the system's: StopSignalsPosix.cpp, StopSignalsWindows.cpp.

int StopSignals::caught()
{
    take();
    return m_caught;
}

StopRequested::StopRequested(int signal)
    : AppError(QCoreApplication::translate("StopSignals", "已中断."))
    , m_signal(signal)
{
}
