#pragma once

// The module's UART towards its line, for what it heard on the air: each packet goes out at the
// module's speed behind the one before, and is written to the line once its last byte is whole
// there, its line time (10 bits a byte) after it began. Prints "AIR <hex>" for it then; when the
// reader's line runs at another speed than the module's, the reader makes out only noise, which is
// written in its place and printed as "GARBLED <hex>".
#include "AirPacket.h"
#include "LineNoise.h"
#include "Transmitter.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QTimer>

#include <functional>
#include <optional>
#include <random>

// The line the UART drives: where its bytes go, and how its reader hears it just now.
struct LineEnd {
    std::function<void(const QByteArray& bytes)> write;
    // The speeds when the reader's line is not at the module's; none when it hears the module.
    std::function<std::optional<SpeedMismatch>()> mismatch;
};

class LineOutput : public QObject {
public:
    // The noise a mismatched reader gets is drawn from `seed`, the same for each run.
    LineOutput(LineEnd line, quint32 seed);

    // Bytes heard on the air where the module is tuned, to go out at its speed.
    void put(const QByteArray& bytes, const Tuning& tuning);
    // What has not reached the line yet never will.
    void clear();

private:
    struct Pending {
        QByteArray bytes;
        Transmitter::Clock::time_point whole;
    };

    void writeDue();
    void writeOut(const QByteArray& bytes);
    void waitForNext();

    LineEnd m_line;
    std::mt19937 m_noise;
    Transmitter m_uart;
    QList<Pending> m_pending;
    QTimer m_next;
};
