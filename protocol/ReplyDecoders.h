#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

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

// The firmware version of a three-byte version reply: 01 00 05 gives "1.05". Throws AppError
// when a byte is not two decimal digits, as a settings reply in its place would be.
QString decodeVersionReply(QStringView reply);
