#pragma once

#include <QString>
#include <QStringView>

// How many columns a text takes on a terminal: East Asian wide and full-width characters two,
// combining marks none, the others one.
int displayWidth(QStringView text);

// The text with blanks after it up to `columns` columns; a wider text as it stands.
QString padded(const QString& text, int columns);
// The text cut to at most `columns` columns, so that a terminal does not wrap it.
QString fitted(const QString& text, int columns);
