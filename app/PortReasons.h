#pragma once

#include "serial/PortFault.h"

#include <QList>
#include <QString>

// Why a port did not open, short enough to follow the window's own text in the status bar:
// "无权限，需加入 dialout 组". The whole reason is the message's hint.
QString shortPortReason(const PortFault& fault);

// What a search of the ports learned of those that are there but would not open, one clause a
// port: "COM1无权限，需加入 dialout 组；COM2已被其他程序占用". Empty when there were none.
QString refusedPortsText(const QList<PortFault>& refused);

// Whether a port that did not open is there all the same: the user may not open it, or another
// program holds it.
bool isThereButRefused(const PortFault& fault);
