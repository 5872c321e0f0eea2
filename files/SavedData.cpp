#include "files/SavedData.h"

#include "files/FileWriter.h"

QStringList linesOfText(const QString& text)
{
    if (text.isEmpty())
        return {};
    return text.split(u'\n');
}

void saveViewText(const QString& path, const QString& text)
{
    writeTextFileOrThrow(path, linesOfText(text));
}
