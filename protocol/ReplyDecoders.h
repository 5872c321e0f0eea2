#pragma once

#include "common/Phrase.h"
#include "protocol/CommandFrame.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

class ModuleType;

// What a settings reply shows in the five read-back labels, in the operator's language.
struct SettingsReadBack {
    QString moduleId; // "模块ID:" ...
    QString netId;    // "组网ID:" ...
    QString power;    // "RF Power:" ...
    QString baud;     // "波特率:" ...
    QString channel;  // "RF信道:" ...
};

// Reads module ID, network ID, power, baud and channel from a settings reply (spaced or not), the
// power named from the type's own table. Never fails: values out of the tables read
// "(返回参数错误)", missing characters give shorter texts.
SettingsReadBack decodeSettingsReply(QStringView reply, const ModuleType& type);

// A field of a frame text, spaced or not, as its hex digits; short or empty where the text ends
// early, as a reply that is not a whole frame may.
QString fieldDigitsOf(QStringView frameText, FrameField field);
// Whether a frame text carries these network and module IDs (hex digits, any case).
bool carriesIds(QStringView frameText, QStringView networkId, QStringView moduleId);

// Why a reply (hex text) is not a whole settings frame (18 bytes, header AA, command 5C, 00 where
// the frame always has 00, length byte 12, its checksum), or nothing when it is one; worded as
// frameProblem words it.
std::optional<QString> settingsReplyProblem(QStringView reply, Wording wording = Wording::Shown);
std::optional<Phrase> settingsReplyProblemPhrase(QStringView reply);
// Of a settings frame (header and command right): why its fixed bytes are wrong (a 00, the length
// byte, the checksum).
std::optional<Phrase> settingsFrameDamagePhrase(const CommandFrame& frame);

// An answer that is byte for byte the frame just sent comes, as a rule, from an adapter whose TXD
// is joined to its RXD, not from a module. Why it is taken for one, or nothing for another answer.
// An echoed query reads as a whole settings reply: the words name the settings a module would
// need to answer the same, so that an operator who has such a module knows.
std::optional<Phrase> echoPhrase(QStringView reply, QStringView sentFrame);
// The frame of a whole settings reply; nothing for any other reply.
std::optional<CommandFrame> settingsFrameOf(QStringView reply);

// The name of a settings field, as the read-back labels name it ("模块ID", "RF信道").
QString settingsFieldName(FrameField field, Wording wording);
Phrase settingsFieldNamePhrase(FrameField field);

// The settings fields in which `read` differs from `expected`, each as "<name> 读回<digits>，应为
// <digits>", joined with "；". Recorded, as a batch's report keeps it, unless it is for a screen.
QString settingsDifferences(const CommandFrame& read, const CommandFrame& expected,
                            Wording wording = Wording::Recorded);
Phrase settingsDifferencesPhrase(const CommandFrame& read, const CommandFrame& expected);

// The firmware version of a three-byte version reply: 01 00 05 gives "1.05". Throws AppError
// when a byte is not two decimal digits, as a settings reply in its place would be.
QString decodeVersionReply(QStringView reply);
