#pragma once

#include "protocol/CommandFrame.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

// What the setup group holds when "生成命令字" is pressed.
struct ParameterFields {
    bool keepAfterPowerOff = true;
    QString nodeId;
    QString netId;
    int powerIndex = 0;
    int baudIndex = 4;
    QString channel;
    QString userData;

    friend bool operator==(const ParameterFields&, const ParameterFields&) = default;
};

// The 18 frame fields, one per byte, the checksum last. Short texts give short fields; the checksum
// sums HexToInt of the fields (a bad field adds -1).
QStringList composeFrameFields(const ParameterFields& fields);

// The set frame of values the checks passed (parameterErrors() is empty), as the typed frame:
// byte for byte what composeFrameFields makes of them. Jobs send this; the window shows its own
// composition, which keeps what the operator typed however it reads.
CommandFrame setFrameOf(const ParameterFields& fields);
// What a frame's settings fields carry, as the setup group holds them, kept after power-off:
// setFrameOf undone. A power or speed byte that is no BCD index reads -1, past every list, so
// that the checks name it.
ParameterFields valuesOf(const CommandFrame& frame);

// The fields joined with one blank between neighbours.
QString frameTextOf(const QStringList& frameFields);

// The checksum tool's working on a frame text.
struct ChecksumWork {
    qint64 sum = 0; // a pasted text may be millions of pairs long
    int remainder = 0;
};

// How many digit pairs the tool adds for a text of `length` digits: length/2 - 1 rounded half to
// even, never below 0.
qsizetype checksumPairCount(qsizetype length);

ChecksumWork checksumWork(QStringView frameText);

// The text with its last two characters replaced by the checksum, for a text of the standard
// frame length (53 characters) only.
std::optional<QString> withChecksumReplaced(const QString& frameText, int remainder);
