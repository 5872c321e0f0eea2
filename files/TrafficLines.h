#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTime>

// The time of day as lines carry it: "hh:mm:ss", 24 hours.
QString timeOfDay(QTime time);

// The kinds of line in the traffic view.
QString sendLine(QTime time, QStringView frameText);      // "09:05:07 Send:AA 5D ..."
QString receiveLine(QTime time, QStringView spacedReply); // "09:05:07█Rec:01 02 03 "
QString ringLine();                                       // "Ring"
// "Error:" and the regional short date and long time; at exactly midnight the date alone.
QString errorLine(const QDateTime& when, const QLocale& locale = QLocale::system());
QString sumLine(qint64 sum);          // "总和382"
QString remainderLine(int remainder); // "余数126"
QString checksumLine(int remainder);  // "校验码:7E"
