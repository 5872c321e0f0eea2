/*
 * Drives TComPort against the device that a VirtualModuleProcess offers, and checks opening,
 * exchange, loss and naming. A test that talks over the line starts its own module, maps COM
 * numbers onto its device, opens the port and writes a query, whose reply comes back through
 * rxChar and read(). A signal spy must exist before the event it watches for, since it records
 * only what is emitted after its creation. The timeout, speed and naming tests need no device and
 * call the functions directly.
 */
#include "VirtualModuleProcess.h"
#include "link/ComPort.h"

#include <QSignalSpy>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Both frames are 18 bytes long, and the last byte is the low byte of the sum of the other 17:
// here AA + 5C + 12 = 118 hex, so 18.
const QByteArray kQuery = QByteArray::fromHex("AA5C00000000000000000000000000120018");
const QByteArray kSettingsReply = QByteArray::fromHex("AA5C00000000000000040064000000120080");

// Line events a test decides, for what a pseudo-terminal cannot produce.
class ScriptedLineStatus final : public LineStatusSource {
public:
    // The test keeps its own share of the events, so it can still set them after the port has
    // taken ownership of this source.
    explicit ScriptedLineStatus(std::shared_ptr<LineEvents> next)
        : m_next(std::move(next))
    {
    }
    bool start(qintptr) override { return true; }
    // Taking leaves empty events behind, so what a test sets is delivered once and not again on
    // the next call.
    LineEvents take() override { return std::exchange(*m_next, LineEvents{}); }

private:
    std::shared_ptr<LineEvents> m_next;
};

// The position in the list decides the COM number: the first device is COM1. An empty list gives a
// port with no COM number to open.
std::unique_ptr<TComPort> portOn(const QStringList& devices)
{
    return std::make_unique<TComPort>(std::make_shared<FixedPortMapping>(devices),
                                      std::make_unique<PlatformLineStatus>());
}

// Collects a reply that may arrive in several pieces, reading as many bytes as each rxChar
// announces. It gives up after 50 rounds of at most 100 ms, about 5 s, and then returns what it
// has, so a short reply fails in the caller's comparison instead of hanging the test.
QByteArray readAll(TComPort& port, QSignalSpy& rx, qsizetype expected)
{
    QByteArray bytes;
    for (int round = 0; round < 50 && bytes.size() < expected; ++round) {
        if (rx.isEmpty())
            rx.wait(100);
        while (!rx.isEmpty())
            bytes += port.read(rx.takeFirst().at(0).toInt());
    }
    return bytes;
}

} // namespace

class TestComPort : public QObject {
    Q_OBJECT

private slots:
    void talksToTheModule()
    {
        VirtualModuleProcess module;
        auto port = portOn({module.device()});
        // Written in lower case on purpose: the name still has to find the first mapped device.
        port->setPort(u"com1"_s);
        port->setFlowControl(FlowMode::A);
        port->open();
        QVERIFY(port->connected());
        QSignalSpy rx(port.get(), &TComPort::rxChar);
        QCOMPARE(port->write(kQuery), qint64(kQuery.size()));
        QCOMPARE(readAll(*port, rx, 18), kSettingsReply);
        QTRY_COMPARE(module.received(), kQuery);
        QVERIFY(port->read(1).isEmpty()); // a read never waits
    }

    void closedPortRefusesReadsAndWrites()
    {
        auto port = portOn({});
        try {
            port->write(kQuery);
            // Reached only when the write did not throw; without it, a port that accepted the
            // write would pass the test.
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
        // The mapping in openingFailures() holds one device, so COM2 has nothing behind it. It
        // must fail with the same code as a missing path, 2, which is ENOENT.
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
        QVERIFY(!port->connected());
    }

    void aPortHeldElsewhereDoesNotOpen()
    {
        VirtualModuleProcess module;
        auto holder = portOn({module.device()});
        holder->setPort(u"COM1"_s);
        holder->open();
        auto other = portOn({module.device()});
        // The second port names the device by its path and the first by COM number, so the refusal
        // must rest on the device itself, not on equal names.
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
        // No explicit close or open follows: setPort() on an open port must itself move the
        // connection, which the bytes reaching only the second module confirm.
        port->setPort(u"COM2"_s);
        QVERIFY(port->connected());
        port->write(kQuery);
        QTRY_COMPARE(second.received(), kQuery);
        QVERIFY(first.received().isEmpty());

        // Two devices are mapped, so COM3 cannot open. The exception comes from setPort(), and the
        // port ends up closed rather than back on COM2.
        QVERIFY_THROWS_EXCEPTION(EComPort, port->setPort(u"COM3"_s));
        QVERIFY(!port->connected());
    }

    // Bytes the line held before the opening are not taken for a reply.
    void openingDropsOldBytes()
    {
        VirtualModuleProcess module;
        // Bypasses TComPort so that the module's answer is left unread on the line. O_NOCTTY keeps
        // the terminal from becoming the controlling terminal of the test process.
        const int fd = ::open(module.device().toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
        QVERIFY(fd >= 0);
        QCOMPARE(::write(fd, kQuery.constData(), kQuery.size()), ssize_t(kQuery.size()));
        ::close(fd);
        QTRY_COMPARE(module.received(), kQuery);
        QTest::qWait(100); // the module has answered into the line by now

        auto port = portOn({module.device()});
        port->setPort(u"COM1"_s);
        port->open();
        QSignalSpy rx(port.get(), &TComPort::rxChar);
        // Here the wait must time out: any rxChar within 300 ms would mean the old answer survived
        // the opening.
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
        // Leaves time for a second report to show up before the count is checked.
        QTest::qWait(300);
        QCOMPARE(lost.size(), 1);
        QCOMPARE(lost.first().at(0).toString(), u"Com port COM1 lost"_s);
        QVERIFY_THROWS_EXCEPTION(EComPort, port->write(kQuery));
    }

    // Within one batch: line errors first, then received data, then ring.
    void eventsOfABatchComeInOrder()
    {
        VirtualModuleProcess module;
        auto next = std::make_shared<LineEvents>();
        TComPort port(std::make_shared<FixedPortMapping>(QStringList{module.device()}),
                      std::make_unique<ScriptedLineStatus>(next));
        QStringList order;
        connect(&port, &TComPort::lineError, this, [&] { order.append(u"error"_s); });
        connect(&port, &TComPort::rxChar, this, [&](int count) {
            order.append(u"data"_s);
            port.read(count);
        });
        connect(&port, &TComPort::ring, this, [&] { order.append(u"ring"_s); });
        port.setPort(u"COM1"_s);
        port.open();
        *next = LineEvents{true, 2};
        // The module's answer to this query supplies the received data; the error and the ring
        // come from the script.
        port.write(kQuery);
        QTRY_VERIFY(order.contains(u"data"_s));
        // The comparison follows as soon as data is seen, so the ring must already have been
        // emitted by then. Only the first three entries count, because the reply may come in
        // further pieces.
        QCOMPARE(order.mid(0, 3), (QStringList{u"error"_s, u"data"_s, u"ring"_s}));
    }

    void writeTimeoutGrowsWithTheFrame()
    {
        using namespace std::chrono_literals;
        // Both values fit 1000 ms plus 100 ms for each byte: 18 bytes give 1000 + 1800 = 2800 ms.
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
        // A name in the wrong case gets code 0 instead of 7, yet code 0 also stands for 9600 bits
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
        // Three devices are mapped, so COM4 gives an empty device name, whereas COM0 and names of
        // another form come back unchanged.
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
        const FixedPortMapping mapping(
            inComOrder({u"/dev/ttyS0"_s, u"/dev/ttyACM0"_s, u"/dev/ttyUSB0"_s}));
        QCOMPARE(mapping.devices(),
                 (QStringList{u"/dev/ttyUSB0"_s, u"/dev/ttyACM0"_s, u"/dev/ttyS0"_s}));
        QCOMPARE(deviceForPortName(name, mapping), device);
    }

    // The order is ttyUSB, ttyACM, then ttyS, and by number within a kind: ttyUSB2 precedes
    // ttyUSB10, which a plain text sort would reverse.
    void usbAdaptersComeFirstByNumber()
    {
        QCOMPARE(inComOrder({u"/dev/ttyS0"_s, u"/dev/ttyUSB10"_s, u"/dev/ttyACM1"_s,
                             u"/dev/ttyUSB2"_s, u"/dev/ttyACM0"_s}),
                 (QStringList{u"/dev/ttyUSB2"_s, u"/dev/ttyUSB10"_s, u"/dev/ttyACM0"_s,
                              u"/dev/ttyACM1"_s, u"/dev/ttyS0"_s}));
    }

    void moduleEndsWhenItsInputCloses()
    {
        VirtualModuleProcess module;
        QVERIFY(module.device().startsWith(u"/dev/"_s));
        module.stop();
        QVERIFY(module.exitedCleanly());
    }
};

// The port's signals and the waits need an event loop but no display, so a core application is
// enough.
QTEST_GUILESS_MAIN(TestComPort)
#include "tst_com_port.moc"
