#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

// The program's 8-bit code page, GBK: every file it reads or writes, and every text it turns into
// bytes (a character outside ASCII is two bytes).
QByteArray toGbk(QStringView text);
QString fromGbk(QByteArrayView bytes);

// The lines in GBK, each one followed by CR LF, the last one too.
QByteArray gbkLines(const QStringList& lines);
