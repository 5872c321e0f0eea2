// ports and discover: what serial devices the machine has, and which modules answer on them.
#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "cli/ExitCode.h"
#include "cli/Output.h"
#include "cli/SettingsJson.h"
#include "common/StopSignals.h"
#include "serial/PortOpening.h"
#include "session/DiscoveryJob.h"
#include "session/SessionDriver.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace {

// Four lower-case digits, zero-filled: 0x1A becomes "001a".
QJsonValue hexOrNull(std::optional<quint16> value)
{
    return value ? QJsonValue(QStringLiteral("%1").arg(*value, 4, 16, QLatin1Char('0')))
                 : QJsonValue(QJsonValue::Null);
}

// One search per port, all at once: each takes the time of its tries, not the sum of every port's.
struct Search {
    // Members are destroyed in reverse order, so the job goes before the driver it was built on.
    // Keep the driver first.
    std::unique_ptr<SessionDriver> driver;
    std::unique_ptr<DiscoveryJob> job;
};

// Starts every driver on one local event loop and returns when all jobs are finished, in the order
// of `ports`. A stop signal that leaves a job unfinished throws Interrupted, and no partial
// results are returned.
std::vector<Search> searchAll(const QStringList& ports, const CommandEnvironment& environment)
{
    std::vector<Search> searches;
    for (const QString& port : ports) {
        auto driver = std::make_unique<SessionDriver>(port, environment.mapping, platformPort(),
                                                      systemMsClock());
        auto job = std::make_unique<DiscoveryJob>(*driver);
        searches.push_back({std::move(driver), std::move(job)});
    }
    // A stop caught before the connection below is made would not end the loop, so it is looked
    // for here, before any driver runs.
    if (const int signal = environment.stopSignals.caught())
        throw Interrupted{signal};
    QEventLoop loop;
    const auto allFinished = [&searches] {
        return std::all_of(searches.begin(), searches.end(),
                           [](const Search& search) { return search.job->finished(); });
    };
    // `loop` is the context object, so these connections end with it and the lambda's references
    // to locals are not used after the function returns.
    for (Search& search : searches)
        QObject::connect(search.driver.get(), &SessionDriver::finished, &loop, [&] {
            if (allFinished())
                loop.quit();
        });
    QObject::connect(&environment.stopSignals, &StopSignals::stopRequested, &loop,
                     &QEventLoop::quit);
    for (Search& search : searches)
        search.driver->run(*search.job);
    // With no ports, or with jobs that finished inside run(), nothing would be left to end the
    // loop: a quit() before exec() has no effect. Hence the test first.
    if (!allFinished())
        loop.exec();
    for (Search& search : searches)
        search.driver->halt();
    // The loop ends on the last finish or on a stop request, so an unfinished job here means a
    // stop. If all had finished, their results are kept even when a signal came too.
    if (!allFinished())
        throw Interrupted{environment.stopSignals.caught()};
    return searches;
}

QString modeName(FlowMode mode)
{
    return mode == FlowMode::A ? QStringLiteral("A") : QStringLiteral("B");
}

} // namespace

int portsCommand(const QStringList& arguments, const CommandEnvironment& environment)
{
    CommandLine command(
        QStringLiteral("ports"),
        QCoreApplication::translate("PortCommands",
                                    "列出本机的串口：COMn编号、设备、厂商、描述和VID:PID。"),
        OptionGroups{});
    if (!command.parse(arguments))
        return 0;
    Output output(command.portOptions().json);
    QJsonArray list;
    // Counts devices in the mapping's order; the increment comes before use, so the first one is
    // number 1.
    int number = 0;
    for (const QString& device : environment.mapping->devices()) {
        const DeviceDetails details = detailsOf(device);
        const QString com = comNameOf(++number, device);
        output.line((QStringList{com, device} + deviceFacts(details)).join(u"  "));
        list.append(QJsonObject{{QStringLiteral("com"), com},
                                {QStringLiteral("device"), device},
                                {QStringLiteral("manufacturer"), details.manufacturer},
                                {QStringLiteral("description"), details.description},
                                {QStringLiteral("vid"), hexOrNull(details.vendorId)},
                                {QStringLiteral("pid"), hexOrNull(details.productId)}});
    }
    // Seen in text mode only; in JSON mode the empty array printed below says the same. Having no
    // ports is not a failure: the command still returns 0.
    if (list.isEmpty())
        output.line(QCoreApplication::translate("PortCommands", "本机没有串口."));
    output.setDocument(list);
    output.printDocument();
    return 0;
}

int discoverCommand(const QStringList& arguments, const CommandEnvironment& environment)
{
    CommandLine command(
        QStringLiteral("discover"),
        QCoreApplication::translate("PortCommands",
                                    "在每个串口（或 --port 给出的串口）上依次试各种波特率（先"
                                    "9600）和USB模式A、B，查询模块，列出找到的模块。"),
        CommandLine::kModuleOptions);
    command.takeRepeated(QStringLiteral("port"));
    if (!command.parse(arguments))
        return 0;
    const PortOptions options = command.portOptions();
    QStringList ports = options.ports;
    if (ports.isEmpty())
        ports = environment.mapping->devices();

    // Each entry gets a driver of its own, so two names for one device would set two searches on
    // the same line.
    requireDistinctPorts(ports, *environment.mapping);
    const std::vector<Search> searches = searchAll(ports, environment);

    Output output(options.json);
    QJsonArray modules;
    for (const Search& search : searches) {
        const QString& port = search.driver->port();
        // A fault or an echo on one port is reported and the loop goes on, so the modules on other
        // ports are still listed.
        if (const auto& fault = search.job->fault())
            Output::error(fault->message());
        if (const auto& echo = search.job->echo())
            //: A port, and why its answer is taken for an echo: no module was found there.
            Output::error(QCoreApplication::translate("PortCommands", "端口%1：%2")
                              .arg(port, echo->words(Wording::Shown)));
        const std::optional<FoundModule>& found = search.job->found();
        if (!found)
            continue;
        const ModuleSettings settings(options.type, found->frame);
        const SettingsReadBack read = settings.readBack();
        output.line(QStringList{port, QString::number(found->portSettings.speed),
                                modeName(found->portSettings.mode), read.moduleId, read.netId,
                                read.power, read.baud, read.channel}
                        .join(u"  "));
        // The module's settings come first, then the speed and mode of the port at which it
        // answered are added to the same object.
        QJsonObject module = settingsJson(port, found->reply, settings);
        module.insert(QStringLiteral("baud_rate"), found->portSettings.speed);
        module.insert(QStringLiteral("mode"), modeName(found->portSettings.mode));
        modules.append(module);
    }
    // Printed before the check for an empty list, so in JSON mode an empty array is written even
    // when the command then fails.
    output.setDocument(modules);
    output.printDocument();
    // Decides the kind of failure: Port when every search has a fault, Module as soon as one has
    // none. With no ports at all, all_of is true, which also gives Port.
    const bool noneOpened = std::all_of(searches.begin(), searches.end(),
                                        [](const Search& search) { return search.job->fault(); });
    if (modules.isEmpty())
        throw WorkflowError(noneOpened ? FailureKind::Port : FailureKind::Module,
                            QCoreApplication::translate("PortCommands", "没有找到模块."));
    return 0;
}
