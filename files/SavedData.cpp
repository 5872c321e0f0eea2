/*
 * Writes a view's text as lines, either alone or after older lines spilled to disk.
 */
#include "files/SavedData.h"

#include "common/GbkText.h"
#include "files/FileWriter.h"
#include "files/SpillFile.h"

QStringList linesOfText(const QString& text)
{
    // split() would make one empty line of empty text.
    if (text.isEmpty())
        return {};
    return text.split(u'\n');
}

void saveViewText(const QString& path, const QString& text)
{
    writeTextFileOrThrow(path, linesOfText(text));
}

void saveViewText(const QString& path, const SpillFile& older, const QString& text)
{
    FileWriter writer(path);
    // commit() runs only after both parts were appended.
    if (!older.forEachChunk([&writer](QByteArrayView chunk) { return writer.append(chunk); }) ||
        !writer.append(gbkLines(linesOfText(text))) || !writer.commit())
        throwCannotCreate(path, writer.error());
}
