// The commands that need no module: explain and checksum, as the window's explainer and checksum
// tool show a frame.
#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "cli/Output.h"
#include "protocol/CommandFrame.h"
#include "protocol/Composition.h"
#include "protocol/FrameExplanation.h"
#include "protocol/HexCodec.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>

namespace {

QString frameArgument()
{
    return QCoreApplication::translate("FrameCommands",
                                       "命令字：两位一组的十六进制数字，组间可有空格");
}

} // namespace

// One pass over the explanation fills both the printed lines and the JSON arrays, so the two forms
// come from the same data. Problems found in the frame are part of the output, not a failure: the
// command still returns 0.
int explainCommand(const QStringList& arguments, const CommandEnvironment&)
{
    CommandLine command(
        QStringLiteral("explain"),
        QCoreApplication::translate("FrameCommands",
                                    "按命令字解析窗口的方式逐字节解释一个命令字（--type 决定"
                                    "功率和波特率的名称）。"),
        OptionGroups{.type = true});
    command.takeFrame(frameArgument());
    if (!command.parse(arguments))
        return 0;
    const PortOptions options = command.portOptions();
    const QByteArray bytes = command.frame();
    // The parsed bytes go back to hex text because explainFrame reads text; frameFaults further
    // down takes the bytes themselves.
    const FrameExplanation shown = explainFrame(BytesToHexText(bytes), options.type);

    Output output(options.json);
    output.line(shown.caption);
    QJsonArray shownBytes;
    for (qsizetype n = 0; n < qsizetype(shown.bytes.size()); ++n) {
        // Positions count from 1 and are padded to two digits: index 0 prints as "01", index 11 as
        // "12".
        output.line(
            QStringLiteral("%1 %2").arg(n + 1, 2, 10, QLatin1Char('0')).arg(shown.bytes[n]));
        shownBytes.append(shown.bytes[n]);
    }
    QJsonArray results;
    // An empty result prints no line but stays in the JSON array, so the array's positions match
    // those of shown.results.
    for (const QString& result : shown.results) {
        if (!result.isEmpty())
            output.line(result);
        results.append(result);
    }
    QJsonArray problems;
    for (const QString& problem : frameFaults(bytes)) {
        output.line(QCoreApplication::translate("FrameCommands", "问题：%1").arg(problem));
        problems.append(problem);
    }
    // The document is handed over in both modes; Output was told by options.json which one
    // applies.
    output.setDocument(QJsonObject{{QStringLiteral("type"), options.type.identifier()},
                                   {QStringLiteral("caption"), shown.caption},
                                   {QStringLiteral("bytes"), shownBytes},
                                   {QStringLiteral("results"), results},
                                   {QStringLiteral("problems"), problems}});
    output.printDocument();
    return 0;
}

// Default option groups leave the line and the module type off and JSON on, so of the common
// options only --json is taken here.
int checksumCommand(const QStringList& arguments, const CommandEnvironment&)
{
    CommandLine command(
        QStringLiteral("checksum"),
        QCoreApplication::translate("FrameCommands", "按“校验码生成”的方式计算命令字的校验码。"),
        OptionGroups{});
    command.takeFrame(frameArgument());
    if (!command.parse(arguments))
        return 0;
    // Trimmed once, so the sum and the replacement both work on the same text without spaces at
    // either end.
    const QString frame = BytesToHexText(command.frame()).trimmed();
    const ChecksumWork work = checksumWork(frame);
    // Empty when no replacement can be given: the text form then drops that line, while the
    // document keeps its "replaced" key.
    const std::optional<QString> replaced = withChecksumReplaced(frame, work.remainder);

    Output output(command.portOptions().json);
    // The traffic view's own lines stay Chinese, as the traffic it saves; these are the command's.
    output.line(QCoreApplication::translate("FrameCommands", "总和%1").arg(work.sum));
    output.line(QCoreApplication::translate("FrameCommands", "余数%1").arg(work.remainder));
    // The mask keeps the low byte, as two hex digits show one byte: 0x1A3 would give A3.
    output.line(QCoreApplication::translate("FrameCommands", "校验码:%1")
                    .arg(ByteToHex2(work.remainder & 0xFF)));
    if (replaced)
        output.line(*replaced);
    output.setDocument(QJsonObject{{QStringLiteral("sum"), work.sum},
                                   {QStringLiteral("remainder"), work.remainder},
                                   {QStringLiteral("checksum"), ByteToHex2(work.remainder)},
                                   {QStringLiteral("replaced"), textOrNull(replaced)}});
    output.printDocument();
    return 0;
}
