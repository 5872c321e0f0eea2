#pragma once

#include <QByteArray>
#include <QJsonDocument>
#include <QProcess>
#include <QString>
#include <QStringList>

// A program of the project run to its end, as a shell would run it, and what it said.
struct ProgramRun {
    int exitCode = -1; // -1: it crashed, or was still running and was killed
    QString out;
    QString err;

    QJsonDocument json() const { return QJsonDocument::fromJson(out.toUtf8()); }
};

// Waits for the program to end, at most `limitMs`; one still running then is killed, and says so.
inline ProgramRun finishedRun(QProcess& process, int limitMs = 60000)
{
    if (!process.waitForFinished(limitMs)) {
        process.kill();
        process.waitForFinished();
        return {-1, QString::fromUtf8(process.readAllStandardOutput()),
                QStringLiteral("still running after %1 ms: ").arg(limitMs) +
                    QString::fromUtf8(process.readAllStandardError())};
    }
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

// The module IDs of the set frames a module received, in order. A set frame is the only one that
// begins AA 5A in a batch; no other frame a batch sends holds those bytes.
inline QStringList setFrameIds(const QByteArray& received)
{
    static const QByteArray head = QByteArray::fromHex("AA5A");
    QStringList ids;
    for (qsizetype at = received.indexOf(head); at >= 0 && at + 4 <= received.size();
         at = received.indexOf(head, at + 2))
        ids.append(QString::fromLatin1(received.mid(at + 2, 2).toHex().toUpper()));
    return ids;
}
