#include "cli/LineOptions.h"

#include "cli/CliError.h"

#include <QCommandLineParser>

QList<qint32> lineSpeeds()
{
    return {600, 1200, 2400, 4800, 9600, 19200, 38400};
}

void addCommonOptions(QCommandLineParser& parser, OptionGroups groups)
{
    if (groups.line)
        parser.addOptions({
            {QStringLiteral("port"),
             QStringLiteral("端口：COMn（本机第n个串口）或设备路径，如 /dev/ttyUSB0。"),
             QStringLiteral("P")},
            {QStringLiteral("baud"), u"串口波特率：" + kLineSpeedNames + u"（默认9600）。",
             QStringLiteral("N"), QStringLiteral("9600")},
            {QStringLiteral("mode"), QStringLiteral("USB模式：A（无流控，默认）或 B（RTS/CTS）。"),
             QStringLiteral("A|B"), QStringLiteral("A")},
        });
    if (groups.type)
        parser.addOption(
            {QStringLiteral("type"),
             QStringLiteral("模块类型：NV_80A、ARV_A 或 ARV_B（默认ARV_B），决定取值范围和名称。"),
             QStringLiteral("TYPE"), QStringLiteral("ARV_B")});
    if (groups.json)
        parser.addOption({QStringLiteral("json"), QStringLiteral("以一个JSON文档输出结果。")});
}

namespace {

void readLine(const QCommandLineParser& parser, LineOptions& options, int* moduleSpeedIndex)
{
    options.ports = parser.values(QStringLiteral("port"));
    for (const QString& value : parser.values(QStringLiteral("baud"))) {
        bool number = false;
        const int speed = value.toInt(&number);
        if (number && lineSpeeds().contains(speed))
            options.lineSpeed = speed;
        else if (number && moduleSpeedIndex && speed >= 0 && speed < lineSpeeds().size())
            *moduleSpeedIndex = speed;
        else
            throw CliError(
                ExitCode::BadInput,
                u"--baud " + value + u"：串口波特率应为 " + kLineSpeedNames +
                    (moduleSpeedIndex ? QStringLiteral("，模块波特率应为0~6") : QString()));
    }

    const QString mode = parser.value(QStringLiteral("mode")).toUpper();
    if (mode != u"A" && mode != u"B")
        throw CliError(ExitCode::BadInput,
                       u"--mode " + parser.value(QStringLiteral("mode")) + u"：应为 A 或 B");
    options.mode = mode == u"A" ? FlowMode::A : FlowMode::B;
}

void readType(const QCommandLineParser& parser, LineOptions& options)
{
    const QString type = parser.value(QStringLiteral("type"));
    const std::optional<ModuleType> known = ModuleType::parse(type);
    if (!known)
        throw CliError(ExitCode::BadInput, u"--type " + type + u"：应为 NV_80A、ARV_A 或 ARV_B");
    options.type = *known;
}

} // namespace

LineOptions readCommonOptions(const QCommandLineParser& parser, OptionGroups groups,
                              int* moduleSpeedIndex)
{
    LineOptions options;
    if (groups.line)
        readLine(parser, options, moduleSpeedIndex);
    if (groups.type)
        readType(parser, options);
    options.json = groups.json && parser.isSet(QStringLiteral("json"));
    return options;
}
