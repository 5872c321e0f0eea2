#pragma once

// What modules in normal (transparent) mode say to each other over the air, and where each of
// them is tuned: a module hears a packet only when it is tuned exactly where the packet was sent.
#include "VirtualModule.h"

#include <QByteArray>
#include <QByteArrayView>

#include <chrono>
#include <optional>

struct Tuning {
    quint8 channel = 0;
    quint16 networkId = 0;
    quint8 speedIndex = 0; // BCD, as in the settings

    bool operator==(const Tuning&) const = default;

    static Tuning of(const StoredSettings& settings);
    int bitsPerSecond() const;
    // How long this many characters of 10 bits keep the transmitter busy.
    std::chrono::microseconds airTime(qsizetype characters) const;
    // How long the line must stay quiet before what it brought goes on the air as one packet.
    std::chrono::microseconds quietGap() const;
};

struct AirPacket {
    Tuning tuning;
    QByteArray bytes;

    // Channel, network ID (high byte first), speed index, then the bytes.
    QByteArray datagram() const;
    // None for a datagram that carries no bytes.
    static std::optional<AirPacket> fromDatagram(QByteArrayView datagram);
};
