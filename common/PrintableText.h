#pragma once

#include <QString>
#include <QStringView>

// The text with every control character written as an escape ("\x01", "\n"), so that a message
// quoting a file or an argument cannot move the cursor, clear the screen or break a line.
QString printable(QStringView text);
