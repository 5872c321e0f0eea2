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

// A batch report's rows, without its header, as lists of cells (no cell in these tests holds a
// comma).
inline QList<QStringList> reportRows(const QString& path)
{
    QList<QStringList> rows;
    const QList<QByteArray> lines = contentOf(path).split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i)
        if (!lines.at(i).trimmed().isEmpty())
            rows.append(QString::fromUtf8(lines.at(i).trimmed()).split(u','));
    return rows;
}
