#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

// What a settings reply shows in the five read-back labels.
struct SettingsReadBack {
    QString moduleId; // "模块ID:" ...
    QString netId;    // "组网ID:" ...
    QString power;    // "RF Power:" ...
    QString baud;     // "波特率:" ...
    QString channel;  // "RF信道:" ...
};

// Reads module ID, network ID, power, baud and channel from a settings reply (spaced or not).
// Never fails: values out of the tables read "(返回参数错误)", missing characters give shorter
// texts.
// The power is named from NV_80A's table whatever the module type.
SettingsReadBack decodeSettingsReply(QStringView reply);

// The settings a frame carries, each field as the hex digits that stand for it in the frame.
struct SettingsFields {
    QString moduleId; // bytes 3 and 4
    QString netId;    // bytes 5 and 6
    QString power;    // byte 8, a BCD list index
    QString baud;     // byte 10, a BCD list index
    QString channel;  // byte 12
    QString user;     // bytes 14 and 15

    friend bool operator==(const SettingsFields&, const SettingsFields&) = default;
};

// From a frame text, spaced or not; fields past its end are short or empty.
SettingsFields settingsFieldsOf(QStringView frameText);

// Why `frame` is not a whole frame with command `command`: its length, header or checksum. Nothing
// when it is one.
std::optional<QString> frameProblem(QByteArrayView frame, quint8 command);

inline constexpr int kVersionReplyBytes = 3;

// The firmware version of a three-byte version reply: 01 00 05 gives "1.05". Throws AppError
// when a byte is not two decimal digits, as a settings reply in its place would be.
QString decodeVersionReply(QStringView reply);
