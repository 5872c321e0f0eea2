/*
 * Declares the options with their help texts and turns the parsed command line into a Setup. The
 * order of calls matters: describeOptions fills the parser, answeredOrRefused parses the arguments
 * and settles help, version and malformed input, and only then does readOptions have values to
 * read. Inside, the small text readers return an empty optional for bad text, and the section
 * readers report the problem and return false, so the first refusal ends the reading.
 */
#include "CommandLine.h"

#include "Air.h"
#include "Output.h"
#include "SerialLine.h"
#include "common/FileVersion.h"
#include "common/HelpText.h"

#include <QCommandLineParser>
#include <QCoreApplication>

namespace {

// A count of milliseconds given on the command line; none when it is not one.
std::optional<int> milliseconds(const QString& text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    // Empty text fails the conversion too, which millisecondRange relies on to refuse a missing
    // end such as "5-".
    if (!ok || value < 0)
        return std::nullopt;
    return value;
}

// "MIN-MAX" or "MS", milliseconds; none when it is neither or MIN exceeds MAX.
std::optional<std::pair<int, int>> millisecondRange(const QString& text)
{
    // A single number gives a list of one part, so first and last are the same: "20" becomes the
    // pair 20, 20 and "5-20" becomes 5, 20. A leading minus leaves an empty first part, so "-5" is
    // refused, as are "20-5" and "1-2-3".
    const QStringList parts = text.split(u'-');
    if (parts.size() > 2)
        return std::nullopt;
    const std::optional<int> low = milliseconds(parts.first());
    const std::optional<int> high = milliseconds(parts.last());
    if (!low || !high || *low > *high)
        return std::nullopt;
    return std::pair(*low, *high);
}

// A share in percent given on the command line, decimals allowed; none when it is not one.
std::optional<double> percent(const QString& text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !(value >= 0 && value <= 100))
        return std::nullopt;
    return value;
}

// Both the declarations and the lookups spell their names through this. The spellings must agree,
// because QCommandLineParser only warns about an undeclared name and then treats it as not set.
QString option(const char* name)
{
    return QString::fromLatin1(name);
}

// An entry without a value name is a plain flag. Where a default is given, the parser returns its
// text when the option is absent, so the value can be read without asking isSet; baud, trickle and
// swap-after-set have none and are read only when set.
QList<QCommandLineOption> answeringOptions()
{
    return {
        {option("silent"), QCoreApplication::translate("quilmar-vmodule", "从不应答。")},
        {option("echo"),
         QCoreApplication::translate(
             "quilmar-vmodule",
             "扮演 TXD 与 RXD 连在一起的串口转换器：听到的立即原样送回，没有模块应答。")},
        {option("delay"),
         QCoreApplication::translate(
             "quilmar-vmodule",
             "等这么多毫秒再应答；透明模式下，听到的每个空中数据包也晚这么多毫秒送到线路。"),
         QStringLiteral("ms"), QStringLiteral("0")},
        {option("garbage"), QCoreApplication::translate("quilmar-vmodule", "以无意义的字节应答。")},
        {option("split"),
         QCoreApplication::translate("quilmar-vmodule", "每个应答分两半发送，中间相隔这么多毫秒。"),
         QStringLiteral("ms"), QStringLiteral("0")},
        {option("trickle"),
         QCoreApplication::translate(
             "quilmar-vmodule",
             "每个应答逐字节发送，字节之间相隔 MIN 至 MAX 毫秒（由 --seed 决定），如同很慢的模块；"
             "应答依次排队。"),
         QStringLiteral("MIN-MAX")},
        {option("stream"),
         QCoreApplication::translate("quilmar-vmodule", "以每秒这么多字节不停地发送。"),
         QStringLiteral("bytes"), QStringLiteral("0")},
        {option("version-bytes"),
         QCoreApplication::translate("quilmar-vmodule", "三个版本字节，十六进制。"),
         QStringLiteral("hex"), QStringLiteral("010005")},
        {option("baud"),
         QCoreApplication::translate("quilmar-vmodule",
                                     "只听这个速度（600 至 38400）的线路，如同固定在此速度的模块；"
                                     "设置为另一个速度时随之改变。线路是别的速度时，听到的空中"
                                     "数据包在线路上只是乱码，输出一行 GARBLED 而不是 AIR。"),
         QStringLiteral("bits/s")},
        {option("swap-after-set"),
         QCoreApplication::translate(
             "quilmar-vmodule",
             "每次设置得到确认并被查询之后，离开工位这么多毫秒，再作为新模块回来。"),
         QStringLiteral("ms")},
        {option("pulled-after-set"),
         QCoreApplication::translate(
             "quilmar-vmodule",
             "第一次确认设置之后立即离开工位（还没被查询核对），直到标准输入的 back 把它放回。")},
        {option("ignore-set"),
         QCoreApplication::translate("quilmar-vmodule", "确认设置但保留原来的设置，如同坏模块。")},
        {option("stamp"),
         QCoreApplication::translate("quilmar-vmodule", "每个 RX 行以收到时距纪元的微秒数开头。")},
    };
}

// The defaults of loss and seed, 0 and 1, go through the same checks in readReception as values
// the user typed, so a changed default must pass them too.
QList<QCommandLineOption> airOptions()
{
    return {
        {option("transparent"), QCoreApplication::translate(
                                    "quilmar-vmodule", "以透明（正常）模式开始，而不是设置模式。")},
        {option("air"),
         QCoreApplication::translate(
             "quilmar-vmodule",
             "加入本机上这个名字的空中：透明模式下，信道、网络 ID 和模块速度相同的虚拟模块互相"
             "传送数据。听到的数据包按模块速度一个接一个送到线路（每字节10位），整包送完时输出一"
             "行 AIR。"),
         QStringLiteral("name")},
        {option("air-rate"),
         QCoreApplication::translate(
             "quilmar-vmodule", "空中的速度（每秒位数），比模块速度慢时，线路送来的比空中能传的"
                                "多，数据包在模块里排队（默认：模块速度）。"),
         QStringLiteral("bits/s")},
        {option("loss"),
         QCoreApplication::translate(
             "quilmar-vmodule",
             "丢掉听到的空中数据包的这个百分比（0 至 100），每丢一个输出一行 DROP。"),
         QStringLiteral("percent"), QStringLiteral("0")},
        {option("seed"),
         QCoreApplication::translate(
             "quilmar-vmodule",
             "决定丢掉哪些数据包、--trickle 各次间隔以及乱码内容的种子：同一种子丢掉同样的数据包，"
             "间隔和乱码也一样。"),
         QStringLiteral("number"), QStringLiteral("1")},
        {
            option("loop"),
            QCoreApplication::translate(
                "quilmar-vmodule",
                "线路环回（TXD 接 RXD），不服务设备：写给线路的立即作为收到的回来；第一行输出 "
                "loop。总在透明模式；加入空中时把听到的都再发出去。"),
        },
    };
}

// The result is false in every case, so a reader can report and fail in one return statement.
bool refuse(const QString& text)
{
    say(text);
    return false;
}

// Settles where the bytes go: a device, a new pseudo-terminal or the loop, and the air to join, if
// any.
bool readLine(const QCommandLineParser& parser, Setup& setup)
{
    // No default is declared for this option, so an absent one leaves the text empty, which Setup
    // takes to mean a new pseudo-terminal.
    setup.device = parser.value(option("device"));
    setup.loop = parser.isSet(option("loop"));
    if (setup.loop && parser.isSet(option("device")))
        return refuse(QCoreApplication::translate(
            "quilmar-vmodule", "quilmar-vmodule：--loop 不服务设备，不能与 --device 同用"));
    if (!parser.isSet(option("air")))
        return true;
    setup.air = parser.value(option("air"));
    // The name becomes a folder name in Air::join, so it is checked here, before it can be part of
    // a path: "a/b" and ".." are both refused.
    if (!Air::isName(setup.air))
        return refuse(QCoreApplication::translate(
                          "quilmar-vmodule",
                          "quilmar-vmodule：--air %1：应为 1 至 32 个字母、数字、“.”、“_”或"
                          "“-”，且不以“.”开头")
                          .arg(setup.air));
    return true;
}

// Called last by readBehaviour, it fills the fields about the air in the same Behaviour.
bool readReception(const QCommandLineParser& parser, Behaviour& behaviour)
{
    behaviour.transparent = parser.isSet(option("transparent"));
    const std::optional<double> loss = percent(parser.value(option("loss")));
    if (!loss)
        return refuse(QCoreApplication::translate(
                          "quilmar-vmodule", "quilmar-vmodule：--loss %1：应为 0 至 100 的百分数")
                          .arg(parser.value(option("loss"))));
    behaviour.lossPercent = *loss;
    // When the option is absent the field keeps the initial value Behaviour gives it.
    if (parser.isSet(option("air-rate"))) {
        bool rateOk = false;
        behaviour.airBitsPerSecond = parser.value(option("air-rate")).toInt(&rateOk);
        // Both ends are allowed: 300 and 1000000 pass, 299 does not.
        if (!rateOk || behaviour.airBitsPerSecond < 300 || behaviour.airBitsPerSecond > 1'000'000)
            return refuse(QCoreApplication::translate(
                              "quilmar-vmodule",
                              "quilmar-vmodule：--air-rate %1：应为 300 至 1000000 的每秒位数")
                              .arg(parser.value(option("air-rate"))));
    }
    bool ok = false;
    // An unsigned conversion, so "-1" fails instead of wrapping round to a huge seed.
    behaviour.lossSeed = parser.value(option("seed")).toUInt(&ok);
    if (!ok)
        return refuse(QCoreApplication::translate("quilmar-vmodule",
                                                  "quilmar-vmodule：--seed %1：应为非负整数")
                          .arg(parser.value(option("seed"))));
    return true;
}

// Fields are filled as the options are read, so after a false return the Behaviour is only partly
// set and must not be used; readOptions drops it.
bool readBehaviour(const QCommandLineParser& parser, Behaviour& behaviour)
{
    behaviour.silent = parser.isSet(option("silent"));
    behaviour.echo = parser.isSet(option("echo"));
    behaviour.delayMs = parser.value(option("delay")).toInt();
    behaviour.garbage = parser.isSet(option("garbage"));
    behaviour.splitPauseMs = parser.value(option("split")).toInt();
    behaviour.streamBytesPerSecond = parser.value(option("stream")).toInt();
    behaviour.stampReceived = parser.isSet(option("stamp"));
    behaviour.pulledAfterSet = parser.isSet(option("pulled-after-set"));
    if (parser.isSet(option("swap-after-set"))) {
        behaviour.swapAfterSetMs = milliseconds(parser.value(option("swap-after-set")));
        // This tests whether a number was read, not whether it is nonzero: "0" gives an optional
        // holding 0, which is accepted.
        if (!behaviour.swapAfterSetMs)
            return refuse(QCoreApplication::translate(
                              "quilmar-vmodule", "quilmar-vmodule：--swap-after-set %1：应为毫秒数")
                              .arg(parser.value(option("swap-after-set"))));
    }
    if (parser.isSet(option("trickle"))) {
        behaviour.tricklePauseMs = millisecondRange(parser.value(option("trickle")));
        // As above, an empty optional here means bad text, while one never assigned means the
        // option was not given.
        if (!behaviour.tricklePauseMs)
            return refuse(
                QCoreApplication::translate(
                    "quilmar-vmodule", "quilmar-vmodule：--trickle %1：应为毫秒数或范围 MIN-MAX")
                    .arg(parser.value(option("trickle"))));
    }
    return readReception(parser, behaviour);
}

// The speed stays unset unless the option is given, so its absence can be told from any speed.
bool readTraits(const QCommandLineParser& parser, ModuleTraits& traits)
{
    // Two hex digits make one byte: the default "010005" becomes the three bytes 01 00 05.
    traits.versionBytes = QByteArray::fromHex(parser.value(option("version-bytes")).toLatin1());
    traits.ignoresSets = parser.isSet(option("ignore-set"));
    if (!parser.isSet(option("baud")))
        return true;
    traits.speed = parser.value(option("baud")).toInt();
    // A constant of 0 marks a speed to refuse. Text that is no number reaches this check as speed
    // 0, which is what toInt yields when it fails.
    if (speedConstant(*traits.speed) == 0)
        return refuse(
            QCoreApplication::translate("quilmar-vmodule",
                                        "quilmar-vmodule：--baud %1：应为模块速度 600 至 38400")
                .arg(parser.value(option("baud"))));
    return true;
}

} // namespace

// Must run before the arguments are parsed, since the parser reports an option it has not been
// told of as an error.
void describeOptions(QCommandLineParser& parser)
{
    parser.setApplicationDescription(QCoreApplication::translate(
        "quilmar-vmodule",
        "在串口上扮演一个无线模块（默认在新的伪终端上），无需硬件即可试用和测试 quilmar。第一行"
        "输出所服务的设备路径（--loop 时为 loop）。标准输入每行一个命令：out（模块取下）、in"
        "（放入新模块）、back（把取下的模块原样放回）、normal（透明模式）、setup（设置模式）；"
        "标准输入关闭或 Ctrl+C 时结束。"));
    parser.addOption(helpOption());
    parser.addOption(versionOption());
    parser.addOption(
        {option("device"),
         QCoreApplication::translate("quilmar-vmodule", "服务这个设备，而不是新的伪终端。"),
         QStringLiteral("path")});
    parser.addOptions(answeringOptions());
    parser.addOptions(airOptions());
}

// An exit code of 2 means a wrong command line and 0 a question answered; an empty result means
// the program should go on.
std::optional<int> answeredOrRefused(QCommandLineParser& parser)
{
    const QString program = QStringLiteral("quilmar-vmodule");
    // Unlike process, parse does not end the program on an error, so the message and the exit code
    // stay in this function's hands.
    if (!parser.parse(QCoreApplication::arguments())) {
        say(parseErrorText(parser, program) + helpHint(program));
        return 2;
    }
    // Checked before help and version, so a repeated option is refused even beside --help.
    if (const std::optional<QString> repeated = repeatedOptionText(parser, program)) {
        say(*repeated + helpHint(program));
        return 2;
    }
    // Help is looked at before version, so it wins when both are given.
    if (parser.isSet(QStringLiteral("help"))) {
        printText(stdout, helpText(parser, program));
        return 0;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        printText(stdout, program + u' ' + GetFileVersionText() + u'\n');
        return 0;
    }
    // Coming after the two answers above, this lets --help with a stray argument still print the
    // help.
    if (!parser.positionalArguments().isEmpty()) {
        say(extraArgumentsText(parser.positionalArguments(), program));
        return 2;
    }
    return std::nullopt;
}

// Needs a parser that answeredOrRefused has already parsed and let through.
std::optional<Setup> readOptions(const QCommandLineParser& parser)
{
    Setup setup;
    // The chain stops at the first reader that fails, so one wrong value gives one message, and
    // the half-filled Setup is thrown away.
    if (!readLine(parser, setup) || !readBehaviour(parser, setup.behaviour) ||
        !readTraits(parser, setup.traits))
        return std::nullopt;
    return setup;
}
