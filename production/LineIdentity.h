#pragma once

#include <QString>

#include <optional>

// The name a production line goes by in the records when none is given: the machine's.
QString defaultProductionLine();

// Why a line name cannot be kept in the records: it must be printable, without line breaks, and at
// most 64 characters, as a report, a listing and a terminal show it. Nothing when it can.
std::optional<QString> lineNameProblem(const QString& name);
inline constexpr int kLongestLineName = 64;

// Who runs the program, as the records keep it: the login name.
QString operatorName();
