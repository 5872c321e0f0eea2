#pragma once

#include <QString>
#include <QStringView>

// The text with every control character written as an escape ("\x01", "\n", "\u202E"), so that
// a message quoting a file or an argument cannot move the cursor, clear the screen, break a line or
// turn the text around.
QString printable(QStringView text);
