#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QStringList>
#include <QTest>

// Files as tests write and read them whole.
inline void writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(content), content.size());
}

// Empty when the file cannot be read.
inline QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A batch report's lines, without its header, as lists of cells (no cell in these tests holds a
// comma): every line, the intents before each set frame too.
inline QList<QStringList> reportLines(const QString& path)
{
    QList<QStringList> rows;
    const QList<QByteArray> lines = contentOf(path).split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i)
        if (!lines.at(i).trimmed().isEmpty())
            rows.append(QString::fromUtf8(lines.at(i).trimmed()).split(u','));
    return rows;
}

// The lines of the modules' results: the intents left out.
inline QList<QStringList> reportRows(const QString& path)
{
    QList<QStringList> rows = reportLines(path);
    rows.removeIf(
        [](const QStringList& cells) { return cells.value(6) == QStringLiteral("sending"); });
    return rows;
}
