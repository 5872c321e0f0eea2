#pragma once

#include "serial/ComPort.h"
#include "serial/PortFault.h"

#include <QString>

// How a port to a module runs: its speed in bit/s and its flow control.
struct PortSettings {
    qint32 speed = 9600;
    FlowMode mode = FlowMode::A;
};
