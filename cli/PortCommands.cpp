// ports and discover: what serial devices the machine has, and which modules answer on them.
#include "cli/CliError.h"
#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "cli/ModuleLink.h"
#include "cli/Output.h"
#include "cli/ReadBack.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSerialPortInfo>

namespace {

QJsonValue hexOrNull(bool present, quint16 value)
{
    return present ? QJsonValue(QStringLiteral("%1").arg(value, 4, 16, QLatin1Char('0')))
                   : QJsonValue(QJsonValue::Null);
}

// The speeds to try, the factory speed first.
QList<qint32> speedsToTry()
{
    QList<qint32> speeds{9600};
    for (const qint32 speed : lineSpeeds())
        if (speed != 9600)
            speeds.append(speed);
    return speeds;
}

struct Found {
    QString port;
    qint32 speed = 0;
    FlowMode mode = FlowMode::A;
    QString reply;
    SettingsReadBack read;
};

// The first speed and mode at which a module answers a query with its settings on `port`. Each try
// opens the port afresh, so that what a module said at a wrong speed is not taken into the next.
std::optional<Found> moduleOn(const QString& port, LineOptions options,
                              const CommandEnvironment& environment)
{
    for (const qint32 speed : speedsToTry()) {
        for (const FlowMode mode : {FlowMode::A, FlowMode::B}) {
            options.lineSpeed = speed;
            options.mode = mode;
            ModuleLink link(port, options, environment.mapping);
            const Exchange exchange = link.ask(Request::Query);
            if (exchange.settings && !settingsReplyProblem(exchange.reply))
                return Found{port, speed, mode, exchange.reply, *exchange.settings};
        }
    }
    return std::nullopt;
}

QString modeName(FlowMode mode)
{
    return mode == FlowMode::A ? QStringLiteral("A") : QStringLiteral("B");
}

} // namespace

int portsCommand(const QStringList& arguments, const CommandEnvironment& environment)
{
    CommandLine command(QStringLiteral("ports"),
                        QStringLiteral("列出本机的串口：COMn编号、设备、厂商、描述和VID:PID。"),
                        OptionGroups{});
    if (!command.parse(arguments))
        return 0;
    Output output(command.line().json);
    QJsonArray list;
    int number = 0;
    for (const QString& device : environment.mapping->devices()) {
        const QSerialPortInfo info(device);
        const QString com = u"COM" + QString::number(++number);
        output.line((QStringList{com, device} + deviceFacts(device)).join(u"  "));
        list.append(QJsonObject{
            {QStringLiteral("com"), com},
            {QStringLiteral("device"), device},
            {QStringLiteral("manufacturer"), info.manufacturer()},
            {QStringLiteral("description"), info.description()},
            {QStringLiteral("vid"), hexOrNull(info.hasVendorIdentifier(), info.vendorIdentifier())},
            {QStringLiteral("pid"),
             hexOrNull(info.hasProductIdentifier(), info.productIdentifier())}});
    }
    if (list.isEmpty())
        output.line(QStringLiteral("本机没有串口."));
    output.setDocument(list);
    output.printDocument();
    return 0;
}

int discoverCommand(const QStringList& arguments, const CommandEnvironment& environment)
{
    CommandLine command(QStringLiteral("discover"),
                        QStringLiteral("在每个串口（或 --port 给出的串口）上依次试各种波特率（先"
                                       "9600）和USB模式A、B，查询模块，列出找到的模块。"),
                        CommandLine::kModuleOptions);
    if (!command.parse(arguments))
        return 0;
    const LineOptions line = command.line();
    QStringList ports = line.ports;
    if (ports.isEmpty())
        ports = environment.mapping->devices();

    Output output(line.json);
    QJsonArray modules;
    for (const QString& port : ports) {
        std::optional<Found> found;
        try {
            found = moduleOn(port, line, environment);
        } catch (const CliError& error) {
            Output::error(error.message());
            continue;
        }
        if (!found)
            continue;
        const SettingsReadBack& read = found->read;
        output.line(QStringList{port, QString::number(found->speed), modeName(found->mode),
                                read.moduleId, read.netId, read.power, read.baud, read.channel}
                        .join(u"  "));
        QJsonObject module = settingsJson(port, found->reply, line.type);
        module.insert(QStringLiteral("baud_rate"), found->speed);
        module.insert(QStringLiteral("mode"), modeName(found->mode));
        modules.append(module);
    }
    output.setDocument(modules);
    output.printDocument();
    if (modules.isEmpty()) {
        Output::error(QStringLiteral("没有找到模块."));
        return static_cast<int>(ExitCode::ModuleFailed);
    }
    return 0;
}
