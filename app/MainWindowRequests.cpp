// The operator's requests: the three fixed frames, the send of the sent-command field, and
// automatic sending.
#include "app/MainWindow.h"
#include "app/TrafficView.h"
#include "app/UpperCaseEdit.h"
#include "protocol/CommandFrame.h"
#include "protocol/HexCodec.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

// A request stops where its frame could not be written. An adapter lost during the write has been
// reported by the loss itself; any other failure goes on to the error report.
bool TF_NV_80A::writeFrame(QStringView frameText)
{
    try {
        cmPort1->write(HexTextToBytes(withoutBlanks(frameText)));
        return true;
    } catch (const EPortLost&) {
        return false;
    }
}

void TF_NV_80A::sendRequest(QStringView frame, CmdState state, const QList<QLabel*>& labelsToReset,
                            QStringView logText)
{
    if (!writeFrame(frame))
        return;
    eCmd_1->setText(frame.toString());
    eCmd_2->clear();
    mmo1->addSendLine(frame);
    m_state.pub_CmdState = state;
    m_state.pub_CmdTick = m_clock();
    for (QLabel* label : labelsToReset)
        label->setText(label->toolTip());
    m_state.WriteLog(logText.toString() + frame);
}

void TF_NV_80A::btn2Click()
{
    sendRequest(kQueryFrame, CmdState::QueryBegin, {lb_A, lb_B, lb_C, lb_D, lb_E},
                u"★查询当前设置");
}

void TF_NV_80A::btn3Click()
{
    sendRequest(kVersionFrame, CmdState::VerBegin, {lb_F}, u"★读取版本");
}

void TF_NV_80A::btn6Click()
{
    sendRequest(kFactoryResetFrame, CmdState::DefultBegin, {lb_A, lb_B, lb_C, lb_D, lb_E, lb_F},
                u"★恢复出厂设置");
}

void TF_NV_80A::btn_SandClick()
{
    const QString text = eCmd_1->text();
    if (!writeFrame(text))
        return;
    eCmd_2->clear();
    mmo1->addSendLine(text);
    m_state.pub_CmdState = CmdState::SendCmdBegin;
    m_state.pub_CmdTick = m_clock();
    m_state.WriteLog(u"★手动发送命令：" + text);
}

void TF_NV_80A::chk_AutoClick(bool checked)
{
    if (checked)
        m_state.pub_AutoTick = m_clock();
    btn_Sand->setEnabled(!checked);
}
