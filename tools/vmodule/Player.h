#pragma once

// Plays the module on an open line: hears at its speed, answers as its behaviour says in setup
// mode, passes what its line brings over the air and back in normal mode, and leaves the jig and
// comes back when told. Prints "RX <hex>" for what reaches the jig, "NOISE <count>" for bytes at
// another speed than the module's, and "OUT", "IN", "NORMAL" or "SETUP" once a module left or
// came or its mode changed.
#include "Air.h"
#include "LineNoise.h"
#include "Output.h"
#include "Radio.h"
#include "SerialLine.h"
#include "VirtualModule.h"

#include <QElapsedTimer>
#include <QObject>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <random>
#include <unistd.h>
#include <utility>

struct Behaviour {
    bool silent = false;
    // The adapter's TXD joined to its RXD, no module answering: what the line brings goes straight
    // back.
    bool echo = false;
    int delayMs = 0;
    bool garbage = false;
    int splitPauseMs = 0;
    // Each answer a byte at a time, a pause drawn between these (ms) before each byte after the
    // first, as a slow module's UART; answers queue behind each other. None: at once.
    std::optional<std::pair<int, int>> tricklePauseMs;
    int streamBytesPerSecond = 0;
    // After each verified set the module leaves the jig for this long; none: it stays.
    std::optional<int> swapAfterSetMs;
    // After confirming its first set the module is pulled out at once, before anything else is
    // asked: the set may have been taken, and nobody checked.
    bool pulledAfterSet = false;
    // "RX" lines begin with the time they were received, in microseconds since the epoch, for
    // benchmarks that time a module from the outside.
    bool stampReceived = false;
    // Normal mode from the start, as with the SET pin high; setup mode otherwise.
    bool transparent = false;
    double lossPercent = 0;
    quint32 lossSeed = 1;
    int airBitsPerSecond = 0; // 0: the air runs at the module's speed
};

class Player : public QObject {
public:
    // In place of a line: the module's TXD wired to its RXD, so what it sends comes straight back.
    static constexpr int kLooped = -1;

    // Without an air, what the line brings in normal mode goes nowhere.
    Player(int fd, Behaviour behaviour, ModuleTraits traits, std::unique_ptr<Air> air = {})
        : m_fd(fd)
        , m_behaviour(behaviour)
        , m_module(std::move(traits))
        , m_hearingSpeed(m_module.speed())
        , m_transparent(behaviour.transparent || fd == kLooped)
        , m_radio(std::move(air),
                  {.lossPercent = behaviour.lossPercent,
                   .seed = behaviour.lossSeed,
                   .delayMs = behaviour.delayMs,
                   .airBitsPerSecond = behaviour.airBitsPerSecond},
                  [this] { return tuning(); },
                  {.write = [this](const QByteArray& bytes) { send(bytes); },
                   .mismatch = [this] { return speedMismatch(); }})
    {
        if (fd != kLooped) {
            m_reader.emplace(fd, QSocketNotifier::Read);
            connect(&*m_reader, &QSocketNotifier::activated, this, &Player::onReadable);
        }
        m_silence.start();
        connect(&m_partialCheck, &QTimer::timeout, this, [this] {
            if (m_module.hasPartialFrame() && m_silence.elapsed() > kSilenceDropsPartialMs)
                m_module.dropPartialFrame();
        });
        m_partialCheck.start(50);
        m_trickle.setSingleShot(true);
        connect(&m_trickle, &QTimer::timeout, this, &Player::trickleNext);
        m_swapBack.setSingleShot(true);
        connect(&m_swapBack, &QTimer::timeout, this, &Player::pressIn);
        if (m_behaviour.streamBytesPerSecond > 0) {
            connect(&m_stream, &QTimer::timeout, this, &Player::streamSome);
            m_stream.setTimerType(Qt::PreciseTimer);
            m_stream.start(10);
            m_streamClock.start();
        }
    }

    void takeOut()
    {
        m_swapBack.stop();
        m_module.takeOut();
        forgetAnswersInFlight();
        m_radio.reset();
        announce("OUT");
    }

    void pressIn()
    {
        m_swapBack.stop();
        m_module.pressIn();
        forgetAnswersInFlight();
        m_radio.reset();
        settleSpeed();
        announce("IN");
    }

    // The module taken out is put back as it left, whatever it was set to.
    void putBack()
    {
        m_swapBack.stop();
        m_module.putBack();
        forgetAnswersInFlight();
        settleSpeed();
        announce("BACK");
    }

    // The SET pin high: the module passes its line over the air.
    void enterNormal()
    {
        changeMode(true);
        announce("NORMAL");
    }

    // The SET pin low: the module answers frames. Not on a looped line, where it would answer its
    // own answers without end (a settings reply reads as a query).
    bool enterSetup()
    {
        if (m_fd == kLooped)
            return false;
        changeMode(false);
        announce("SETUP");
        return true;
    }

private:
    // An answer going out a byte at a time.
    struct Trickling {
        QByteArray bytes;
        bool endsVerification = false;
        qsizetype sent = 0;
    };

    static constexpr int kSilenceDropsPartialMs = 200;
    static inline const QByteArray kGarbage = QByteArray::fromHex("13FF00A5375A");

    static void announce(const char* line) { printLine(line); }

    void onReadable()
    {
        char buffer[4096];
        const ssize_t count = ::read(m_fd, buffer, sizeof buffer);
        if (count <= 0) {
            if (count < 0 && errno == EIO) // nobody has the line open just now
                QThread::msleep(20);
            return;
        }
        receive(QByteArray(buffer, count));
    }

    // What the line brings the module.
    void receive(const QByteArray& bytes)
    {
        m_silence.restart();
        // An empty jig has no UART to misread the bits: what reaches it is shown as it is.
        if (m_module.isIn() && m_fd != kLooped && !lineAtSpeed(m_fd, m_hearingSpeed)) {
            std::printf("NOISE %lld\n", static_cast<long long>(bytes.size()));
            std::fflush(stdout);
            m_module.dropPartialFrame();
            // In normal mode the module passes on whatever its UART made of the bits.
            if (m_transparent && !m_behaviour.echo)
                m_radio.gather(misheard(bytes));
            return;
        }
        if (m_behaviour.stampReceived)
            std::printf("%lld ", static_cast<long long>(
                                     std::chrono::duration_cast<std::chrono::microseconds>(
                                         std::chrono::system_clock::now().time_since_epoch())
                                         .count()));
        printBytes("RX", bytes);
        if (m_behaviour.echo)
            send(bytes);
        else if (!m_transparent)
            answer(bytes);
        else if (m_module.isIn())
            m_radio.gather(bytes);
    }

    void answer(const QByteArray& bytes)
    {
        const int verifiedBefore = m_module.verifiedSets();
        const QList<QByteArray> answers = m_module.receive(bytes);
        if (!m_behaviour.silent) {
            const bool verified = m_module.verifiedSets() > verifiedBefore;
            for (qsizetype i = 0; i < answers.size(); ++i)
                answerLater(answers.at(i), verified && i == answers.size() - 1);
        }
        settleSpeed();
    }

    void answerLater(const QByteArray& answer, bool endsVerification)
    {
        ++m_answersInFlight;
        QTimer::singleShot(m_behaviour.delayMs, this,
                           [this, bytes = m_behaviour.garbage ? kGarbage : answer, endsVerification,
                            module = m_moduleNumber] {
                               if (module == m_moduleNumber)
                                   startAnswer(bytes, endsVerification);
                           });
    }

    void startAnswer(const QByteArray& bytes, bool endsVerification)
    {
        if (m_behaviour.tricklePauseMs) {
            m_trickling.append({bytes, endsVerification});
            if (!m_trickle.isActive())
                trickleNext();
            return;
        }
        if (m_behaviour.splitPauseMs <= 0) {
            finishAnswer(bytes, endsVerification);
            return;
        }
        const qsizetype half = bytes.size() / 2;
        send(bytes.left(half));
        QTimer::singleShot(
            m_behaviour.splitPauseMs, this,
            [this, rest = bytes.mid(half), endsVerification, module = m_moduleNumber] {
                if (module == m_moduleNumber)
                    finishAnswer(rest, endsVerification);
            });
    }

    void finishAnswer(const QByteArray& bytes, bool endsVerification)
    {
        send(bytes);
        answered(bytes, endsVerification);
    }

    // One byte of the answers queued, then a pause before the next.
    void trickleNext()
    {
        if (m_trickling.isEmpty())
            return;
        Trickling& head = m_trickling.first();
        const QByteArray byte = head.bytes.mid(head.sent++, 1);
        const std::optional<Trickling> done =
            head.sent < head.bytes.size() ? std::nullopt : std::optional(m_trickling.takeFirst());
        send(byte);
        if (done)
            answered(done->bytes, done->endsVerification);
        if (m_trickling.isEmpty())
            return;
        std::uniform_int_distribution<int> pause(m_behaviour.tricklePauseMs->first,
                                                 m_behaviour.tricklePauseMs->second);
        m_trickle.start(pause(m_trickleRandom));
    }

    // What follows an answer once its last byte is out.
    void answered(const QByteArray& bytes, bool endsVerification)
    {
        --m_answersInFlight;
        settleSpeed();
        if (endsVerification && m_behaviour.swapAfterSetMs) {
            takeOut();
            m_swapBack.start(*m_behaviour.swapAfterSetMs);
        }
        if (m_behaviour.pulledAfterSet && bytes.size() > 1 && quint8(bytes.at(1)) == 0x5B) {
            m_behaviour.pulledAfterSet = false;
            takeOut();
        }
    }

    // A module answers a set at the speed it heard it, and only then takes the new one.
    void settleSpeed()
    {
        if (m_answersInFlight == 0)
            m_hearingSpeed = m_module.speed();
    }

    // What the module that left was about to say is never said.
    void forgetAnswersInFlight()
    {
        ++m_moduleNumber;
        m_answersInFlight = 0;
        m_trickling.clear();
        m_trickle.stop();
    }

    void changeMode(bool transparent)
    {
        m_transparent = transparent;
        m_module.dropPartialFrame();
        m_radio.reset();
    }

    // Where the module listens on the air: only in normal mode, and only while it is in the jig.
    std::optional<Tuning> tuning() const
    {
        if (!m_transparent || !m_module.isIn())
            return std::nullopt;
        return Tuning::of(m_module.settings());
    }

    // A real module's UART sends at the speed it hears at: a reader whose line runs at another
    // speed gets noise (its speed unknown here: as many bytes of noise as were sent).
    std::optional<SpeedMismatch> speedMismatch() const
    {
        if (m_fd == kLooped || lineAtSpeed(m_fd, m_hearingSpeed))
            return std::nullopt;
        return SpeedMismatch{.readerBitsPerSecond = lineSpeed(m_fd).value_or(*m_hearingSpeed),
                             .moduleBitsPerSecond = *m_hearingSpeed};
    }

    // What the module's UART, at its own speed, frames of bytes sent at the line's.
    QByteArray misheard(const QByteArray& bytes)
    {
        const SpeedMismatch speeds{.readerBitsPerSecond = *m_hearingSpeed,
                                   .moduleBitsPerSecond =
                                       lineSpeed(m_fd).value_or(*m_hearingSpeed)};
        return lineNoise(bytes, speeds, m_misheardRandom);
    }

    void send(const QByteArray& bytes)
    {
        if (m_fd == kLooped) {
            receive(bytes);
            return;
        }
        qsizetype sent = 0;
        while (sent < bytes.size()) {
            const ssize_t count = ::write(m_fd, bytes.constData() + sent, bytes.size() - sent);
            if (count <= 0)
                return;
            sent += count;
        }
    }

    void streamSome()
    {
        const qint64 due = m_streamClock.elapsed() * m_behaviour.streamBytesPerSecond / 1000;
        if (!m_module.isIn()) {
            m_streamed = due;
            return;
        }
        QByteArray bytes;
        for (; m_streamed < due; ++m_streamed)
            bytes.append(static_cast<char>(m_streamed & 0xFF));
        send(bytes);
    }

    int m_fd;
    Behaviour m_behaviour;
    VirtualModule m_module;
    std::optional<int> m_hearingSpeed;
    int m_answersInFlight = 0;
    quint64 m_moduleNumber = 0;
    bool m_transparent;
    Radio m_radio;
    std::optional<QSocketNotifier> m_reader;
    QElapsedTimer m_silence;
    QTimer m_partialCheck;
    QTimer m_swapBack;
    QTimer m_stream;
    QList<Trickling> m_trickling;
    QTimer m_trickle;
    std::mt19937 m_trickleRandom{m_behaviour.lossSeed};
    std::mt19937 m_misheardRandom{m_behaviour.lossSeed + 1};
    QElapsedTimer m_streamClock;
    qint64 m_streamed = 0;
};
