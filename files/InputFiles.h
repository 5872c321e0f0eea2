#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <optional>

// What profiles, plans, reports and the settings file share of reading an operator's file.

// The most a file of each kind may hold: far more than a real one ever does, little enough to
// hold in memory at once. A plan's is the plan's own (production/Plan.h).
inline constexpr qint64 kLargestSettingsBytes = 1024 * 1024;    // the settings file, a profile
inline constexpr qint64 kLargestReportBytes = 64 * 1024 * 1024; // a batch report

// A decimal integer as an operator writes it. Digits past the int range are clamped, so such a
// value is out of every list's range rather than "not a number".
std::optional<int> decimalInteger(QStringView text);

// What reading a file gave: its bytes, or why there are none.
struct InputRead {
    enum class Refusal { None, System, Device, TooLarge };

    QByteArray bytes;
    Refusal refusal = Refusal::None;
    int error = 0;    // System: the system's error number
    qint64 limit = 0; // TooLarge: the most the file may hold

    bool ok() const { return refusal == Refusal::None; }
    bool missing() const;
};

// The whole file at `path`, at most `limit` bytes of it: a regular file, or a pipe read to its
// end, its writer waited for until a stop signal comes (StopRequested). A device (a terminal,
// /dev/zero, a disk) is refused unopened: what it gives is no operator's file, and may never end.
InputRead readInput(const QString& path, qint64 limit);

// Why the file could not be read, in words: the system's, or what was refused.
QString inputRefusalReason(const InputRead& read);

// The same, a failure thrown as a File WorkflowError "<path>: 无法读取：<reason>", whether the
// system refused it or it is a device or a file too large.
QByteArray readInputOrThrow(const QString& path, qint64 limit);

// That refusal for a file found too large while read another way.
[[noreturn]] void throwInputTooLarge(const QString& path, qint64 limit);
