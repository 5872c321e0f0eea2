#pragma once

#include "serial/ComPort.h"

#include <QString>

// How a port to a module runs: its speed in bit/s and its flow control.
struct PortSettings {
    qint32 speed = 9600;
    FlowMode mode = FlowMode::A;
};

// Why a port cannot be used any more (the adapter went away, a write failed, a setting was
// refused). The operator reads it in their language; a batch report keeps the Chinese whatever
// the language, so the fault carries that too.
struct PortFault {
    QString message; // for the operator, in their language
    // The same in Chinese, for the files the programs write; empty: `message` is that already.
    QString recorded = {};

    const QString& recordedText() const { return recorded.isEmpty() ? message : recorded; }
};
