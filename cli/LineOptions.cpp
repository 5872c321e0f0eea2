#include "cli/LineOptions.h"

#include "cli/CliError.h"

#include <QCommandLineParser>

QList<qint32> lineSpeeds()
{
    return {600, 1200, 2400, 4800, 9600, 19200, 38400};
}

void addCommonOptions(QCommandLineParser& parser)
{
    parser.addOptions({
        {QStringLiteral("port"),
         QStringLiteral("端口：COMn（本机第n个串口）或设备路径，如 /dev/ttyUSB0。"),
         QStringLiteral("P")},
        {QStringLiteral("baud"), u"串口波特率：" + kLineSpeedNames + u"（默认9600）。",
         QStringLiteral("N"), QStringLiteral("9600")},
        {QStringLiteral("mode"), QStringLiteral("USB模式：A（无流控，默认）或 B（RTS/CTS）。"),
         QStringLiteral("A|B"), QStringLiteral("A")},
        {QStringLiteral("type"),
         QStringLiteral("模块类型：NV_80A、ARV_A 或 ARV_B（默认ARV_B），决定取值范围和名称。"),
         QStringLiteral("TYPE"), QStringLiteral("ARV_B")},
        {QStringLiteral("json"), QStringLiteral("以一个JSON文档输出结果。")},
    });
}

LineOptions readCommonOptions(const QCommandLineParser& parser, int* moduleSpeedIndex)
{
    LineOptions options;
    options.ports = parser.values(QStringLiteral("port"));
    options.json = parser.isSet(QStringLiteral("json"));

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

    const QString type = parser.value(QStringLiteral("type"));
    const std::optional<ModuleType> known = ModuleType::parse(type);
    if (!known)
        throw CliError(ExitCode::BadInput, u"--type " + type + u"：应为 NV_80A、ARV_A 或 ARV_B");
    options.type = *known;
    return options;
}
