#pragma once

#include <QString>
#include <QStringList>

class SpillFile;

inline constexpr QStringView kSavedDataFileName = u"DataSave.txt";

// The lines of a view's whole text; an empty view has none.
QStringList linesOfText(const QString& text);

// Writes the view's text to `path`, replacing any earlier file. Throws AppError
// "Cannot create file <path>" when it cannot.
void saveViewText(const QString& path, const QString& text);
// The same, the lines that have left the view first: `older` holds them as the file does (GBK,
// each line followed by CR LF).
void saveViewText(const QString& path, const SpillFile& older, const QString& text);
