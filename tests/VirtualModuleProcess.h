#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include <algorithm>
#include <memory>

// The virtual module, started as the separate program it is, serving a fresh pseudo-terminal.
class VirtualModuleProcess {
public:
    explicit VirtualModuleProcess(const QStringList& arguments = {})
        : VirtualModuleProcess(arguments, QProcessEnvironment::systemEnvironment())
    {
    }

    // With an environment of its own, such as the runtime folder its air lies in.
    VirtualModuleProcess(const QStringList& arguments, const QProcessEnvironment& environment)
    {
        m_process.setProcessEnvironment(environment);
        m_process.setProgram(QStringLiteral(QUILMAR_VMODULE));
        m_process.setArguments(arguments);
        m_process.start();
        if (m_process.waitForReadyRead(5000))
            m_device = QString::fromLocal8Bit(m_process.readLine()).trimmed();
    }

    ~VirtualModuleProcess() { stop(); }

    // Closing its input ends it, as a test ending would.
    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(2000))
            m_process.kill();
        m_process.waitForFinished(2000);
    }

    // The adapter pulled out: the line goes away at once.
    void vanish()
    {
        m_process.kill();
        m_process.waitForFinished(2000);
    }

    bool exitedCleanly()
    {
        return m_process.state() == QProcess::NotRunning &&
               m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
    }

    const QString& device() const { return m_device; }

    // Every byte the module has received so far.
    QByteArray received()
    {
        QByteArray bytes;
        for (const QByteArray& line : outputLines())
            if (line.startsWith("RX "))
                bytes += QByteArray::fromHex(line.mid(3));
        return bytes;
    }

    // How many bytes it heard as noise: sent at another speed than its own.
    int noise()
    {
        int count = 0;
        for (const QByteArray& line : outputLines())
            if (line.startsWith("NOISE "))
                count += line.mid(6).toInt();
        return count;
    }

    // Sends a command ("out", "in") to its input and waits until it printed that it took effect.
    bool command(const QByteArray& name)
    {
        const QByteArray done = name.toUpper();
        const int before = printed(done);
        m_process.write(name + '\n');
        return waitForPrinted(done, before + 1);
    }

    // How many times it printed this whole line, such as "OUT" or "IN".
    int printed(QByteArrayView line)
    {
        QList<QByteArray> lines = outputLines();
        lines.removeLast(); // not yet a whole line
        return int(std::count(lines.cbegin(), lines.cend(), line.toByteArray()));
    }

    // Waits until it printed `line` for the `times`-th time, for at most 10 s.
    bool waitForPrinted(QByteArrayView line, int times)
    {
        const QDeadlineTimer deadline(10000);
        while (printed(line) < times)
            if (!m_process.waitForReadyRead(int(deadline.remainingTime())))
                return printed(line) >= times;
        return true;
    }

    // The bytes of each whole line it printed that begins with this word, such as "AIR" for a
    // packet it put on its line or "DROP" for one it lost.
    QList<QByteArray> printedBytes(QByteArrayView word)
    {
        const QByteArray start = word.toByteArray() + ' ';
        QList<QByteArray> lines = outputLines();
        lines.removeLast(); // not yet a whole line
        QList<QByteArray> packets;
        for (const QByteArray& line : lines)
            if (line.startsWith(start))
                packets.append(QByteArray::fromHex(line.sliced(start.size())));
        return packets;
    }

private:
    QList<QByteArray> outputLines()
    {
        m_output += m_process.readAllStandardOutput();
        return m_output.split('\n');
    }

    QProcess m_process;
    QString m_device;
    QByteArray m_output;
};
