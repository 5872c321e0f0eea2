/*
 * Turns port faults into short operator texts and picks out the ports worth naming.
 * refusedPortsText builds each clause from the fault's port name and shortPortReason.
 */
#include "app/PortReasons.h"

#include <QCoreApplication>
#include <QStringList>

QString shortPortReason(const PortFault& fault)
{
    switch (fault.reason) {
    case PortFault::Reason::Missing:
        return QCoreApplication::translate("PortReasons", "不存在");
    case PortFault::Reason::NoPermission:
        return QCoreApplication::translate("PortReasons", "无权限，需加入 dialout 组");
    case PortFault::Reason::Busy:
        return QCoreApplication::translate("PortReasons", "已被其他程序占用");
    case PortFault::Reason::Lost:
        return QCoreApplication::translate("PortReasons", "已断开");
    // These have no fixed wording, so the system's own reason is used, which may be empty.
    case PortFault::Reason::NotOpened:
    case PortFault::Reason::Failed:
        break;
    }
    return fault.systemReason;
}

QString refusedPortsText(const QList<PortFault>& refused)
{
    QStringList clauses;
    for (const PortFault& fault : refused)
        clauses.append(QCoreApplication::translate("PortReasons", "%1%2")
                           .arg(fault.port, shortPortReason(fault)));
    return clauses.join(QCoreApplication::translate("PortReasons", "；"));
}

bool isThereButRefused(const PortFault& fault)
{
    return fault.reason == PortFault::Reason::NoPermission ||
           fault.reason == PortFault::Reason::Busy;
}
