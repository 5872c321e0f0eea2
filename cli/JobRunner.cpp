/*
 * Opens a port's driver and makes a job on it look like one blocking call, with an event loop
 * turning inside until the job ends or a stop signal comes.
 */
#include "cli/JobRunner.h"

#include "cli/ExitCode.h"
#include "common/StopSignals.h"

#include <QEventLoop>

std::unique_ptr<SessionDriver> openDriver(const QString& port, const PortSettings& line,
                                          const CommandEnvironment& environment)
{
    auto driver =
        std::make_unique<SessionDriver>(port, environment.mapping, platformPort(), systemMsClock());
    driver->open(line);
    return driver;
}

void runToEnd(SessionDriver& driver, ModuleJob& job, const CommandEnvironment& environment)
{
    StopSignals& stopSignals = environment.stopSignals;
    // A stop caught before the connections below would not wake the loop, so it is looked for
    // first.
    if (const int signal = stopSignals.caught())
        throw Interrupted{signal};
    QEventLoop loop;
    QObject::connect(&driver, &SessionDriver::finished, &loop, &QEventLoop::quit);
    QObject::connect(&stopSignals, &StopSignals::stopRequested, &loop, &QEventLoop::quit);
    driver.run(job);
    // A job that ended within run has already sent its quit, which a loop not yet started ignores;
    // exec would then wait on.
    if (!job.finished())
        loop.exec();
    driver.halt();
    if (!job.finished())
        throw Interrupted{stopSignals.caught()};
}
