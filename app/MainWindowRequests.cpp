// The operator's requests: the three fixed frames, the send of the sent-command field, and
// automatic sending.
#include "app/MainWindow.h"
#include "app/TrafficView.h"
#include "app/UpperCaseEdit.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

// A request stops where its frame could not be written; an adapter lost during the write has been
// reported by the loss itself.
void TF_NV_80A::sendRequest(Request request, const QList<QLabel*>& labelsToReset,
                            QStringView logText)
{
    const QStringView frame = ModuleSession::frameOf(request);
    if (!m_session->request(request, frame))
        return;
    eCmd_1->setText(frame.toString());
    eCmd_2->clear();
    mmo1->addSendLine(frame);
    for (QLabel* label : labelsToReset)
        label->setText(label->toolTip());
    m_state.WriteLog(logText.toString() + frame);
}

void TF_NV_80A::btn2Click()
{
    sendRequest(Request::Query, {lb_A, lb_B, lb_C, lb_D, lb_E}, u"★查询当前设置");
}

void TF_NV_80A::btn3Click()
{
    sendRequest(Request::Version, {lb_F}, u"★读取版本");
}

void TF_NV_80A::btn6Click()
{
    sendRequest(Request::FactoryReset, {lb_A, lb_B, lb_C, lb_D, lb_E, lb_F}, u"★恢复出厂设置");
}

void TF_NV_80A::btn_SandClick()
{
    const QString text = eCmd_1->text();
    if (!m_session->request(Request::Send, text))
        return;
    eCmd_2->clear();
    mmo1->addSendLine(text);
    m_state.WriteLog(u"★手动发送命令：" + text);
}

void TF_NV_80A::chk_AutoClick(bool checked)
{
    m_session->setAutoSend(checked);
    btn_Sand->setEnabled(!checked);
}
