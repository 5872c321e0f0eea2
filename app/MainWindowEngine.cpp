// The receive path and the poll tick that completes replies, finishes or times out requests,
// decodes answers and paces automatic sending.
#include "app/MainWindow.h"
#include "app/StatusPanels.h"
#include "app/TrafficView.h"
#include "app/UpperCaseEdit.h"
#include "protocol/HexCodec.h"
#include "protocol/ReplyDecoders.h"

#include <QCheckBox>
#include <QLabel>

namespace {

constexpr int kByteCountPanel = 4;

} // namespace

void TF_NV_80A::cmPort1RxChar(int count)
{
    m_state.pub_RxTotal += count;
    // With the log off (the rule), no log text is even formed: a stream brings many events.
    const bool logging = m_state.pub_LogList.enabled();
    if (logging)
        m_state.WriteLog(u"接收到数据量达到：(" + QString::number(m_state.pub_RxTotal) + u")个");
    for (int i = 0; i < count; ++i) {
        const QString byte = BytesToHexText(cmPort1->read(1));
        m_state.pub_RecBuffer += byte;
        if (logging)
            m_state.WriteLog(u"    收到" + byte + u",形成接收命令行:" +
                             accumulatorForLog(m_state.pub_RecBuffer));
    }
    stat1->setPanelText(kByteCountPanel, QString::number(m_state.pub_RxTotal));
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

// The six steps of a tick, in their order. A failure ends the tick and goes to the error report.
void TF_NV_80A::pollTick()
{
    const qint64 now = m_clock();

    if (!lb_Quest->isHidden())
        lb_Quest->move(nextQuestLeft(lb_Quest->x()), lb_Quest->y());

    if (statusExpired(m_state, statusMessage()))
        setStatusMessage(QString());

    // A device path would run past the port group's edge; without its folder it still names the
    // device.
    const QString portState = cmPort1->connected() ? shortPortName(cmPort1->port()) + u" 已经打开"
                                                   : QStringLiteral("端口未打开");
    if (LB_1->text() != portState) {
        LB_1->setText(portState);
        LB_1->adjustSize();
    }

    switch (completeReply(m_state)) {
    case Completion::BufferChanged:
        m_state.WriteLog(QStringLiteral("pub_RecSuccess置空"));
        break;
    case Completion::ReplyComplete:
        mmo1->addReceiveLine(m_state.pub_RecSuccess);
        eCmd_2->setText(m_state.pub_RecSuccess);
        m_state.WriteLog(u"pub_RecSuccess获值" + m_state.pub_RecSuccess);
        break;
    case Completion::Nothing:
        break;
    }

    finishPendingOperation(now);

    if (m_state.pub_CmdState == CmdState::None && lb_Quest->isHidden() && chk_Auto->isChecked() &&
        autoSendDue(now, m_state.pub_AutoTick)) {
        m_state.pub_AutoTick = now;
        btn_SandClick();
    }
}

void TF_NV_80A::finishPendingOperation(qint64 now)
{
    switch (m_state.pub_CmdState) {
    case CmdState::VerBegin:
        if (replyTimedOut(now, m_state.pub_CmdTick))
            failRequest(
                QStringLiteral("版本读取失败，模块没有响应(点击红色问号查看硬件连接示意图)"));
        if (!m_state.pub_RecSuccess.isEmpty())
            showVersionReply();
        break;
    case CmdState::QueryBegin:
        if (replyTimedOut(now, m_state.pub_CmdTick))
            failRequest(QStringLiteral("查询失败，模块没有响应(点击红色问号查看硬件连接示意图)"));
        if (!m_state.pub_RecSuccess.isEmpty())
            showSettingsReply();
        break;
    case CmdState::DefultBegin:
        m_state.pub_CmdState = CmdState::None;
        setStatusMessage(QStringLiteral("恢复出厂设置发出，请查看返回信息"));
        m_state.pub_RecSuccess.clear();
        break;
    case CmdState::SendCmdBegin:
        m_state.pub_CmdState = CmdState::None;
        setStatusMessage(QStringLiteral("自定义设置发出，请查看返回信息"));
        m_state.pub_RecSuccess.clear();
        break;
    case CmdState::None:
        break;
    }
}

void TF_NV_80A::failRequest(const QString& message)
{
    m_state.pub_CmdState = CmdState::None;
    setStatusMessage(message);
    lb_F->setText(lb_F->toolTip());
    lb_Quest->show();
}

void TF_NV_80A::showVersionReply()
{
    m_state.pub_RecSuccess = withoutBlanks(m_state.pub_RecSuccess);
    lb_F->setText(lb_F->toolTip() + decodeVersionReply(m_state.pub_RecSuccess));
    setStatusMessage(QStringLiteral("读取模块版本完成."));
    m_state.pub_RecSuccess.clear();
    m_state.pub_CmdState = CmdState::None;
    lb_Quest->hide();
}

void TF_NV_80A::showSettingsReply()
{
    const SettingsReadBack read =
        decodeSettingsReply(m_state.pub_RecSuccess, m_state.pub_PowerNames, m_state.pub_BaudNames);
    lb_A->setText(read.moduleId);
    lb_B->setText(read.netId);
    lb_C->setText(read.power);
    lb_D->setText(read.baud);
    lb_E->setText(read.channel);
    setStatusMessage(QStringLiteral("查询完成."));
    m_state.pub_RecSuccess.clear();
    lb_Quest->hide();
    m_state.pub_CmdState = CmdState::None;
}
