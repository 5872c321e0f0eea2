#pragma once

// What a reader makes of a module's UART when its own line runs at another speed: no byte of it,
// only noise.
#include <QByteArray>
#include <QByteArrayView>

#include <random>

struct SpeedMismatch {
    int readerBitsPerSecond = 0;
    int moduleBitsPerSecond = 0;
};

// The bytes a reader at the mismatched speed gets for `bytes`: as many as its UART frames in the
// time they take (fewer at a slower speed, more at a faster one, at least one), none of them what
// was sent in its place, drawn from `random`.
QByteArray lineNoise(QByteArrayView bytes, SpeedMismatch speeds, std::mt19937& random);
