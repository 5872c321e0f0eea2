#pragma once

#include "serial/win/OverlappedIo.h"
#include "serial/win/WinSerialDevice.h"

// The open port's handle and the requests under way on it, one of each kind at a time.
struct WinSerialDevice::Io {
    HANDLE file = INVALID_HANDLE_VALUE;
    OverlappedIo reading;
    OverlappedIo writing;

    bool isOpen() const { return file != INVALID_HANDLE_VALUE; }
    void watch(bool on)
    {
        for (OverlappedIo* io : {&reading, &writing})
            io->notifier().setEnabled(on);
    }
};
