// set: the named values checked as the window checks them, the rest kept as the module has them,
// the frame composed as the compose button does, sent, confirmed and verified.
#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "cli/ExitCode.h"
#include "cli/JobRunner.h"
#include "cli/Output.h"
#include "common/PrintableText.h"
#include "files/InputFiles.h"
#include "production/Profile.h"
#include "protocol/ModuleSpeeds.h"
#include "session/SetJob.h"

#include <QCoreApplication>
#include <QJsonObject>

namespace {

// The option that names each field of a set.
QString optionOf(const QString& field)
{
    // "baud" is the one field whose option has another name; a field "power" simply becomes
    // "--power", so an error quotes the option the operator typed.
    return field == u"baud" ? QStringLiteral("--module-baud") : u"--" + field;
}

// --module-baud: the module's speed, as its index 0 to 6 or in bit/s.
int moduleSpeedFrom(const QString& text)
{
    const std::optional<int> number = decimalInteger(text);
    // The index reading goes first: "3" is returned as 3 when the speed table has such an entry,
    // and is not looked up as a speed in bit/s.
    if (number && moduleSpeedAt(*number))
        return *number;
    // A number that is no index, say 9600, is looked up as a speed in bit/s and turned into its
    // index. Text that is no decimal integer gives an empty number, skips the lookup and ends in
    // the error below.
    if (const std::optional<int> index = number ? moduleSpeedIndexOf(*number) : std::nullopt)
        return *index;
    // The upper bound in the message comes from the table's size, so a table of seven speeds reads
    // "0~6".
    throw WorkflowError(
        FailureKind::Input,
        QCoreApplication::translate("SetCommand", "--module-baud %1：应为模块波特率序号 0~%2 或 %3")
            .arg(printable(text), QString::number(kModuleSpeeds.size() - 1), moduleSpeedList()));
}

// The values from --profile, then from the options, which take precedence.
SettingsChange changeFrom(const QCommandLineParser& parser, PortOptions& options)
{
    // Starts with nothing named. A profile fills it first and each option given then overwrites
    // its own field, so the order of the steps below is what gives the options precedence.
    SettingsChange change;
    if (parser.isSet(QStringLiteral("profile"))) {
        const Profile profile = loadProfile(parser.value(QStringLiteral("profile")));
        // The profile states its own module type. A --type that was given must agree with it;
        // without one, the type already in options is replaced with no message.
        if (parser.isSet(QStringLiteral("type")) && !(profile.type == options.type))
            throw WorkflowError(
                FailureKind::Input,
                QCoreApplication::translate("SetCommand", "--type %1与设置文件中的模块类型%2不同")
                    .arg(options.type.identifier(), profile.type.identifier()));
        // This changes the caller's options: setCommand checks the values and builds the job with
        // this type, so it must call changeFrom before either.
        options.type = profile.type;
        // Replaces the whole change, so no option may be read before this line or its value would
        // be lost.
        change = SettingsChange::of(profile.values);
    }
    // An option not given leaves the field alone, keeping the profile's value or none. The text is
    // put in upper case, so "00af" is taken as "00AF"; its form is not checked here but by
    // changeErrors in setCommand.
    const auto text = [&parser](const char* name, std::optional<QString>& field) {
        if (parser.isSet(QString::fromLatin1(name)))
            field = parser.value(QString::fromLatin1(name)).toUpper();
    };
    text("id", change.moduleId);
    text("net", change.networkId);
    text("channel", change.channel);
    text("user", change.userData);
    if (parser.isSet(QStringLiteral("power"))) {
        const QString power = parser.value(QStringLiteral("power"));
        // Text that is no decimal integer leaves the optional empty, which the next line turns
        // into an error instead of a power that silently goes unset.
        change.power = decimalInteger(power);
        if (!change.power)
            throw WorkflowError(
                FailureKind::Input,
                QCoreApplication::translate("SetCommand", "--power %1：应为功率序号（十进制）")
                    .arg(printable(power)));
    }
    if (parser.isSet(QStringLiteral("module-baud")))
        change.moduleSpeed = moduleSpeedFrom(parser.value(QStringLiteral("module-baud")));
    // Tested once the profile and the options are merged, so a profile alone is enough, while a
    // command that names nothing stops before the port is opened.
    if (change.named().isEmpty())
        throw WorkflowError(
            FailureKind::Input,
            QCoreApplication::translate("SetCommand",
                                        "quilmar-cli set：没有要设置的项（--id、--net、--power、"
                                        "--module-baud、--channel、--user 或 --profile）"));
    return change;
}

QString errorLines(const QList<ParameterError>& errors)
{
    // One line for each error, led by its option, with no line break after the last, so the text
    // can also end a longer message.
    QStringList lines;
    for (const ParameterError& error : errors)
        //: An option, and what is wrong with its value.
        lines.append(QCoreApplication::translate("SetCommand", "%1：%2")
                         .arg(optionOf(error.field), printable(error.message)));
    return lines.join(u'\n');
}

void print(const SetOutcome& outcome, const QString& port, bool json)
{
    // Each text line appears only when its step left something, so a set that stopped early shows
    // how far it got. The JSON document has the same keys whatever the outcome, with empty texts
    // for steps not reached.
    Output output(json);
    if (!outcome.before.isEmpty())
        output.line(QCoreApplication::translate("SetCommand", "读取:%1").arg(outcome.before));
    if (!outcome.sent.isEmpty())
        output.line(QCoreApplication::translate("SetCommand", "发出命令:%1").arg(outcome.sent));
    if (!outcome.confirmation.isEmpty())
        output.line(QCoreApplication::translate("SetCommand", "确认:%1").arg(outcome.confirmation));
    if (!outcome.readBack.isEmpty())
        output.line(QCoreApplication::translate("SetCommand", "读回:%1").arg(outcome.readBack));
    const bool verified = outcome.verdict == SetOutcome::Verdict::Verified;
    if (verified)
        output.line(QCoreApplication::translate("SetCommand", "设置完成，读回核对一致."));
    output.setDocument(QJsonObject{{QStringLiteral("port"), port},
                                   {QStringLiteral("before"), outcome.before},
                                   {QStringLiteral("sent"), outcome.sent},
                                   {QStringLiteral("confirmation"), outcome.confirmation},
                                   {QStringLiteral("verified"), verified},
                                   {QStringLiteral("read_back"), outcome.readBack},
                                   {QStringLiteral("detail"), setFailureText(outcome).recorded}});
    output.printDocument();
}

} // namespace

int setCommand(const QStringList& arguments, const CommandEnvironment& environment)
{
    CommandLine command(QStringLiteral("set"),
                        QCoreApplication::translate(
                            "SetCommand", "设置模块参数：先读取模块当前的设置，改变给出的各项（其余"
                                          "保持不变），检查，生成命令字，发送，等待确认(5B)，再查询"
                                          "核对读回的设置。"),
                        CommandLine::kModuleOptions);
    // changeFrom looks these names up as plain text and optionOf builds them from the field names
    // of errors, so a renamed option has to be changed in all three places.
    command.parser().addOptions({
        {QStringLiteral("id"), QCoreApplication::translate("SetCommand", "模块ID，四位十六进制。"),
         QStringLiteral("HHHH")},
        {QStringLiteral("net"), QCoreApplication::translate("SetCommand", "组网ID，四位十六进制。"),
         QStringLiteral("HHHH")},
        {QStringLiteral("power"),
         QCoreApplication::translate("SetCommand", "RF功率序号（按模块类型的功率列表）。"),
         QStringLiteral("N")},
        {QStringLiteral("module-baud"),
         QCoreApplication::translate("SetCommand",
                                     "模块波特率：序号0~6，或 %1。串口随之改用新的波特率核对。")
             .arg(moduleSpeedList()),
         QStringLiteral("N")},
        {QStringLiteral("channel"),
         QCoreApplication::translate("SetCommand", "RF信道，两位十六进制。"), QStringLiteral("HH")},
        {QStringLiteral("user"),
         QCoreApplication::translate("SetCommand", "自定义数据，四位十六进制。"),
         QStringLiteral("HHHH")},
        {QStringLiteral("profile"),
         QCoreApplication::translate("SetCommand",
                                     "从设置文件读取全部设置（其他选项可改变其中的项）。"),
         QStringLiteral("FILE")},
    });
    // When parse returns false the command ends with exit code 0, before any port or value is
    // looked at.
    if (!command.parse(arguments))
        return 0;
    PortOptions options = command.portOptions();
    const QString port = command.port(options);
    // Has to come before changeErrors and SetJob, because it may put the profile's type into
    // options.
    const SettingsChange change = changeFrom(command.parser(), options);
    // All the errors are gathered into one message, so the operator can correct them in one go,
    // and they are raised before openDriver, so a refused value never reaches the port.
    if (const QList<ParameterError> errors = changeErrors(change, options.type); !errors.isEmpty())
        throw WorkflowError(FailureKind::Input, errorLines(errors));

    // Declared before the job that is given it, so that the driver is destroyed after the job.
    const auto driver = openDriver(port, options.portSettings, environment);
    SetJob job(*driver, change, options.type, options.portSettings.speed);
    runToEnd(*driver, job, environment);
    const SetOutcome& outcome = job.outcome();
    // Printed before the verdict is turned into a return or an exception, so that a failed set
    // still shows its exchanges and gives its JSON document.
    print(outcome, port, options.json);
    switch (outcome.verdict) {
    case SetOutcome::Verdict::Verified:
        return 0;
    case SetOutcome::Verdict::Refused:
        // What the module holds now does not fit the type, so the fault is put down to the input:
        // a wrong --type, or fields the operator has to name. errorLines lists those fields by
        // option.
        throw WorkflowError(
            FailureKind::Input,
            QCoreApplication::translate(
                "SetCommand", "模块当前的设置不适用于 %1（--type 是否正确？或给出这些项）：\n%2")
                .arg(options.type.identifier(), errorLines(outcome.problems)));
    case SetOutcome::Verdict::PortFailed:
        // The failure text has two forms: the shown one goes into the error here, the recorded one
        // into the JSON detail in print.
        throw WorkflowError(FailureKind::Port, setFailureText(outcome).shown);
    case SetOutcome::Verdict::Failed:
        break;
    }
    // Reached by the Failed verdict through its break, so every path of the function either
    // returns 0 or throws.
    throw WorkflowError(FailureKind::Module,
                        QCoreApplication::translate("SetCommand", "设置失败：%1")
                            .arg(setFailureText(outcome).shown));
}
