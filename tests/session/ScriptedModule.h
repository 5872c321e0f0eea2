#pragma once

#include "protocol/CommandFrame.h"
#include "protocol/HexCodec.h"
#include "session/ModuleJob.h"

#include <QList>
#include <QStringList>

#include <optional>

// A module on a line, played from a script on a fake clock: the frames a job sends are kept, the
// module's answers reach a real reply engine when their time comes, and the line can refuse a
// speed or go away. For what a pseudo-terminal cannot show on time: late answers, lost adapters.
class ScriptedModule final : public ModulePort {
public:
    enum class Confirmation { Prompt, Missing, Malformed };

    struct Script {
        Confirmation confirmation = Confirmation::Prompt;
        qint64 answerAfterMs = 20;
        qint64 confirmAfterMs = 20;
        QByteArray versionReply = QByteArray::fromHex("010005");
        bool keepsSettings = false;         // confirms a set, keeps its settings
        bool refusesSpeed = false;          // the port refuses another speed
        std::optional<int> failsSend;       // this send (from 1) fails: the adapter is gone
        std::optional<int> lostAfterSend;   // the adapter goes away after this send went out
        std::optional<int> pulledAfterSend; // the module leaves the jig after answering it
        // After answering the query that follows a set, the module leaves the jig and a fresh one
        // comes this much later, as an operator swaps them.
        std::optional<qint64> swapAfterSetMs;
        bool silent = false;
        // The adapter's TXD joined to its RXD: every frame comes straight back.
        bool echoes = false;
        // The length byte of its settings replies once it has been set (the checksum made to
        // fit), as a module that garbles it would send.
        std::optional<quint8> lengthAfterSet;
        quint8 power = 0; // the BCD power byte a fresh module holds
        // The module hears only a line at this speed (a module set to it); none: every speed.
        std::optional<qint32> hearsAt;
    };

    explicit ScriptedModule(QString port)
        : ScriptedModule(std::move(port), Script())
    {
    }
    ScriptedModule(QString port, Script script)
        : m_port(std::move(port))
        , m_script(script)
    {
        pressIn();
    }

    // What the job sent, as "5C 5A 5C": the command byte of each frame.
    QString commands() const { return m_commands.join(u' '); }
    const QList<qint32>& speeds() const { return m_speeds; }
    const QString& port() const { return m_port; }
    const CommandFrame& settings() const { return m_settings; }
    qint64 now() const { return m_now; }

    void takeOut() { m_in = false; }
    // A fresh module, with the factory's settings.
    void pressIn()
    {
        CommandFrame factory(FrameCommand::Query);
        factory.setField(FrameField::ModuleSpeed, 4);
        factory.setField(FrameField::Channel, 0x64);
        factory.setField(FrameField::Power, m_script.power);
        pressIn(factory);
    }
    // A module that carries these settings: one set before.
    void pressIn(CommandFrame settings)
    {
        m_in = true;
        m_settings = std::move(settings);
        m_settings.setField(FrameField::Command, codeOf(FrameCommand::Query));
        m_settings.seal();
    }

    std::optional<PortFault> send(Request request, QStringView frameText,
                                  qsizetype replyBytes) override
    {
        if (m_lost)
            return lostFault();
        const QByteArray frame = HexTextToBytes(withoutBlanks(frameText));
        m_commands.append(ByteToHex2(commandOf(frame)));
        const int count = int(m_commands.size());
        if (m_script.failsSend == count) {
            m_lost = true;
            return lostFault();
        }
        m_engine.requested(request, m_now, replyBytes);
        if (m_script.lostAfterSend == count)
            m_losing = true;
        if (m_script.echoes)
            later(frame, 0);
        answer(frame, count);
        return std::nullopt;
    }

    std::optional<PortFault> setSpeed(qint32 bitsPerSecond) override
    {
        if (m_script.refusesSpeed)
            return PortFault{PortFault::Reason::Failed, m_port,
                             QStringLiteral("the speed was refused")};
        m_speeds.append(bitsPerSecond);
        m_portSpeed = bitsPerSecond;
        return std::nullopt;
    }

    std::optional<PortFault> reopen(const PortSettings& settings) override
    {
        m_speeds.append(settings.speed);
        m_engine = ReplyEngine();
        m_due.clear();
        return std::nullopt;
    }

    // One tick of 100 ms for the job: the answers due are received, then the engine ticks; or the
    // adapter goes away.
    void tick(ModuleJob& job)
    {
        m_now += 100;
        if (m_losing && !m_lost) {
            m_lost = true;
            job.portLost(lostFault());
            return;
        }
        for (qsizetype i = 0; i < m_due.size();) {
            if (m_due.at(i).at <= m_now) {
                m_engine.received(m_due.at(i).bytes);
                m_due.removeAt(i);
            } else {
                ++i;
            }
        }
        job.tick(m_engine.tick(m_now), m_now);
        if (m_swapAt && m_now >= *m_swapAt) {
            m_swapAt.reset();
            pressIn();
        }
    }

    // Starts the job and ticks it until it ends or `limitMs` of fake time passed.
    void run(ModuleJob& job, qint64 limitMs = 20000)
    {
        job.start(m_now);
        const qint64 end = m_now + limitMs;
        while (!job.finished() && m_now < end)
            tick(job);
    }

private:
    struct Due {
        qint64 at;
        QByteArray bytes;
    };

    static quint8 commandOf(const QByteArray& frame)
    {
        return frame.size() > 1 ? quint8(frame.at(1)) : 0;
    }

    PortFault lostFault() const { return {PortFault::Reason::Lost, m_port}; }

    void later(const QByteArray& bytes, qint64 afterMs) { m_due.append({m_now + afterMs, bytes}); }

    void answer(const QByteArray& frame, int count)
    {
        if (!m_in || m_script.silent || (m_script.hearsAt && *m_script.hearsAt != m_portSpeed))
            return;
        const quint8 command = commandOf(frame);
        if (command == codeOf(FrameCommand::Query)) {
            later(settingsReply(), m_script.answerAfterMs);
            if (std::exchange(m_setAwaitingQuery, false) && m_script.swapAfterSetMs) {
                m_in = false;
                m_swapAt = m_now + *m_script.swapAfterSetMs;
            }
        } else if (command == codeOf(FrameCommand::Version)) {
            later(m_script.versionReply, m_script.answerAfterMs);
        } else if (command == codeOf(FrameCommand::Set)) {
            confirm(frame);
        }
        if (m_script.pulledAfterSend == count)
            m_in = false;
    }

    QByteArray settingsReply() const
    {
        CommandFrame reply = m_settings;
        if (m_script.lengthAfterSet && m_set) {
            reply.setField(FrameField::Length, *m_script.lengthAfterSet);
            reply.seal();
        }
        return reply.bytes();
    }

    void confirm(const QByteArray& setFrame)
    {
        CommandFrame confirmation = *CommandFrame::fromBytes(setFrame);
        if (!m_script.keepsSettings) {
            m_settings = confirmation;
            m_settings.setField(FrameField::Command, codeOf(FrameCommand::Query));
            m_settings.seal();
        }
        m_setAwaitingQuery = true;
        m_set = true;
        confirmation.setField(FrameField::Command, codeOf(FrameCommand::Confirmation));
        confirmation.seal();
        QByteArray bytes = confirmation.bytes();
        switch (m_script.confirmation) {
        case Confirmation::Prompt:
            later(bytes, m_script.confirmAfterMs);
            break;
        case Confirmation::Malformed:
            bytes[kFrameBytes - 1] = char(bytes.at(kFrameBytes - 1) + 1);
            later(bytes, m_script.confirmAfterMs);
            break;
        case Confirmation::Missing:
            break;
        }
    }

    QString m_port;
    Script m_script;
    ReplyEngine m_engine;
    qint64 m_now = 1000;
    QList<Due> m_due;
    QStringList m_commands;
    QList<qint32> m_speeds;
    CommandFrame m_settings;
    qint32 m_portSpeed = 9600;
    bool m_in = true;
    bool m_setAwaitingQuery = false;
    bool m_set = false;
    std::optional<qint64> m_swapAt;
    bool m_losing = false;
    bool m_lost = false;
};
