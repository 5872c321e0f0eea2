#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

// Every file the program reads or writes is in the GBK code page.
QByteArray toGbk(QStringView text);
QString fromGbk(QByteArrayView bytes);

// The lines in GBK, each one followed by CR LF, the last one too.
QByteArray gbkLines(const QStringList& lines);
