#include "cli/SettingsCheck.h"

#include "cli/ExitCode.h"
#include "cli/JobRunner.h"
#include "cli/Output.h"
#include "common/StopSignals.h"
#include "protocol/ReplyDecoders.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QSocketNotifier>

#include <array>
#include <iostream>
#include <string>

#ifndef Q_OS_WIN
#include <unistd.h>
#endif

namespace {

constexpr std::array kLinkFields{FrameField::NetworkId, FrameField::Channel,
                                 FrameField::ModuleSpeed};

QStringList differences(const QString& port, const CommandFrame& ours, const QString& peer,
                        const CommandFrame& theirs)
{
    QStringList lines;
    for (const FrameField field : kLinkFields)
        if (ours.field(field) != theirs.field(field))
            lines << QCoreApplication::translate("SettingsCheck", "  %1：%2 为 %3，%4 为 %5")
                         .arg(settingsFieldName(field, Wording::Shown), port, ours.digits(field),
                              peer, theirs.digits(field));
    return lines;
}

// A line on standard input, or its end; a stop signal ends the wait as it ends the command.
void waitForALine(StopSignals& stopSignals)
{
#ifdef Q_OS_WIN
    Q_UNUSED(stopSignals);
    std::string line;
    std::getline(std::cin, line);
#else
    QEventLoop loop;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &loop, [&loop] {
        char byte = 0;
        // One byte at a time, so that nothing past the line is taken from a later reader.
        while (::read(STDIN_FILENO, &byte, 1) == 1 && byte != '\n') {
        }
        loop.quit();
    });
    QObject::connect(&stopSignals, &StopSignals::stopRequested, &loop, &QEventLoop::quit);
    if (!stopSignals.caught())
        loop.exec();
#endif
    if (const int signal = stopSignals.caught())
        throw Interrupted{signal};
}

} // namespace

bool modulesAgree(const QString& port, const QString& peer, const PortOptions& options,
                  const CommandEnvironment& environment)
{
    const CommandFrame ours = *queryModule(port, options, environment).settings;
    const CommandFrame theirs = *queryModule(peer, options, environment).settings;
    const QStringList lines = differences(port, ours, peer, theirs);
    if (!lines.isEmpty()) {
        Output::error(QCoreApplication::translate("SettingsCheck",
                                                  "两个模块的设置不同，它们之间不会有链路：\n%1")
                          .arg(lines.join(u'\n')));
        return false;
    }
    Output::error(QCoreApplication::translate(
        "SettingsCheck", "两个模块的网络ID、信道和模块速度相同。请把两个模块切换到正常模式（SET 和 "
                         "CS 接高电平），然后按 Enter。"));
    waitForALine(environment.stopSignals);
    return true;
}
