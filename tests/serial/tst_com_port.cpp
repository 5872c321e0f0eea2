/*
 * Runs TComPort against pseudo-terminals, with a virtual module on the far side that answers a
 * query with a settings reply. A test names the port, sets speed and flow mode, opens it, writes,
 * and then collects the reply through the rxChar signal, whose argument says how many bytes to
 * read. Where a pseudo-terminal cannot show a case, a scripted event source or drain is given to
 * the port instead. The later tables check the pure rules for errors, time-outs, speed codes and
 * port names.
 */
#include "PseudoTerminal.h"
#include "VirtualModuleProcess.h"
#include "serial/ComPort.h"
#include "serial/PortFault.h"

#include <QSignalSpy>
#include <QTest>

#include <cerrno>
#include <sys/ioctl.h>
#include <thread>

Q_DECLARE_METATYPE(PortFault)

using namespace Qt::StringLiterals;

namespace {

// Both frames have 18 bytes and end in the low byte of the sum of the others: the query has AA +
// 5C + 12 = 280, which gives 18, and the reply has AA + 5C + 04 + 64 + 12 = 384, which gives 80.
const QByteArray kQuery = QByteArray::fromHex("AA5C00000000000000000000000000120018");
const QByteArray kSettingsReply = QByteArray::fromHex("AA5C00000000000000040064000000120080");

// Line events a test decides, for what a pseudo-terminal cannot produce.
class ScriptedLineStatus final : public PortEventSource {
public:
    // The batch is shared because the port owns this object: the test keeps its own pointer and
    // can fill in events after the port has been built.
    explicit ScriptedLineStatus(std::shared_ptr<PortEvents> next)
        : m_next(std::move(next))
    {
    }
    bool start(qintptr) override { return true; }
    // Taking a batch leaves an empty one behind, so a scripted event is delivered once and not
    // again at the next call.
    PortEvents take() override { return std::exchange(*m_next, PortEvents{}); }

private:
    std::shared_ptr<PortEvents> m_next;
};

// The drain a test decides: a pseudo-terminal has no line timing and no CTS to hold it back.
struct DrainScript {
    PortDrain::Outcome outcome = PortDrain::Outcome::Drained;
    // -1 means that drain has not been called yet.
    std::chrono::milliseconds limitSeen{-1};
    int discards = 0;
};

class ScriptedDrain final : public PortDrain {
public:
    explicit ScriptedDrain(std::shared_ptr<DrainScript> script)
        : m_script(std::move(script))
    {
    }
    Outcome drain(SerialDevice&, std::chrono::milliseconds limit) override
    {
        m_script->limitSeen = limit;
        return m_script->outcome;
    }
    // Counts the call and also empties the device's output queue, so bytes from a write given up
    // do not go out with the next one.
    void discard(SerialDevice& port) override
    {
        ++m_script->discards;
        port.clear(SerialDevice::Output);
    }

private:
    std::shared_ptr<DrainScript> m_script;
};

// The order of the list gives the COM numbers: the first device is COM1, the second COM2. With an
// empty list there is no COM port to open.
std::unique_ptr<TComPort> portOn(const QStringList& devices)
{
    return std::make_unique<TComPort>(std::make_shared<FixedPortMapping>(devices), platformPort());
}

// An open port on `device` whose drain ends as the script says.
std::unique_ptr<TComPort> openWithDrain(const QString& device, std::shared_ptr<DrainScript> script)
{
    // Only the drain is scripted; the events come from the platform. The caller keeps a copy of
    // the script pointer and can change the outcome while the port is open.
    auto port = std::make_unique<TComPort>(
        std::make_shared<FixedPortMapping>(QStringList{device}),
        PortPlatform{std::make_unique<PlatformPortEvents>(),
                     std::make_unique<ScriptedDrain>(std::move(script))});
    port->setPort(QStringLiteral("COM1"));
    port->open();
    return port;
}

// Collects at least the expected bytes, or gives up after 50 waits of 100 ms, about 5 seconds, and
// returns what has come, so the caller's comparison shows a short reply. The spy must exist before
// the write, or early signals are missed.
QByteArray readAll(TComPort& port, QSignalSpy& rx, qsizetype expected)
{
    QByteArray bytes;
    for (int round = 0; round < 50 && bytes.size() < expected; ++round) {
        if (rx.isEmpty())
            rx.wait(100);
        // Each signal is removed as its bytes are read, so no count is used twice.
        while (!rx.isEmpty())
            bytes += port.read(rx.takeFirst().at(0).toInt());
    }
    return bytes;
}

} // namespace

class TestComPort : public QObject {
    Q_OBJECT

private slots:
    // A port's faults are reasons; these are their words, as the report keeps them and, without
    // a translator, as both front ends show them.
    void faultsWorded_data()
    {
        QTest::addColumn<PortFault>("fault");
        QTest::addColumn<QString>("words");
        const QString port = QStringLiteral("/dev/ttyUSB0");
        // The error number picks the reason: ENOENT means missing and EBUSY means in use, each
        // with fixed words, while another number such as EIO keeps the text that came with the
        // exception.
        QTest::newRow("missing") << PortFault::ofOpening(port, EComPort(QString(), ENOENT))
                                 << QStringLiteral(
                                        "端口/dev/ttyUSB0不存在（quilmar-cli ports 列出本机串口）");
        QTest::newRow("busy") << PortFault::ofOpening(port, EComPort(QString(), EBUSY))
                              << QStringLiteral("端口/dev/ttyUSB0已被其他程序占用");
        QTest::newRow("not opened, the system's words")
            << PortFault::ofOpening(port, EComPort(QStringLiteral("I/O error"), EIO))
            << QStringLiteral("端口/dev/ttyUSB0无法打开：I/O error");
        QTest::newRow("lost") << PortFault{PortFault::Reason::Lost, port}
                              << QStringLiteral("端口/dev/ttyUSB0已断开");
        QTest::newRow("failed, a name the screen cannot show made visible")
            << PortFault{PortFault::Reason::Failed, QStringLiteral("COM\x01"),
                         QStringLiteral("write timed out")}
            << QStringLiteral("端口COM\\x01：write timed out");
    }

    void faultsWorded()
    {
        QFETCH(PortFault, fault);
        QTEST(fault.recordedText(), "words");
        QTEST(fault.message(), "words");
    }

    void talksToTheModule()
    {
        VirtualModuleProcess module;
        auto port = portOn({module.device()});
        // Lower case is deliberate: COM names are matched without regard to case.
        port->setPort(u"com1"_s);
        port->setFlowControl(FlowMode::A);
        port->open();
        QVERIFY(port->connected());
        // The spy is set up before the write so that the first bytes of the reply are counted.
        QSignalSpy rx(port.get(), &TComPort::rxChar);
        QCOMPARE(port->write(kQuery), qint64(kQuery.size()));
        QCOMPARE(readAll(*port, rx, 18), kSettingsReply);
        QTRY_COMPARE(module.received(), kQuery);
        QVERIFY(port->read(1).isEmpty()); // a read never waits
    }

    void closedPortRefusesReadsAndWrites()
    {
        auto port = portOn({});
        // The try block allows the message to be compared, which the macro below does not. QFAIL
        // leaves the slot if the write returns normally.
        try {
            port->write(kQuery);
            QFAIL("written");
        } catch (const EComPort& error) {
            QCOMPARE(error.message(), u"Port Not Open"_s);
        }
        QVERIFY_THROWS_EXCEPTION(EComPort, port->read(1));
    }

    void openingFailures_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        // The mapping holds one device, so COM2 has none behind it. Error 2 is ENOENT, the same
        // number that a missing device path gives.
        QTest::newRow("COM number past the machine's ports")
            << "COM2"
            << "Unable to open com port (Error: 2)";
        QTest::newRow("no such device") << "/dev/quilmar-none"
                                        << "Unable to open com port (Error: 2)";
    }

    void openingFailures()
    {
        QFETCH(QString, name);
        QFETCH(QString, message);
        VirtualModuleProcess module;
        auto port = portOn({module.device()});
        port->setPort(name);
        try {
            port->open();
            QFAIL("opened");
        } catch (const EComPort& error) {
            QCOMPARE(error.message(), message);
        }
        // A failed opening must leave the port closed, not half open.
        QVERIFY(!port->connected());
    }

    void aPortHeldElsewhereDoesNotOpen()
    {
        VirtualModuleProcess module;
        auto holder = portOn({module.device()});
        holder->setPort(u"COM1"_s);
        holder->open();
        auto other = portOn({module.device()});
        // The second port uses the device path and the first a COM name, so the clash is over the
        // device itself and not over equal names.
        other->setPort(module.device());
        QVERIFY_THROWS_EXCEPTION(EComPort, other->open());
        QVERIFY(!other->connected());
        QVERIFY(holder->connected());
    }

    void renamingAnOpenPortReopensIt()
    {
        VirtualModuleProcess first;
        VirtualModuleProcess second;
        auto port = portOn({first.device(), second.device()});
        port->setPort(u"COM1"_s);
        port->open();
        // Setting another name on an open port closes the old device and opens the new one at
        // once, with no call to open().
        port->setPort(u"COM2"_s);
        QVERIFY(port->connected());
        port->write(kQuery);
        QTRY_COMPARE(second.received(), kQuery);
        QVERIFY(first.received().isEmpty());

        // Two devices are mapped, so COM3 cannot be opened. The call throws and the port stays
        // closed; it does not go back to COM2.
        QVERIFY_THROWS_EXCEPTION(EComPort, port->setPort(u"COM3"_s));
        QVERIFY(!port->connected());
    }

    // Bytes the line held before the opening are not taken for a reply.
    void openingDropsOldBytes()
    {
        VirtualModuleProcess module;
        // The test opens the line by itself to leave a reply unread in it. O_NOCTTY keeps the
        // terminal from becoming the controlling terminal of the test process.
        const int fd = ::open(module.device().toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
        QVERIFY(fd >= 0);
        QCOMPARE(::write(fd, kQuery.constData(), kQuery.size()), ssize_t(kQuery.size()));
        QTRY_COMPARE(module.received(), kQuery);
        // FIONREAD tells how many bytes wait without taking them out; -1 marks a failed call and
        // cannot match the expected count.
        const auto waitingInTheLine = [fd] {
            int count = 0;
            return ioctl(fd, FIONREAD, &count) == 0 ? count : -1;
        };
        // All 18 bytes have to be waiting before the port opens, since any that came later would
        // be new data and rightly reported.
        QTRY_COMPARE(waitingInTheLine(), int(kSettingsReply.size())); // the module's answer
        ::close(fd);

        auto port = portOn({module.device()});
        port->setPort(u"COM1"_s);
        port->open();
        QSignalSpy rx(port.get(), &TComPort::rxChar);
        QVERIFY(!rx.wait(300));
    }

    void vanishedDeviceIsReportedOnceAndClosed()
    {
        VirtualModuleProcess module;
        auto port = portOn({module.device()});
        port->setPort(u"COM1"_s);
        port->open();
        QSignalSpy lost(port.get(), &TComPort::portLost);
        module.vanish();
        QTRY_VERIFY(!port->connected());
        // The extra wait gives a second report time to appear before the signals are counted.
        QTest::qWait(300);
        QCOMPARE(lost.size(), 1);
        // The message uses the name the port was given, COM1, and not the device path behind it.
        QCOMPARE(lost.first().at(0).toString(), u"Com port COM1 lost"_s);
        QVERIFY_THROWS_EXCEPTION(EComPort, port->write(kQuery));
    }

    // Within one batch: line errors first, then received data, then ring.
    void eventsOfABatchComeInOrder()
    {
        VirtualModuleProcess module;
        // The port takes events from this shared batch, which stays empty until the port is open.
        auto next = std::make_shared<PortEvents>();
        TComPort port(std::make_shared<FixedPortMapping>(QStringList{module.device()}),
                      PortPlatform{std::make_unique<ScriptedLineStatus>(next),
                                   std::make_unique<PlatformPortDrain>()});
        QStringList order;
        connect(&port, &TComPort::lineError, this, [&] { order.append(u"error"_s); });
        // The handler reads the announced bytes at once, so they are not still waiting when later
        // data is announced.
        connect(&port, &TComPort::rxChar, this, [&](int count) {
            order.append(u"data"_s);
            port.read(count);
        });
        connect(&port, &TComPort::ring, this, [&] { order.append(u"ring"_s); });
        port.setPort(u"COM1"_s);
        port.open();
        *next = PortEvents{true, 2};
        // The batch is filled before this write, so it is already there when the reply brings the
        // data event.
        port.write(kQuery);
        QTRY_VERIFY(order.contains(u"data"_s));
        // Only the first three entries are compared, because the reply may come in several pieces
        // and add more.
        QCOMPARE(order.mid(0, 3), (QStringList{u"error"_s, u"data"_s, u"ring"_s}));
    }

    // What the port was told is what the line gets, read from the module's side.
    void lineSettingsReachTheLine_data()
    {
        QTest::addColumn<QString>("speedName");
        QTest::addColumn<int>("portSpeed");
        QTest::addColumn<bool>("modeB");
        // Each name is paired with the termios constant expected on the line. Seven speeds in two
        // modes make 14 rows.
        const QList<std::pair<const char*, int>> speeds{
            {"600", B600},   {"1200", B1200},   {"2400", B2400},  {"4800", B4800},
            {"9600", B9600}, {"19200", B19200}, {"38400", B38400}};
        for (const auto& [name, constant] : speeds) {
            QTest::addRow("%s mode A", name) << QString::fromLatin1(name) << constant << false;
            QTest::addRow("%s mode B", name) << QString::fromLatin1(name) << constant << true;
        }
    }

    void lineSettingsReachTheLine()
    {
        QFETCH(QString, speedName);
        QFETCH(int, portSpeed);
        QFETCH(bool, modeB);
        PseudoTerminal line;
        auto port = portOn({line.device});
        port->setPort(u"COM1"_s);
        port->setFlowControl(modeB ? FlowMode::B : FlowMode::A);
        port->setBaudRate(BaudNameToRate(QString(u"br"_s + speedName)));
        port->open();

        // The settings are read from the pseudo-terminal and not from the port object, so a value
        // that was stored but not applied is noticed.
        const termios settings = line.lineSettings();
        QCOMPARE(int(cfgetospeed(&settings)), portSpeed);
        QCOMPARE(int(cfgetispeed(&settings)), portSpeed);
        // CSIZE is a field of several bits, so it is masked and compared as a whole; testing CS8
        // as a flag would not be exact.
        QCOMPARE(settings.c_cflag & CSIZE, tcflag_t(CS8));
        QVERIFY(!(settings.c_cflag & PARENB));
        QVERIFY(!(settings.c_cflag & CSTOPB));
        // CRTSCTS turns on the RTS/CTS handshake, which must follow the modeB column in both
        // directions.
        QCOMPARE(bool(settings.c_cflag & CRTSCTS), modeB);
        // Frames are binary, so the line may not change a byte: with these flags on, 0x11 and 0x13
        // could be taken as flow control, 0x0D and 0x0A swapped or dropped, and the eighth bit cut
        // off.
        QVERIFY(!(settings.c_iflag & (IXON | IXOFF | ICRNL | INLCR | IGNCR | ISTRIP)));
        QVERIFY(!(settings.c_oflag & OPOST));
        // Canonical mode would hold bytes back until a line end, echo would send the module's
        // bytes back to it, and signal handling would swallow control codes such as 0x03.
        QVERIFY(!(settings.c_lflag & (ICANON | ECHO | ISIG | IEXTEN)));
    }

    // Speed and mode set on an open port apply at once, without reopening it.
    void settingsChangeOnAnOpenPort()
    {
        PseudoTerminal line;
        auto port = portOn({line.device});
        port->setPort(u"COM1"_s);
        port->setFlowControl(FlowMode::A);
        port->open();
        port->setBaudRate(BaudNameToRate(u"br1200"));
        port->setFlowControl(FlowMode::B);
        // The settings are read without waiting, so both setters must have reached the line by the
        // time they return.
        const termios settings = line.lineSettings();
        QCOMPARE(int(cfgetospeed(&settings)), int(B1200));
        QVERIFY(settings.c_cflag & CRTSCTS);
        QVERIFY(port->connected());
    }

    // A module fixed at one speed hears only noise from a line set to another.
    void moduleAnswersOnlyAtItsSpeed()
    {
        VirtualModuleProcess module({u"--baud"_s, u"9600"_s});
        auto port = portOn({module.device()});
        port->setPort(u"COM1"_s);
        port->setFlowControl(FlowMode::A);
        port->setBaudRate(BaudNameToRate(u"br38400"));
        port->open();
        QSignalSpy rx(port.get(), &TComPort::rxChar);
        port->write(kQuery);
        // All 18 bytes arrive but count as noise, which shows that the query was sent and that the
        // silence comes from the speed.
        QTRY_COMPARE(module.noise(), int(kQuery.size()));
        QVERIFY(module.received().isEmpty());
        QVERIFY(!rx.wait(200));

        // The speed changes while the port is open, and the next query is answered normally; the
        // noise before it leaves nothing behind.
        port->setBaudRate(BaudNameToRate(u"br9600"));
        port->write(kQuery);
        QCOMPARE(readAll(*port, rx, 18), kSettingsReply);
    }

    // Bytes still queued when the write time-out passes (CTS held low) are dropped, never sent
    // later, and the write fails; the port stays open for the next one.
    void drainTimeOutDiscardsAndFails()
    {
        VirtualModuleProcess module;
        auto script = std::make_shared<DrainScript>();
        script->outcome = PortDrain::Outcome::TimedOut;
        auto port = openWithDrain(module.device(), script);
        try {
            port->write(kQuery);
            // The handler for EPortLost stands before the one for EComPort, so a time-out mistaken
            // for a lost device fails with its own words.
            QFAIL("written");
        } catch (const EPortLost&) {
            QFAIL("taken for a lost device");
        } catch (const EComPort& error) {
            QCOMPARE(error.message(), u"Com port COM1: write timed out, unsent bytes discarded"_s);
        }
        QCOMPARE(script->discards, 1);
        // The drain gets what is left of the write's time, not a fresh limit. For 18 bytes the
        // whole is 2800 ms, so the value must be above 1400 and at most 2800.
        QVERIFY(script->limitSeen <= TComPort::writeTimeout(kQuery.size()));
        QVERIFY(script->limitSeen > TComPort::writeTimeout(kQuery.size()) / 2);
        QVERIFY(port->connected());

        // The script is shared with the open port, so the change applies to the next write. That
        // write succeeds and must not discard anything, which leaves the count at 1.
        script->outcome = PortDrain::Outcome::Drained;
        QCOMPARE(port->write(kQuery), qint64(kQuery.size()));
        QCOMPARE(script->discards, 1);
    }

    // A device that stops answering while the bytes drain is lost: closed, reported once, and the
    // write says so without a second report of its own.
    void deviceGoneWhileDrainingIsLostOnce()
    {
        VirtualModuleProcess module;
        auto script = std::make_shared<DrainScript>();
        script->outcome = PortDrain::Outcome::Failed;
        auto port = openWithDrain(module.device(), script);
        QSignalSpy lost(port.get(), &TComPort::portLost);
        QVERIFY_THROWS_EXCEPTION(EPortLost, port->write(kQuery));
        // The signal is counted right after the exception, without a wait, so the loss must be
        // reported before write() returns control.
        QCOMPARE(lost.size(), 1);
        QVERIFY(!port->connected());
        // There is no discard after a loss; dropping unsent bytes belongs to the time-out, where
        // the port stays open.
        QCOMPARE(script->discards, 0);
    }

    // The adapter pulled out while a long write waits for the line.
    void deviceGoneInTheMiddleOfAWriteIsLostOnce()
    {
        PseudoTerminal line;
        auto port = portOn({line.device});
        port->setPort(u"COM1"_s);
        port->open();
        QSignalSpy lost(port.get(), &TComPort::portLost);
        // Nobody reads the line, so a large write waits until the line goes away under it.
        std::thread unplug([&line] {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            line.hangUp();
        });
        const QByteArray large(256 * 1024, '\x55');
        // The outcome is kept in a flag and checked after the join. A failing check returns from
        // the slot, and destroying a thread that has not been joined ends the whole program.
        bool lostInWrite = false;
        try {
            port->write(large);
        } catch (const EPortLost&) {
            lostInWrite = true;
        }
        unplug.join();
        QVERIFY(lostInWrite);
        // Gives the event loop time to deliver a second loss report, if there is one.
        QTest::qWait(100);
        QCOMPARE(lost.size(), 1);
        QVERIFY(!port->connected());
    }

    // A write whose wait runs out (CTS held low, a stalled adapter) is an error the write itself
    // handles; a pseudo-terminal never stalls, so the port's own device signals it here.
    void aTimedOutWaitLeavesThePortOpen()
    {
        VirtualModuleProcess module;
        auto port = portOn({module.device()});
        port->setPort(u"COM1"_s);
        port->open();
        QSignalSpy lost(port.get(), &TComPort::portLost);
        // The device is found as a child object of the port, and emitting its signal by hand
        // stands in for a wait that ran out.
        auto* device = port->findChild<SerialDevice*>();
        QVERIFY(device);
        emit device->errorOccurred(SerialDevice::TimeoutError);
        QVERIFY(port->connected());
        QCOMPARE(lost.size(), 0);
        QSignalSpy rx(port.get(), &TComPort::rxChar);
        // A full exchange shows that the port still works, beyond merely counting as connected.
        port->write(kQuery);
        QCOMPARE(readAll(*port, rx, 18), kSettingsReply);
    }

    void errorResponses_data()
    {
        QTest::addColumn<SerialDevice::SerialPortError>("error");
        QTest::addColumn<PortPhase>("phase");
        QTest::addColumn<ErrorResponse>("response");
        // The same error has different results by phase: ResourceError loses the device while the
        // port is open, goes to the caller while it is being configured, and is ignored while it
        // is closing.
        QTest::newRow("device gone while open")
            << SerialDevice::ResourceError << PortPhase::Open << ErrorResponse::LoseDevice;
        QTest::newRow("device gone while writing")
            << SerialDevice::WriteError << PortPhase::Writing << ErrorResponse::LoseDevice;
        QTest::newRow("setting refused right after opening")
            << SerialDevice::UnknownError << PortPhase::Configuring << ErrorResponse::LeaveToCaller;
        QTest::newRow("device gone while configuring")
            << SerialDevice::ResourceError << PortPhase::Configuring
            << ErrorResponse::LeaveToCaller;
        // A line without modem signals, such as a pseudo-terminal, is still usable, so an
        // unsupported operation does not close the port.
        QTest::newRow("no modem lines")
            << SerialDevice::UnsupportedOperationError << PortPhase::Open << ErrorResponse::Ignore;
        QTest::newRow("no modem lines while configuring")
            << SerialDevice::UnsupportedOperationError << PortPhase::Configuring
            << ErrorResponse::Ignore;
        // The write handles its own time-out, so the error signal for it must not cause a second
        // reaction.
        QTest::newRow("write loop's own time-out")
            << SerialDevice::TimeoutError << PortPhase::Writing << ErrorResponse::Ignore;
        QTest::newRow("closing") << SerialDevice::ResourceError << PortPhase::Closing
                                 << ErrorResponse::Ignore;
        QTest::newRow("closed") << SerialDevice::ReadError << PortPhase::Closed
                                << ErrorResponse::Ignore;
    }

    void errorResponses()
    {
        QFETCH(SerialDevice::SerialPortError, error);
        QFETCH(PortPhase, phase);
        QTEST(responseTo(error, phase), "response");
    }

    void writeTimeoutGrowsWithTheFrame()
    {
        using namespace std::chrono_literals;
        // The two values fit 1000 ms plus 100 ms for each byte: 1000 + 18 * 100 = 2800.
        QCOMPARE(TComPort::writeTimeout(18), 2800ms);
        QCOMPARE(TComPort::writeTimeout(0), 1000ms);
    }

    void speedCodes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("bitsPerSecond");
        QTest::newRow("600") << "br600" << 3 << 600;
        QTest::newRow("9600") << "br9600" << 7 << 9600;
        QTest::newRow("19200") << "br19200" << 9 << 19200;
        QTest::newRow("38400") << "br38400" << 10 << 38400;
        QTest::newRow("256000") << "br256000" << 15 << 256000;
        // A name in the wrong case is unknown and gives code 0, which in turn stands for 9600 bits
        // per second.
        QTest::newRow("names are exact") << "BR9600" << 0 << 9600;
    }

    void speedCodes()
    {
        QFETCH(QString, name);
        QFETCH(int, code);
        QFETCH(int, bitsPerSecond);
        QCOMPARE(int(BaudNameToRate(name)), code);
        QCOMPARE(bitsPerSecondOf(quint8(code)), bitsPerSecond);
    }

    void portNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("device");
        QTest::newRow("device path") << "/dev/ttyUSB7"
                                     << "/dev/ttyUSB7";
        QTest::newRow("COM1") << "COM1"
                              << "/dev/ttyUSB0";
        QTest::newRow("lower case") << "com3"
                                    << "/dev/ttyS0";
        // A COM number beyond the list gives an empty device, while COM0 and other names that are
        // not COM numbers are passed through unchanged.
        QTest::newRow("past the last") << "COM4"
                                       << "";
        QTest::newRow("COM0 is no number") << "COM0"
                                           << "COM0";
        QTest::newRow("other name") << "ttyS1"
                                    << "ttyS1";
    }

    void portNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, device);
        // The devices are sorted before they are numbered, so COM1 is ttyUSB0 although it was
        // listed last, and COM3 is ttyS0.
        const FixedPortMapping mapping(
            inComOrder({u"/dev/ttyS0"_s, u"/dev/ttyACM0"_s, u"/dev/ttyUSB0"_s}));
        QCOMPARE(mapping.devices(),
                 (QStringList{u"/dev/ttyUSB0"_s, u"/dev/ttyACM0"_s, u"/dev/ttyS0"_s}));
        QCOMPARE(deviceForPortName(name, mapping), device);
    }

    void comOrder_data()
    {
        QTest::addColumn<QStringList>("devices");
        QTest::addColumn<QStringList>("ordered");
        // USB adapters come first, then ACM devices, then built-in ports. Within a group the
        // number decides, so ttyUSB2 precedes ttyUSB10, which a plain text sort would reverse.
        QTest::newRow("USB adapters first, by number")
            << QStringList{u"/dev/ttyS0"_s, u"/dev/ttyUSB10"_s, u"/dev/ttyACM1"_s,
                           u"/dev/ttyUSB2"_s, u"/dev/ttyACM0"_s}
            << QStringList{u"/dev/ttyUSB2"_s, u"/dev/ttyUSB10"_s, u"/dev/ttyACM0"_s,
                           u"/dev/ttyACM1"_s, u"/dev/ttyS0"_s};
        // Windows names its ports: COM10 comes after COM2, not after COM1.
        QTest::newRow("Windows ports by number") << QStringList{u"COM10"_s, u"COM2"_s, u"COM1"_s}
                                                 << QStringList{u"COM1"_s, u"COM2"_s, u"COM10"_s};
    }

    void comOrder()
    {
        QFETCH(QStringList, devices);
        QTEST(inComOrder(devices), "ordered");
    }

    // Tests the helper itself: a module that did not end by itself would be left running after the
    // other tests.
    void moduleEndsWhenItsInputCloses()
    {
        VirtualModuleProcess module;
        QVERIFY(module.device().startsWith(u"/dev/"_s));
        module.stop();
        QVERIFY(module.exitedCleanly());
    }
};

// Provides a main with a core application and no GUI; its event loop is what the waits above run
// to receive the port's signals.
QTEST_GUILESS_MAIN(TestComPort)
#include "tst_com_port.moc"
