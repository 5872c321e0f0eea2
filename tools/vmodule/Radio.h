#pragma once

// The module's radio in normal (transparent) mode: what its line brings goes on the air in
// packets, at the module's speed, and what it hears where it is tuned comes out on its line (see
// LineOutput.h). Prints "DROP <hex>" for each packet the poor link lost.
#include "Air.h"
#include "AirPacket.h"
#include "LineOutput.h"
#include "Transmitter.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <random>

// How well the module hears: the share of packets lost, drawn from a seed so that a run can be
// repeated, and how late the rest reach the line.
struct Reception {
    double lossPercent = 0;
    quint32 seed = 1;
    int delayMs = 0;
    // A radio slower than its line: packets queue in the module when the line brings more than
    // the air carries. 0: the air runs at the module's speed.
    int airBitsPerSecond = 0;
};

class Radio : public QObject {
public:
    // Where the module is tuned just now; none while it neither sends nor hears.
    using TuningNow = std::function<std::optional<Tuning>()>;

    // Without an air, what the line brings goes nowhere and nothing is heard.
    Radio(std::unique_ptr<Air> air, Reception reception, TuningNow tuning, LineEnd line);

    // Bytes the line brought, while the module is tuned.
    void gather(QByteArrayView bytes);
    // Forgets all that is under way, as a module that leaves the jig or changes mode does: the
    // packet being gathered, those waiting for or on the air, those heard but not yet on the line.
    void reset();

private:
    void transmitGathered();
    void transmit(QByteArray bytes);
    std::chrono::microseconds airTime(const Tuning& tuning, qsizetype characters) const;
    void hear(const QByteArray& datagram);

    std::unique_ptr<Air> m_air;
    Reception m_reception;
    TuningNow m_tuning;
    LineOutput m_line;
    std::mt19937 m_random;
    std::bernoulli_distribution m_loses;
    QByteArray m_gathered;
    QTimer m_quiet;
    Transmitter m_transmitter;
    // Timers started before a reset find another round when they fire, and do nothing.
    quint64 m_round = 0;
};
