// The poll tick: the window's own steps (the question mark, the status message, the port label),
// then the module session's, whose results the window shows.
#include "app/MainWindow.h"
#include "app/PollTickSteps.h"
#include "app/StatusPanels.h"
#include "app/TrafficView.h"
#include "app/UpperCaseEdit.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>

namespace {

constexpr int kByteCountPanel = 4;

QString timedOutMessage(Request request)
{
    return request == Request::Version
               ? QCoreApplication::translate(
                     "TF_NV_80A", "版本读取失败，模块没有响应(点击红色问号查看硬件连接示意图)")
               : QCoreApplication::translate(
                     "TF_NV_80A", "查询失败，模块没有响应(点击红色问号查看硬件连接示意图)");
}

QString finishedMessage(Request request)
{
    switch (request) {
    case Request::Query:
        return QCoreApplication::translate("TF_NV_80A", "查询完成.");
    case Request::Version:
        return QCoreApplication::translate("TF_NV_80A", "读取模块版本完成.");
    case Request::FactoryReset:
        return QCoreApplication::translate("TF_NV_80A", "恢复出厂设置发出，请查看返回信息");
    case Request::Send:
        break;
    }
    return QCoreApplication::translate("TF_NV_80A", "自定义设置发出，请查看返回信息");
}

} // namespace

void TF_NV_80A::cmPort1RxChar(qint32 total)
{
    stat1->setPanelText(kByteCountPanel, QString::number(total));
}

void TF_NV_80A::cmPort1Ring()
{
    mmo1->addRingLine();
}

void TF_NV_80A::cmPort1Error()
{
    mmo1->addErrorLine();
}

// An unplugged adapter is reported once. Automatic sending stops with it: it would otherwise bring
// the closed port's error once a second for as long as the box is ticked.
void TF_NV_80A::cmPort1Lost(const QString& message)
{
    chk_Auto->setChecked(false);
    m_errors.report(message);
}

void TF_NV_80A::M1Timer()
{
    guarded(&TF_NV_80A::pollTick);
}

// The steps of a tick, in their order. A failure ends the tick and goes to the error report.
void TF_NV_80A::pollTick()
{
    const qint64 now = m_clock();

    if (!lb_Quest->isHidden())
        lb_Quest->move(nextQuestLeft(lb_Quest->x()), lb_Quest->y());

    if (statusExpired(m_state, statusMessage()))
        setStatusMessage(QString());

    // A device path would run past the port group's edge; without its folder it still names the
    // device.
    const TComPort& port = m_session->port();
    const QString portState =
        port.connected() ? tr("%1 已经打开").arg(shortPortName(port.port())) : tr("端口未打开");
    if (LB_1->text() != portState) {
        LB_1->setText(portState);
        LB_1->adjustSize();
    }

    const TickResult result = m_session->tick(now);
    showTickResult(result);
    if (result.failure)
        throw AppError(*result.failure);
    if (result.sendDue)
        btn_SandClick();
}

void TF_NV_80A::showTickResult(const TickResult& result)
{
    if (result.completion == Completion::ReplyComplete) {
        mmo1->addReceiveLine(result.reply);
        eCmd_2->setText(result.reply);
    }
    if (result.timedOut) {
        setStatusMessage(timedOutMessage(*result.timedOut));
        lb_F->setText(lb_F->toolTip());
    }
    if (result.version)
        lb_F->setText(lb_F->toolTip() + *result.version);
    if (result.settingsReply) {
        const SettingsReadBack read =
            decodeSettingsReply(*result.settingsReply, m_state.pub_ModeType);
        lb_A->setText(read.moduleId);
        lb_B->setText(read.netId);
        lb_C->setText(read.power);
        lb_D->setText(read.baud);
        lb_E->setText(read.channel);
    }
    if (result.finished)
        setStatusMessage(finishedMessage(*result.finished));
    lb_Quest->setVisible(m_session->engine().questionShown());
}
