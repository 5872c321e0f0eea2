#pragma once

#include <QtGlobal>

// The serial device under the port layer: Qt's serial port where the build has it, and on Windows,
// whose Qt is built without it, a device of our own with the same interface for what we use.
#if defined(Q_OS_WIN)
#include "serial/win/WinSerialDevice.h"
using SerialDevice = WinSerialDevice;
#else
#include <QSerialPort>
using SerialDevice = QSerialPort;
#endif
