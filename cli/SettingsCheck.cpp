/*
 * Compares the settings two modules need alike before a link test. Both are queried first; the
 * fields that differ are collected, and an empty list means they agree. Differences are reported
 * as text and as a JSON document and the answer is false. Otherwise the operator is asked to
 * switch the modules over, and true is returned only once a line has come in; a stop signal or the
 * end of input leaves by an exception instead.
 */
#include "cli/SettingsCheck.h"

#include "cli/ExitCode.h"
#include "cli/InputLine.h"
#include "cli/JobRunner.h"
#include "cli/Output.h"
#include "common/StopSignals.h"
#include "protocol/ReplyDecoders.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>

#include <array>

using namespace Qt::StringLiterals;

namespace {

// The fields compared, in the order they are reported. A field added here also needs a case in
// jsonName, which names whatever it does not list "module_speed".
constexpr std::array kLinkFields{FrameField::NetworkId, FrameField::Channel,
                                 FrameField::ModuleSpeed};

// The field's name in a JSON document, the same in every language.
QString jsonName(FrameField field)
{
    switch (field) {
    case FrameField::NetworkId:
        return u"network_id"_s;
    case FrameField::Channel:
        return u"channel"_s;
    default:
        break;
    }
    return u"module_speed"_s;
}

struct Difference {
    FrameField field;
    QString ours;
    QString theirs;
};

// Keeps the digits of both sides for each field that differs, in the order of kLinkFields.
QList<Difference> differences(const CommandFrame& ours, const CommandFrame& theirs)
{
    QList<Difference> found;
    for (const FrameField field : kLinkFields)
        if (ours.field(field) != theirs.field(field))
            found.append({field, ours.digits(field), theirs.digits(field)});
    return found;
}

void sayDifferences(const QList<Difference>& found, const QString& port, const QString& peer,
                    bool json)
{
    QStringList lines;
    QJsonArray fields;
    for (const Difference& difference : found) {
        const QString name = settingsFieldName(difference.field, Wording::Shown);
        lines << QCoreApplication::translate("SettingsCheck", "  %1：%2 为 %3，%4 为 %5")
                     .arg(name, port, difference.ours, peer, difference.theirs);
        fields.append(QJsonObject{{u"field"_s, jsonName(difference.field)},
                                  {u"port"_s, difference.ours},
                                  {u"peer"_s, difference.theirs}});
    }
    // The readable list goes out through Output::error, apart from the document, which carries the
    // same differences under fixed names.
    Output::error(
        QCoreApplication::translate("SettingsCheck", "两个模块的设置不同，它们之间不会有链路：\n%1")
            .arg(lines.join(u'\n')));
    Output output(json);
    output.setDocument(
        QJsonObject{{u"port"_s, port}, {u"peer"_s, peer}, {u"settings_differ"_s, fields}});
    output.printDocument();
}

// A line on standard input, or its end; a stop signal ends the wait as it ends the command.
void waitForALine(StopSignals& stopSignals)
{
    // The signal is looked at before the end of input, so a wait cut short by a stop is reported
    // as an interruption and not as missing input.
    const bool ended = waitForInputLine(stopSignals);
    if (const int signal = stopSignals.caught())
        throw Interrupted{signal};
    // Nobody to press Enter (a script, a service): the modules would still be in setup mode.
    if (ended)
        throw WorkflowError(FailureKind::Input,
                            QCoreApplication::translate(
                                "SettingsCheck",
                                "quilmar-cli linktest：--check-settings 要等操作员按 Enter，但标准"
                                "输入已结束"));
}

} // namespace

bool modulesAgree(const QString& port, const QString& peer, const PortOptions& options,
                  const CommandEnvironment& environment)
{
    // The modules are read one after the other with the same options, so both have to answer at
    // the same port settings.
    const CommandFrame ours = *queryModule(port, options, environment).settings;
    const CommandFrame theirs = *queryModule(peer, options, environment).settings;
    if (const QList<Difference> found = differences(ours, theirs); !found.isEmpty()) {
        sayDifferences(found, port, peer, options.json);
        return false;
    }
    Output::error(QCoreApplication::translate(
        "SettingsCheck", "两个模块的网络ID、信道和模块速度相同。请把两个模块切换到正常模式（SET 和 "
                         "CS 接高电平），然后按 Enter。"));
    // Returns only when a line was read, so the link test does not start before the operator has
    // answered.
    waitForALine(environment.stopSignals);
    return true;
}
