/*
 * Declares the command-line options of a module job and turns the parsed values into JobOptions.
 * addJobOptions() goes before the parsing and readJobOptions() after it, both with the same
 * groups, because the reading relies on the defaults declared here. A wrong value ends the reading
 * with a WorkflowError from optionValueError(), so the caller gets complete options or none.
 */
#include "session/JobOptions.h"

#include "common/PrintableText.h"
#include "common/WorkflowError.h"
#include "protocol/ModuleSpeeds.h"

#include <QCommandLineParser>
#include <QCoreApplication>

void addJobOptions(QCommandLineParser& parser, JobOptionGroups groups)
{
    if (groups.port)
        parser.addOptions({
            {QStringLiteral("port"),
             QCoreApplication::translate(
                 "JobOptions", "端口：COMn（本机第n个串口）或设备路径，如 /dev/ttyUSB0。"),
             QStringLiteral("P")},
            {QStringLiteral("baud"),
             QCoreApplication::translate("JobOptions", "串口波特率：%1（默认9600）。")
                 .arg(moduleSpeedList()),
             QStringLiteral("N"), QStringLiteral("9600")},
            {QStringLiteral("mode"),
             QCoreApplication::translate("JobOptions",
                                         "USB模式：A（无流控，默认）或 B（RTS/CTS）。"),
             QStringLiteral("A|B"), QStringLiteral("A")},
        });
    if (groups.type)
        parser.addOption(
            {QStringLiteral("type"),
             QCoreApplication::translate(
                 "JobOptions",
                 "模块类型：NV_80A、ARV_A 或 ARV_B（默认ARV_B），决定取值范围和名称。"),
             QStringLiteral("TYPE"), QStringLiteral("ARV_B")});
}

WorkflowError optionValueError(const QString& option, const QString& value, const QString& expected)
{
    // The three texts go in by one arg() call, so a "%3" inside the user's value is not itself
    // replaced.
    return WorkflowError(FailureKind::Input,
                         QCoreApplication::translate("JobOptions", "--%1 %2：%3")
                             .arg(option, printable(value), expected));
}

QString lastOptionValue(const QCommandLineParser& parser, const QString& option)
{
    // An option left out still yields its declared default; the list is empty only for one without
    // a default or never declared.
    const QStringList values = parser.values(option);
    return values.isEmpty() ? QString() : values.last();
}

namespace {

void readPortSettings(const QCommandLineParser& parser, JobOptions& options)
{
    options.ports = parser.values(QStringLiteral("port"));
    // Each value given is checked and the last one stays, so a wrong earlier --baud fails even
    // when a valid one follows. Of --mode only the last is looked at.
    for (const QString& value : parser.values(QStringLiteral("baud"))) {
        bool number = false;
        const int speed = value.toInt(&number);
        if (!number || !moduleSpeedIndexOf(speed))
            throw optionValueError(QStringLiteral("baud"), value,
                                   QCoreApplication::translate("JobOptions", "串口波特率应为 %1")
                                       .arg(moduleSpeedList()));
        options.portSettings.speed = speed;
    }
    const QString mode = lastOptionValue(parser, QStringLiteral("mode"));
    // compare() gives 0 for equal text, so this throws when the mode is neither letter. For "b"
    // the first comparison is nonzero and the second 0: it passes, and becomes FlowMode::B.
    if (mode.compare(u"A", Qt::CaseInsensitive) != 0 && mode.compare(u"B", Qt::CaseInsensitive))
        throw optionValueError(QStringLiteral("mode"), mode,
                               QCoreApplication::translate("JobOptions", "应为 A 或 B"));
    options.portSettings.mode =
        mode.compare(u"A", Qt::CaseInsensitive) == 0 ? FlowMode::A : FlowMode::B;
}

void readType(const QCommandLineParser& parser, JobOptions& options)
{
    const QString type = lastOptionValue(parser, QStringLiteral("type"));
    const std::optional<ModuleType> known = ModuleType::parse(type);
    if (!known)
        throw optionValueError(
            QStringLiteral("type"), type,
            QCoreApplication::translate("JobOptions", "应为 NV_80A、ARV_A 或 ARV_B"));
    options.type = *known;
}

} // namespace

JobOptions readJobOptions(const QCommandLineParser& parser, JobOptionGroups groups)
{
    JobOptions options;
    // A group not taken is not read: an undeclared --mode would come back empty and be refused.
    if (groups.port)
        readPortSettings(parser, options);
    if (groups.type)
        readType(parser, options);
    return options;
}
