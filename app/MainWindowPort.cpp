// The port group's behaviour: which port to open (the settings file's, a search of COM1 to COM20,
// or the one chosen in the list), at which speed and flow mode.
#include "app/LeftClick.h"
#include "app/MainWindow.h"
#include "app/PortReasons.h"
#include "app/RadioGroup.h"
#include "app/StatusPanels.h"
#include "files/Settings.h"
#include "serial/PortOpening.h"

#include <QCoreApplication>
#include <QEvent>
#include <QListWidget>
#include <QPushButton>

namespace {

constexpr int kSearchedPorts = 20;
constexpr int kPortPanel = 1;

// Works on a copy of the control's own font, so its family and size stay and just the weight
// changes.
void setBold(QWidget* control, bool bold)
{
    QFont font = control->font();
    font.setBold(bold);
    control->setFont(font);
}

// The window's own text of a port that did not open is followed by the reason, in brackets.
QString withReason(const PortFault& fault)
{
    // An empty reason gives an empty string, so the status text never ends in a pair of empty
    // brackets.
    const QString reason = shortPortReason(fault);
    return reason.isEmpty() ? QString()
                            : QCoreApplication::translate("PortReasons", "（%1）").arg(reason);
}

} // namespace

// The settings file's port wins over the list, and a search runs just when no list item is
// selected. Speed and flow mode are read from the radio groups at each click, so a changed choice
// takes effect with the next opening.
void TF_NV_80A::btn_OpenPortClick()
{
    // Replaces the hint to choose a port that an earlier search may have left on the button.
    btn_OpenPort->setToolTip(QStringLiteral("-"));
    setStatusMessage(QStringLiteral("."));
    // The speed is looked up by name: an item reading "9600" is passed as "br9600".
    const quint8 speedCode =
        BaudNameToRate(QString(u"br" + rg_Port->itemText(rg_Port->itemIndex())));
    // Must come before the port is opened, because openPortNamed reads the flow mode back from the
    // port object. Any index but 0 gives B, also the -1 of a group with nothing checked.
    m_session->port().setFlowControl(rg_FlowMode->itemIndex() == 0 ? FlowMode::A : FlowMode::B);

    // A list can have a current item that is not selected, so both are tested before the click
    // counts as a choice.
    const QListWidgetItem* selected = lst1->currentItem();
    if (m_state.pub_IniPort != kAutoSearchPort)
        openConfiguredPort(speedCode);
    else if (!selected || !selected->isSelected())
        searchPorts(speedCode);
    else
        openSelectedPort(speedCode);

    // Runs after a failed opening too; just an exception from searchPorts skips it. The controls
    // below depend on the port's actual state, not on which way it was opened.
    SaveHardwareMode();
    if (m_session->port().connected())
        enableRequestControls();
}

// Closes whatever is open before trying the new name, so a failure also ends the previous
// connection. An empty result means the port is now open.
std::optional<PortFault> TF_NV_80A::openPortNamed(const QString& name, quint8 speedCode)
{
    m_session->port().close();
    return tryOpenPort(
        m_session->port(), name,
        {.speed = bitsPerSecondOf(speedCode), .mode = m_session->port().flowControl()});
}

void TF_NV_80A::openConfiguredPort(quint8 speedCode)
{
    const QString& name = m_state.pub_IniPort;
    if (const std::optional<PortFault> fault = openPortNamed(name, speedCode)) {
        setStatusMessage(tr("配置文件中指定的端口%1无法打开，请删除配置文件中端口设置重新打开")
                                 .arg(m_session->port().port()) +
                             withReason(*fault),
                         fault->message());
        m_state.WriteLog(u"配置文件中保存的端口打开失败" + m_session->port().port());
        return;
    }
    setStatusMessage(tr("配置文件中保存的端口%1已经成功打开").arg(name));
    stat1->setPanelText(kPortPanel, name);
    m_state.WriteLog(u"配置文件中保存的端口打开成功" + m_session->port().port());
}

// Tries each name in turn and closes it again at once, so no port stays open while the rest are
// tried. What follows depends on the count: with none the operator is told so, with one it is
// opened again for use, and with several, say COM3 and COM7, both are listed and none is left
// open. The operator then selects one and clicks again, which leads to openSelectedPort.
void TF_NV_80A::searchPorts(quint8 speedCode)
{
    lst1->clear();
    QStringList found;
    // Ports that are there but would not open: the operator is told which and why, since a
    // missing group membership reads like a missing adapter otherwise.
    QList<PortFault> refused;
    for (int number = 1; number <= kSearchedPorts; ++number) {
        const QString name = u"COM" + QString::number(number);
        if (std::optional<PortFault> fault =
                openPortNamed(u"com" + QString::number(number), speedCode)) {
            // The attempt used the lower-case name; the upper-case one set here is what
            // refusedPortsText prints.
            fault->port = name;
            // Missing ports are dropped without a word, or a machine with two ports would report
            // the other eighteen.
            if (isThereButRefused(*fault))
                refused.append(*fault);
            continue;
        }
        found.append(name);
        m_session->port().close();
        m_state.WriteLog(u"端口测试打开成功com" + QString::number(number));
    }

    const QString refusedText = refusedPortsText(refused);
    QStringList refusedDetails;
    for (const PortFault& fault : refused)
        refusedDetails.append(fault.message());
    const QString suffix = refusedText.isEmpty() ? QString() : u' ' + refusedText;
    if (found.isEmpty()) {
        setStatusMessage(tr("当前机器无端口可用.") + suffix, refusedDetails.join(u'\n'));
    } else if (found.size() > 1) {
        setStatusMessage(tr("当前机器上有多个可用的COM口，请选择需要打开的端口后重新【打开端口】") +
                             suffix,
                         refusedDetails.join(u'\n'));
        btn_OpenPort->setToolTip(tr("已找到多个COM口，请先进行COM口选择然后再次【打开端口】"));
        setBold(btn_OpenPort, true);
        fillPortList(found);
    } else {
        const QString& name = found.first();
        // Filled before the opening, so the port is in the list even if the opening below throws.
        fillPortList(found);
        // Not guarded: a failure here goes to the error report, with the system's reason.
        if (const std::optional<PortFault> fault = openPortNamed(name, speedCode))
            throw AppError(fault->message());
        setStatusMessage(tr("当前机器只有一个端口%1可用，已经成功打开端口").arg(name));
        stat1->setPanelText(kPortPanel, name);
        m_state.WriteLog(u"只有一个端口，打开成功" + m_session->port().port());
    }
}

// Needs a current item in the list; btn_OpenPortClick has checked that before it calls.
void TF_NV_80A::openSelectedPort(quint8 speedCode)
{
    const QString name = lst1->currentItem()->text();
    if (const std::optional<PortFault> fault = openPortNamed(name, speedCode)) {
        setStatusMessage(tr("选中的端口%1无法打开，请重新选择").arg(m_session->port().port()) +
                             withReason(*fault),
                         fault->message());
        m_state.WriteLog(u"选中的端口打开失败" + m_session->port().port());
        return;
    }
    setStatusMessage(tr("选中的端口%1已经成功打开").arg(m_session->port().port()));
    stat1->setPanelText(kPortPanel, m_session->port().port());
    // Takes back the emphasis that searchPorts gave the button when it found several ports.
    setBold(btn_OpenPort, false);
    m_state.WriteLog(u"选中的端口打开成功" + m_session->port().port());
}

void TF_NV_80A::fillPortList(const QStringList& names)
{
    for (const QString& name : names) {
        // Creating the item with the list as parent appends it and makes the list its owner.
        // Nothing is cleared here: searchPorts empties the list first, otherwise names would pile
        // up.
        auto* item = new QListWidgetItem(name, lst1);
        item->setToolTip(deviceDescription(deviceForPortName(name, *m_portMapping)));
    }
}

void TF_NV_80A::lst1DblClick()
{
    m_session->port().close();
    const QListWidgetItem* selected = lst1->currentItem();
    if (!selected || !selected->isSelected())
        throw AppError(QStringLiteral("List index out of bounds (-1)"));
    m_session->port().setPort(selected->text());
    m_session->port().open();
}

void TF_NV_80A::enableRequestControls()
{
    // In this order; the compose and checksum buttons join when the setup group has them.
    const QStringList controls{QStringLiteral("btn_Sand"), QStringLiteral("btn2"),
                               QStringLiteral("btn3"),     QStringLiteral("btn4"),
                               QStringLiteral("btn5"),     QStringLiteral("btn6"),
                               QStringLiteral("btn7"),     QStringLiteral("chk_Auto")};
    for (const QString& name : controls)
        if (auto* control = findChild<QWidget*>(name))
            control->setEnabled(true);
}

// The list reacts to a double-click anywhere in it, not only on an item.
bool TF_NV_80A::portListDoubleClickOn(QObject* watched, QEvent* event)
{
    // Item views receive their mouse events on the viewport, so that is the object to compare
    // with, not the list itself.
    if (watched != lst1->viewport() || !isLeftButton(event, QEvent::MouseButtonDblClick))
        return false;
    guarded(&TF_NV_80A::lst1DblClick);
    return true;
}
