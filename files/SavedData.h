#pragma once

#include <QString>
#include <QStringList>

inline constexpr QStringView kSavedDataFileName = u"DataSave.txt";

// The lines of a view's whole text; an empty view has none.
QStringList linesOfText(const QString& text);

// Writes the view's text to `path`, replacing any earlier file. Throws AppError
// "Cannot create file <path>" when it cannot.
void saveViewText(const QString& path, const QString& text);
