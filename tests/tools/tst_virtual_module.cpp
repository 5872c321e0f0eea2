/*
 * Checks the virtual module at two levels: as an object in memory that is handed bytes and returns
 * its answers, and as a program run in a child process with a pseudo-terminal for its line. In the
 * program tests the far end of that line is opened raw, frames or plain data are written to it,
 * and the replies are compared with what the program prints about itself. Tests with several
 * modules put them on a private air, a folder of sockets, which must outlive the processes using
 * it. Line, console commands and air are separate channels with no common order, so a test waits
 * for evidence that one step is done before it starts the next. Seeded randomness makes noise and
 * loss repeatable.
 */
#include "LineNoise.h"
#include "VirtualModule.h"
#include "VirtualModuleProcess.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <fcntl.h>
#include <iterator>
#include <poll.h>
#include <random>
#include <termios.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Frames have 18 bytes: AA, the command, 13 bytes of fields, two more bytes and a checksum, the
// low byte of the sum of the rest. Here AA + 5C + 12 is 0x118, hence the 18 at the end.
const QByteArray kQuery = QByteArray::fromHex("AA5C00000000000000000000000000120018");
const QByteArray kVersionRequest = QByteArray::fromHex("AA5D00000000000000000000000000000007");
// What a new module answers to a query: speed index 04 and channel 64, the other fields zero. AA +
// 5C + 04 + 64 + 12 is 0x180, hence the 80.
const QByteArray kFactoryReply = QByteArray::fromHex("AA5C00000000000000040064000000120080");

// Factory settings with one field (index into bytes 3 to 15) changed.
QByteArray fieldsWith(qsizetype field, quint8 value)
{
    // The copy has the 13 field bytes and does not grow, so the index must lie in 0 to 12.
    QByteArray fields = StoredSettings{}.fields;
    fields[field] = static_cast<char>(value);
    return fields;
}

// Byte numbers count from 1 with the header AA as byte 1. The fields start at byte 3, so an index
// is the byte number less 3: the channel, byte 12, is index 9.
constexpr qsizetype kNetworkIdField = 2; // bytes 5 and 6
constexpr qsizetype kSpeedField = 7;     // byte 10
constexpr qsizetype kChannelField = 9;   // byte 12

// A set carries the whole block of fields, so apart from the speed this frame also puts the module
// back to factory settings. 5A sets and keeps, 5E sets without keeping.
QByteArray setFrame(quint8 speedIndex, quint8 command = 0x5A)
{
    return VirtualModule::frame(command, fieldsWith(kSpeedField, speedIndex));
}

// The tool's end of the module's line, opened raw at a speed as the port layer would.
class ToolLine {
public:
    // Nonblocking, so that a read with nothing waiting returns at once, which both read methods
    // rely on. O_NOCTTY keeps the pseudo-terminal from becoming the test's controlling terminal.
    // If the open fails, the descriptor is -1 and the first write returns false.
    ToolLine(const QString& device, speed_t speed)
        : m_fd(::open(device.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK))
    {
        setSpeed(speed);
    }
    ~ToolLine()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // The object owns the descriptor; a copy would close it a second time, by when the number
    // might belong to another file.
    ToolLine(const ToolLine&) = delete;
    ToolLine& operator=(const ToolLine&) = delete;

    void setSpeed(speed_t speed)
    {
        termios settings{};
        tcgetattr(m_fd, &settings);
        // Raw mode turns off echo, line editing and the translation of line ends. Without it
        // "\r\n" and control bytes in the test data would not arrive as they were sent.
        cfmakeraw(&settings);
        cfsetspeed(&settings, speed);
        // Takes effect at once, without waiting for written bytes to be read. A test that changes
        // speed in mid-course must first see that the module has dealt with what was sent before.
        tcsetattr(m_fd, TCSANOW, &settings);
    }

    // A partial write counts as failure, so a test's data has to fit into the terminal's buffer in
    // one go.
    bool write(const QByteArray& bytes)
    {
        return ::write(m_fd, bytes.constData(), bytes.size()) == bytes.size();
    }

    // The next `count` bytes the module sends, or what of them came within 5 s.
    QByteArray read(qsizetype count)
    {
        QByteArray bytes;
        const QDeadlineTimer deadline(5000);
        // An answer may arrive in several pieces, so this polls until it has them all or the 5 s,
        // counted over the whole call, are up.
        while (bytes.size() < count && !deadline.hasExpired()) {
            pollfd readable{m_fd, POLLIN, 0};
            if (::poll(&readable, 1, int(deadline.remainingTime())) <= 0)
                continue;
            char buffer[64];
            // Asks for no more than is still missing. Anything beyond `count` stays in the line
            // for the next read, which is how later comparisons catch an answer that should not
            // have been sent.
            const ssize_t got = ::read(
                m_fd, buffer, size_t(std::min<qsizetype>(count - bytes.size(), sizeof buffer)));
            if (got > 0)
                bytes.append(buffer, got);
        }
        // Possibly shorter than asked, so that a failed comparison shows what did come.
        return bytes;
    }

    // What the module has sent and nobody read yet, without waiting for more.
    QByteArray readAvailable()
    {
        QByteArray bytes;
        char buffer[64];
        // Ends when the nonblocking read finds nothing. An empty result means something only once
        // the test has other proof that the module is done with its work.
        for (ssize_t got = 0; (got = ::read(m_fd, buffer, sizeof buffer)) > 0;)
            bytes.append(buffer, got);
        return bytes;
    }

private:
    int m_fd;
};

// Virtual modules on an air of their own: the runtime folder it lies in is this test's alone.
class SharedAir {
public:
    // The modules look for each other below XDG_RUNTIME_DIR. Pointing it at a temporary folder
    // keeps out modules that happen to run in the user's own session.
    SharedAir() { m_environment.insert(u"XDG_RUNTIME_DIR"_s, m_runtime.path()); }

    QStringList arguments(QStringList more) const { return more << u"--air"_s << m_name; }
    const QProcessEnvironment& environment() const { return m_environment; }
    // The sockets of the modules on it, by their process IDs.
    QStringList sockets() const
    {
        // QDir lists sockets only when asked for system files. A folder that does not exist gives
        // an empty list too.
        return QDir(m_runtime.path() + u"/quilmar-air/"_s + m_name)
            .entryList(QDir::System | QDir::NoDotAndDotDot);
    }

private:
    // Removes the folder when the object goes. Tests declare the air before its modules, so these
    // are destroyed first and still find their folder on the way out.
    QTemporaryDir m_runtime;
    QString m_name = u"test-%1"_s.arg(QCoreApplication::applicationPid());
    QProcessEnvironment m_environment = QProcessEnvironment::systemEnvironment();
};

} // namespace

// QTest runs a slot once for each row that the slot of the same name with "_data" adds; slots
// without such a table run once.
class TestVirtualModule : public QObject {
    Q_OBJECT

private slots:
    void answers_data()
    {
        QTest::addColumn<QByteArray>("received");
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("query: factory settings")
            << QByteArray::fromHex("AA5C00000000000000000000000000120018")
            << QByteArray::fromHex("AA5C00000000000000040064000000120080");
        QTest::newRow("version") << QByteArray::fromHex("AA5D00000000000000000000000000000007")
                                 << QByteArray::fromHex("010005");
        // The answer repeats the 13 field bytes under command 5B with a checksum of its own: the
        // sum is 0x31A, hence 1A. The set itself ends in 00, not its sum, and is confirmed all the
        // same.
        QTest::newRow("set and keep: confirmed with 5B")
            << QByteArray::fromHex("AA5A12345678000300050021000ABC120000")
            << QByteArray::fromHex("AA5B12345678000300050021000ABC12001A");
        QTest::newRow("set without keeping")
            << QByteArray::fromHex("AA5E00000000000000040064000000120082")
            << QByteArray::fromHex("AA5B0000000000000004006400000012007F");
        QTest::newRow("noise before the header is skipped")
            << QByteArray::fromHex("0102AA5D00000000000000000000000000000007")
            << QByteArray::fromHex("010005");
        // The frame is of full length, so it is the command 11 that leaves it unanswered and not a
        // wait for more bytes.
        QTest::newRow("unknown command: no answer")
            << QByteArray::fromHex("AA1100000000000000000000000000120000") << QByteArray();
    }

    void answers()
    {
        QFETCH(QByteArray, received);
        QFETCH(QByteArray, answer);
        VirtualModule module;
        const QList<QByteArray> answers = module.receive(received);
        // No answer is an empty list, on which first() may not be called; it is turned into the
        // empty array that the table uses for silence.
        QCOMPARE(answers.isEmpty() ? QByteArray() : answers.first(), answer);
    }

    void storesWhatItIsSet()
    {
        VirtualModule module;
        // 17 of the 18 bytes. The module has to hold them until the last one comes in a call of
        // its own, and only then confirm.
        module.receive(QByteArray::fromHex("AA5A123456780003000500210A0BBC1200"));
        QVERIFY(module.hasPartialFrame()); // one byte short
        const QList<QByteArray> answers = module.receive(QByteArray::fromHex("00"));
        QCOMPARE(answers.size(), 1);
        const QByteArray reply =
            module.receive(QByteArray::fromHex("AA5C00000000000000000000000000120018")).first();
        // Compares the command and the 13 field bytes, leaving out the header and the three
        // closing bytes.
        QCOMPARE(reply.mid(1, 14).toHex().toUpper(), QByteArray("5C123456780003000500210A0BBC"));
    }

    void requestedSpeed_data()
    {
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<int>("speed"); // 0: none
        QTest::newRow("index 00: 600") << setFrame(0x00) << 600;
        QTest::newRow("index 04: 9600") << setFrame(0x04) << 9600;
        QTest::newRow("index 06: 38400") << setFrame(0x06) << 38400;
        QTest::newRow("set without keeping, index 05: 19200") << setFrame(0x05, 0x5E) << 19200;
        // The indexes run from 00 for 600 to 06 for 38400, so 07 is the first beyond the end.
        QTest::newRow("index 07 names no speed") << setFrame(0x07) << 0;
        QTest::newRow("BCD 10 names no speed") << setFrame(0x10) << 0;
        // The field holds a valid index here, but a query sets nothing, so the command has to be
        // looked at before the speed.
        QTest::newRow("a query asks for none")
            << VirtualModule::frame(0x5C, fieldsWith(kSpeedField, 5)) << 0;
        // 17 of 18 bytes: the speed byte is there, yet an incomplete frame asks for nothing.
        QTest::newRow("a frame cut short") << setFrame(0x05).left(17) << 0;
    }

    void requestedSpeed()
    {
        QFETCH(QByteArray, frame);
        QFETCH(int, speed);
        QCOMPARE(VirtualModule::requestedSpeed(frame).value_or(0), speed);
    }

    void factorySettings_data()
    {
        QTest::addColumn<int>("speed"); // 0: hears every speed
        QTest::addColumn<quint8>("index");
        QTest::newRow("any speed: the usual 9600") << 0 << quint8(0x04);
        QTest::newRow("9600") << 9600 << quint8(0x04);
        QTest::newRow("600") << 600 << quint8(0x00);
        QTest::newRow("38400") << 38400 << quint8(0x06);
    }

    // A module made for a speed says so when queried, or the tool could not tell a set moves it.
    void factorySettings()
    {
        QFETCH(int, speed);
        QFETCH(quint8, index);
        // The table writes "hears every speed" as 0, where the traits leave the optional empty.
        const std::optional<int> made = speed ? std::optional(speed) : std::nullopt;
        QCOMPARE(VirtualModule::factorySettings(made).fields, fieldsWith(kSpeedField, index));
        VirtualModule module(ModuleTraits{.speed = made});
        // value(0) gives an empty array if the module does not answer, so the comparison fails
        // instead of reading past the end of an empty list.
        QCOMPARE(module.receive(kQuery).value(0),
                 VirtualModule::frame(0x5C, module.settings().fields));
        QCOMPARE(module.settings().fields, fieldsWith(kSpeedField, index));
    }

    void speedAfterSet_data()
    {
        QTest::addColumn<int>("speed"); // 0: hears every speed
        QTest::addColumn<bool>("ignoresSets");
        QTest::addColumn<quint8>("index");
        QTest::addColumn<int>("after");
        QTest::addColumn<bool>("stored");
        QTest::newRow("fixed at 9600, set to 19200: takes it")
            << 9600 << false << quint8(5) << 19200 << true;
        QTest::newRow("fixed at 38400, set to 600: takes it")
            << 38400 << false << quint8(0) << 600 << true;
        QTest::newRow("fixed at 9600, set to 9600: keeps it")
            << 9600 << false << quint8(4) << 9600 << true;
        // The 07 is stored like any other field and read back as set, but as it names no speed the
        // module stays at 9600.
        QTest::newRow("fixed at 9600, index 07: keeps it")
            << 9600 << false << quint8(7) << 9600 << true;
        // A module without a fixed speed stores the index and goes on hearing every speed;
        // otherwise a first set would tie it to one.
        QTest::newRow("any speed, set to 19200: still any") << 0 << false << quint8(5) << 0 << true;
        QTest::newRow("faulty, set to 19200: keeps speed and settings")
            << 9600 << true << quint8(5) << 9600 << false;
    }

    // Every set is confirmed with what it asked, even by a faulty module; the speed follows after.
    void speedAfterSet()
    {
        QFETCH(int, speed);
        QFETCH(bool, ignoresSets);
        QFETCH(quint8, index);
        QFETCH(int, after);
        QFETCH(bool, stored);
        ModuleTraits traits;
        traits.speed = speed ? std::optional(speed) : std::nullopt;
        traits.ignoresSets = ignoresSets;
        VirtualModule module(traits);
        const QByteArray set = setFrame(index);
        // Bytes 3 to 15 of the set come back under 5B. The frame is built anew because the other
        // command changes the checksum.
        QCOMPARE(module.receive(set), QList{VirtualModule::frame(0x5B, set.mid(2, 13))});
        QCOMPARE(module.speed().value_or(0), after);
        // For the faulty module this must be false: it confirmed the fields a moment ago but still
        // holds the old ones.
        QCOMPARE(module.settings().fields == set.mid(2, 13), stored);
    }

    // Out of the jig it hears nothing, not even the start of a frame to finish later.
    void takenOutHearsNothing()
    {
        VirtualModule module;
        module.receive(kQuery.left(9));
        // Nine bytes of a query are pending here. Taking the module out has to drop them, as the
        // last part of this test shows.
        module.takeOut();
        QVERIFY(!module.isIn());
        QVERIFY(module.receive(kQuery).isEmpty());
        QVERIFY(module.receive(setFrame(5)).isEmpty());
        QVERIFY(!module.hasPartialFrame());
        module.pressIn();
        // The other half of that query holds no AA of its own and gets no answer. Had the first
        // nine bytes survived, the two halves would make a whole query and be answered.
        QVERIFY(module.receive(kQuery.mid(9)).isEmpty());
        QCOMPARE(module.receive(kQuery), QList{kFactoryReply});
    }

    // Pressed in, a new module is there: factory settings at the speed it comes with.
    void pressedInIsFresh()
    {
        VirtualModule module(ModuleTraits{.speed = 9600});
        module.receive(VirtualModule::frame(0x5A, fieldsWith(kChannelField, 0x10)));
        // This set carries the factory channel, so it undoes the 0x10 of the one before. What is
        // left to tell the used module from a new one is the speed, index and line both.
        module.receive(setFrame(5));
        QCOMPARE(module.speed(), std::optional(19200));
        module.pressIn();
        QVERIFY(module.isIn());
        // Back to the 9600 of its traits and not the 19200 it was set to.
        QCOMPARE(module.speed(), std::optional(9600));
        QCOMPARE(module.settings().fields, StoredSettings{}.fields);
        QCOMPARE(module.receive(kQuery), QList{kFactoryReply});
    }

    void verifiedSets_data()
    {
        // Each entry is received on its own; "out" and "in" move the module instead.
        QTest::addColumn<QList<QByteArray>>("steps");
        // A set counts as verified when a query follows it while the module stays in, and that
        // query uses it up: a second query adds nothing, and two sets before one query count once.
        QTest::addColumn<int>("verified");
        const QByteArray set = setFrame(4);
        QTest::newRow("set, then query") << QList{set, kQuery} << 1;
        QTest::newRow("query, then set") << QList{kQuery, set} << 0;
        QTest::newRow("a version request between") << QList{set, kVersionRequest, kQuery} << 1;
        QTest::newRow("two sets, one query") << QList{set, set, kQuery} << 1;
        QTest::newRow("one set, two queries") << QList{set, kQuery, kQuery} << 1;
        QTest::newRow("two sets, each queried") << QList{set, kQuery, set, kQuery} << 2;
        // Both frames arrive in one call, so the count has to follow the frames and not the calls
        // to receive.
        QTest::newRow("set and query in one chunk") << QList{QByteArray(set + kQuery)} << 1;
        // Leaving the jig forgets the set that awaited its query; the query reaches a new module,
        // which was never set.
        QTest::newRow("taken out before the query")
            << QList{set, QByteArray("out"), QByteArray("in"), kQuery} << 0;
        // A module that is out does not hear the query, so nothing is verified.
        QTest::newRow("query while out") << QList{set, QByteArray("out"), kQuery} << 0;
    }

    void verifiedSets()
    {
        QFETCH(QList<QByteArray>, steps);
        QFETCH(int, verified);
        VirtualModule module;
        for (const QByteArray& step : steps) {
            if (step == "out")
                module.takeOut();
            else if (step == "in")
                module.pressIn();
            else
                module.receive(step);
        }
        QCOMPARE(module.verifiedSets(), verified);
    }

    // The program: "out" on its input silences the module, "in" brings a fresh one.
    void commandsMoveTheModule()
    {
        VirtualModuleProcess module;
        ToolLine line(module.device(), B9600);
        // Channel 10 in place of the factory's 64 marks the first module, so that its reply can be
        // told from a new one's.
        const QByteArray set = VirtualModule::frame(0x5A, fieldsWith(kChannelField, 0x10));
        QVERIFY(line.write(set));
        QCOMPARE(line.read(18), VirtualModule::frame(0x5B, set.mid(2, 13)));
        QVERIFY(module.command("out"));
        QVERIFY(line.write(kQuery));
        // The command and the line are separate channels, so "in" could overtake the query.
        // Waiting until the program has reported both frames makes sure the query came while the
        // module was out.
        QTRY_COMPARE_WITH_TIMEOUT(module.received(), set + kQuery, 10000);
        QVERIFY(module.command("in"));
        QVERIFY(line.write(kQuery));
        // An answer from the module that was out would come first, with its channel.
        QCOMPARE(line.read(18), kFactoryReply);
    }

    // Fixed at a speed, it confirms a set at that speed and then hears only the new one; a module
    // pressed in has the first speed again.
    void aSetMovesTheModulesSpeed()
    {
        VirtualModuleProcess module({u"--baud"_s, u"9600"_s});
        ToolLine line(module.device(), B9600);
        const QByteArray set = setFrame(5);
        QVERIFY(line.write(set));
        QCOMPARE(line.read(18), VirtualModule::frame(0x5B, set.mid(2, 13)));
        QVERIFY(line.write(kQuery));
        // The module hears 19200 by now, so the 18 bytes sent at 9600 count as noise. They must be
        // counted before the line changes speed, or they might be taken for a query at the new
        // one.
        QTRY_COMPARE_WITH_TIMEOUT(module.noise(), int(kQuery.size()), 10000);
        line.setSpeed(B19200);
        QVERIFY(line.write(kQuery));
        // The same fields under 5C show that the module kept the set and hears at the speed it
        // asked for.
        QCOMPARE(line.read(18), VirtualModule::frame(0x5C, set.mid(2, 13)));

        QVERIFY(module.command("in"));
        QVERIFY(line.write(kQuery));
        // The new module is at 9600 again while the line is still at 19200. These 18 bytes are
        // noise as well and bring the total to 36.
        QTRY_COMPARE_WITH_TIMEOUT(module.noise(), 2 * int(kQuery.size()), 10000);
        line.setSpeed(B9600);
        QVERIFY(line.write(kQuery));
        QCOMPARE(line.read(18), kFactoryReply);
    }

    void afterAVerifiedSet_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("keeps");
        QTest::addColumn<bool>("swaps");
        QTest::newRow("a module keeps what it is set") << QStringList{} << true << false;
        QTest::newRow("a faulty one keeps its old settings")
            << QStringList{u"--ignore-set"_s} << false << false;
        QTest::newRow("a jig swaps it for a new one")
            << QStringList{u"--swap-after-set"_s, u"50"_s} << true << true;
    }

    // A set, its confirmation and the verifying query, as a production line runs them.
    void afterAVerifiedSet()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, keeps);
        QFETCH(bool, swaps);
        VirtualModuleProcess module(arguments);
        ToolLine line(module.device(), B9600);
        // The channel alone differs from the factory settings; the speed index stays 04, so the
        // line needs no change of speed.
        const QByteArray fields = fieldsWith(kChannelField, 0x10);
        QVERIFY(line.write(VirtualModule::frame(0x5A, fields)));
        QCOMPARE(line.read(18), VirtualModule::frame(0x5B, fields));
        QVERIFY(line.write(kQuery));
        // The faulty module has confirmed the set like the others, and only this answer gives it
        // away: channel 64 where 10 was set.
        QCOMPARE(line.read(18), keeps ? VirtualModule::frame(0x5C, fields) : kFactoryReply);
        if (!swaps) {
            QCOMPARE(module.printed("OUT"), 0);
            return;
        }
        // Waits for both reports before it queries, so that the question goes to the new module
        // and not to the old one or an empty jig. The factory channel in the reply then proves the
        // swap.
        QVERIFY(module.waitForPrinted("OUT", 1));
        QVERIFY(module.waitForPrinted("IN", 1));
        QVERIFY(line.write(kQuery));
        QCOMPARE(line.read(18), kFactoryReply);
    }

    void passesDataOverTheAir_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<speed_t>("speed");
        QTest::addColumn<QByteArray>("there");
        QTest::addColumn<QByteArray>("back");
        QByteArray many;
        // 7 and 256 have no common factor, so the bytes run through all 256 values before they
        // repeat. Control characters and AA are among them, which would show a line that is not
        // raw or a module that looks for frames.
        for (int i = 0; i < 2500; ++i)
            many.append(char(i * 7));
        QTest::newRow("a query is data to pass, not to answer")
            << QStringList{} << speed_t(B9600) << kQuery << QByteArray("OK\r\n");
        QTest::newRow("slow modules, at 600 bit/s")
            << QStringList{u"--baud"_s, u"600"_s} << speed_t(B600) << QByteArray("slow and steady")
            << QByteArray("ack");
        QTest::newRow("a poor link, 300 ms late")
            << QStringList{u"--delay"_s, u"300"_s} << speed_t(B9600) << QByteArray("late")
            << QByteArray("later");
        // The way back starts one byte later, so its 2499 bytes cannot be mistaken for a copy of
        // the 2500 sent there.
        QTest::newRow("more than a packet holds, in order")
            << QStringList{u"--baud"_s, u"38400"_s} << speed_t(B38400) << many << many.sliced(1);
    }

    // Two modules in normal mode on one air pass what their lines bring both ways, untouched.
    void passesDataOverTheAir()
    {
        QFETCH(QStringList, arguments);
        QFETCH(speed_t, speed);
        QFETCH(QByteArray, there);
        QFETCH(QByteArray, back);
        // Puts the modules in normal mode from the start; without it they would take their lines'
        // bytes for frames.
        arguments << u"--transparent"_s;
        const SharedAir air;
        VirtualModuleProcess a(air.arguments(arguments), air.environment());
        VirtualModuleProcess b(air.arguments(arguments), air.environment());
        ToolLine lineA(a.device(), speed);
        ToolLine lineB(b.device(), speed);
        QVERIFY(lineA.write(there));
        QCOMPARE(lineB.read(there.size()), there);
        QVERIFY(lineB.write(back));
        // An answer from A to the query would come before it.
        QCOMPARE(lineA.read(back.size()), back);
        QTRY_COMPARE_WITH_TIMEOUT(a.received(), there, 10000);
        // A module prints one entry for each packet it hears, and longer data takes several, so
        // the entries are joined before comparing.
        QTRY_COMPARE_WITH_TIMEOUT(b.printedBytes("AIR").join(), there, 10000);
    }

    void noiseScalesWithTheSpeeds_data()
    {
        QTest::addColumn<int>("sent");
        QTest::addColumn<int>("reader");
        QTest::addColumn<int>("module");
        QTest::addColumn<int>("count");
        // The count is sent * reader / module: 10 * 19200 / 9600 is 20. Further down, 7 * 19200 /
        // 38400 is 3.5 and becomes 4, and 3 * 600 / 38400 is far below one and is raised to 1.
        QTest::newRow("a reader twice as fast frames twice the bytes") << 10 << 19200 << 9600 << 20;
        QTest::newRow("one half as fast, half") << 10 << 4800 << 9600 << 5;
        QTest::newRow("a half byte rounds up") << 7 << 19200 << 38400 << 4;
        QTest::newRow("a far slower one still a byte") << 3 << 600 << 38400 << 1;
        QTest::newRow("far faster") << 2 << 115200 << 600 << 384;
    }

    // What a reader at another speed makes of a packet: as many bytes as its UART frames in the
    // packet's time, none of them the byte sent in its place, the same again from the same seed.
    void noiseScalesWithTheSpeeds()
    {
        QFETCH(int, sent);
        QFETCH(int, reader);
        QFETCH(int, module);
        QFETCH(int, count);
        QByteArray bytes;
        for (int i = 0; i < sent; ++i)
            bytes.append(char(i * 37));
        const SpeedMismatch speeds{.readerBitsPerSecond = reader, .moduleBitsPerSecond = module};
        std::mt19937 random(7);
        const QByteArray noise = lineNoise(bytes, speeds, random);
        QCOMPARE(noise.size(), count);
        for (qsizetype i = 0; i < noise.size(); ++i)
            QVERIFY(noise.at(i) != bytes.at(i * sent / count));
        // The first generator has moved on, so repeating the noise takes a new one with the same
        // seed.
        std::mt19937 again(7);
        QCOMPARE(lineNoise(bytes, speeds, again), noise);
    }

    void garbledAtAnotherSpeed_data()
    {
        QTest::addColumn<QStringList>("arguments"); // B's, and its twin's
        QTest::addColumn<speed_t>("readerSpeed");
        QTest::addColumn<int>("count"); // 0: the packet itself
        // The packet has 11 bytes: 22 at twice the speed, 5.5 and so 6 at half, 132 at twelve
        // times.
        QTest::newRow("a reader at 19200, twice the bytes")
            << QStringList{u"--baud"_s, u"9600"_s} << speed_t(B19200) << 22;
        QTest::newRow("a reader at 4800, half")
            << QStringList{u"--baud"_s, u"9600"_s} << speed_t(B4800) << 6;
        QTest::newRow("a reader at 115200, twelve times")
            << QStringList{u"--baud"_s, u"9600"_s} << speed_t(B115200) << 132;
        QTest::newRow("a reader at the module's speed: the packet")
            << QStringList{u"--baud"_s, u"9600"_s} << speed_t(B9600) << 0;
        QTest::newRow("a module that hears every speed is heard at every speed")
            << QStringList{} << speed_t(B19200) << 0;
    }

    // B and its twin hear A's packet; their readers, at another speed than theirs, get noise in
    // its place, the same from the same seed.
    void garbledAtAnotherSpeed()
    {
        QFETCH(QStringList, arguments);
        QFETCH(speed_t, readerSpeed);
        QFETCH(int, count);
        const QByteArray packet("hello world");
        const SharedAir air;
        VirtualModuleProcess a(air.arguments({u"--transparent"_s}), air.environment());
        // B and its twin get the same arguments, seed included. That is what lets the test expect
        // the very same noise on both lines.
        arguments << u"--transparent"_s << u"--seed"_s << u"5"_s;
        VirtualModuleProcess b(air.arguments(arguments), air.environment());
        VirtualModuleProcess twin(air.arguments(arguments), air.environment());
        ToolLine lineA(a.device(), B9600);
        ToolLine lineB(b.device(), readerSpeed);
        ToolLine lineTwin(twin.device(), readerSpeed);
        QVERIFY(lineA.write(packet));
        if (count == 0) {
            QCOMPARE(lineB.read(packet.size()), packet);
            // The packet is reported under AIR when it arrives whole and under GARBLED when it
            // does not, and the test checks that the other list stays empty.
            QTRY_COMPARE_WITH_TIMEOUT(b.printedBytes("AIR"), QList{packet}, 10000);
            QCOMPARE(b.printedBytes("GARBLED"), QList<QByteArray>{});
            return;
        }
        const QByteArray noise = lineB.read(count);
        // A read that times out returns fewer bytes, so the length is checked before the noise is
        // used as the standard for the report and the twin.
        QCOMPARE(noise.size(), count);
        QTRY_COMPARE_WITH_TIMEOUT(b.printedBytes("GARBLED"), QList{noise}, 10000);
        QCOMPARE(b.printedBytes("AIR"), QList<QByteArray>{});
        QCOMPARE(lineTwin.read(count), noise);
        // The whole of the noise has been read, so anything left here would be the packet itself,
        // or more bytes than the speeds allow.
        QCOMPARE(lineB.readAvailable(), QByteArray());
    }

    void hearsOnlyWhereTuned_data()
    {
        QTest::addColumn<QByteArray>("fields"); // what B is set to before it goes normal
        QTest::addColumn<bool>("hears");
        // The control case: B goes through the same set and the same switch and still hears, so
        // the silence in the other rows comes from the field that was changed.
        QTest::newRow("the factory settings again") << StoredSettings{}.fields << true;
        QTest::newRow("another channel") << fieldsWith(kChannelField, 0x10) << false;
        QTest::newRow("another network ID") << fieldsWith(kNetworkIdField, 0x12) << false;
        // B was started without a fixed speed, so its own line works as before. It is the stored
        // index, 05 against the 04 of A and C, that keeps the packets from it.
        QTest::newRow("another module speed") << fieldsWith(kSpeedField, 0x05) << false;
    }

    // B is set as the tool would set it, then switched to normal mode: only where A and C are
    // tuned does it hear them.
    void hearsOnlyWhereTuned()
    {
        QFETCH(QByteArray, fields);
        QFETCH(bool, hears);
        const SharedAir air;
        VirtualModuleProcess a(air.arguments({u"--transparent"_s}), air.environment());
        // Not transparent, unlike its neighbours: B has to start in setup mode to take the set
        // below as a frame.
        VirtualModuleProcess b(air.arguments({}), air.environment());
        VirtualModuleProcess c(air.arguments({u"--transparent"_s}), air.environment());
        ToolLine lineA(a.device(), B9600);
        ToolLine lineB(b.device(), B9600);
        ToolLine lineC(c.device(), B9600);
        QVERIFY(lineB.write(VirtualModule::frame(0x5A, fields)));
        QCOMPARE(lineB.read(18), VirtualModule::frame(0x5B, fields));
        QVERIFY(b.command("normal"));

        QVERIFY(lineA.write("ping"));
        QCOMPARE(lineC.read(4), QByteArray("ping"));
        // A round trip after: B has long had A's packet when A has C's.
        QVERIFY(lineC.write("pong"));
        QCOMPARE(lineA.read(4), QByteArray("pong"));
        if (hears) {
            // Both packets, in the order they were sent: A's from the first leg and C's from the
            // second.
            QCOMPARE(lineB.read(8), QByteArray("pingpong"));
            return;
        }
        QCOMPARE(lineB.readAvailable(), QByteArray());
        QCOMPARE(b.printedBytes("AIR"), QList<QByteArray>{});
    }

    // A module in setup mode keeps off the air; "normal" puts it on, "setup" takes it off again
    // and it answers frames as before. C, in normal mode throughout, shows when a packet is out.
    void setupModeKeepsOffTheAir()
    {
        const SharedAir air;
        VirtualModuleProcess a(air.arguments({}), air.environment());
        VirtualModuleProcess b(air.arguments({u"--transparent"_s}), air.environment());
        VirtualModuleProcess c(air.arguments({u"--transparent"_s}), air.environment());
        ToolLine lineA(a.device(), B9600);
        ToolLine lineB(b.device(), B9600);
        ToolLine lineC(c.device(), B9600);
        QVERIFY(lineB.write("unheard"));
        // C having the packet shows that it went out, so A's silence about it later is A's doing
        // and not a packet that was never sent.
        QCOMPARE(lineC.read(7), QByteArray("unheard"));
        QVERIFY(lineA.write("unsent"));
        // A has dealt with B's packet, which reached it first.
        QTRY_COMPARE_WITH_TIMEOUT(a.received(), QByteArray("unsent"), 10000);

        QVERIFY(a.command("normal"));
        QVERIFY(lineA.write("sent"));
        // What went before would come first.
        QCOMPARE(lineB.read(4), QByteArray("sent"));
        QVERIFY(lineB.write("heard"));
        QCOMPARE(lineA.read(5), QByteArray("heard"));

        QVERIFY(a.command("setup"));
        QVERIFY(lineA.write(kQuery));
        QCOMPARE(lineA.read(18), kFactoryReply);
        QVERIFY(lineB.write("unheard"));
        // C has read nothing since the first packet, so its line holds the rest in order: "sent",
        // "heard" and "unheard", 4 + 5 + 7 = 16 bytes. "unsent" is not among them.
        QCOMPARE(lineC.read(16), QByteArray("sentheardunheard"));
        QVERIFY(lineA.write(kVersionRequest));
        // A has had time to deal with B's last packet. Had it put it on its line, those bytes
        // would be read here instead of the answer.
        QCOMPARE(lineA.read(3), QByteArray::fromHex("010005"));
        // Of the three packets B sent, A reports the one that came while it was in normal mode.
        QCOMPARE(a.printedBytes("AIR"), QList<QByteArray>{"heard"});
    }

    // Each packet is either put on the line or lost, never both; the same seed loses the same
    // ones.
    void losesPacketsAsSeeded()
    {
        const SharedAir air;
        // The loss is on the receiving side: A sends without it, and B and its twin each decide by
        // their own generator, started from the same seed.
        const QStringList lossy{u"--transparent"_s, u"--loss"_s, u"50"_s, u"--seed"_s, u"7"_s};
        VirtualModuleProcess a(air.arguments({u"--transparent"_s}), air.environment());
        VirtualModuleProcess b(air.arguments(lossy), air.environment());
        VirtualModuleProcess twin(air.arguments(lossy), air.environment());
        ToolLine lineA(a.device(), B9600);
        ToolLine lineB(b.device(), B9600);
        QList<QByteArray> sent;
        for (int i = 0; i < 20; ++i) {
            sent.append("packet " + QByteArray::number(i));
            QVERIFY(lineA.write(sent.last()));
            // Each is heard or lost before the next goes, so that no two make one packet.
            for (VirtualModuleProcess* module : {&b, &twin})
                QTRY_COMPARE_WITH_TIMEOUT(module->printedBytes("AIR").size() +
                                              module->printedBytes("DROP").size(),
                                          i + 1, 10000);
        }
        const QList<QByteArray> dropped = b.printedBytes("DROP");
        QList<QByteArray> kept;
        // What was not dropped must have been heard, in the order sent. The numbers make the
        // packets distinct, and whole packets are compared, so "packet 1" is not confused with
        // "packet 10".
        std::copy_if(sent.cbegin(), sent.cend(), std::back_inserter(kept),
                     [&dropped](const QByteArray& packet) { return !dropped.contains(packet); });
        QCOMPARE(b.printedBytes("AIR"), kept);
        QCOMPARE(lineB.read(kept.join().size()), kept.join());
        // The seed has to give both kinds. If nothing were lost, or everything, the comparisons
        // above would pass without showing anything.
        QVERIFY(!kept.isEmpty());
        QVERIFY(!dropped.isEmpty());
        QCOMPARE(twin.printedBytes("DROP"), dropped);
    }

    // A looped module sends back all it hears.
    void loopSendsBack()
    {
        const SharedAir air;
        VirtualModuleProcess a(air.arguments({u"--transparent"_s}), air.environment());
        VirtualModuleProcess loop(air.arguments({u"--loop"_s}), air.environment());
        // A looped module has no line for a tool to open, and gives this word where others name
        // their pseudo-terminal.
        QCOMPARE(loop.device(), u"loop"_s);
        ToolLine line(a.device(), B9600);
        QVERIFY(line.write("echo me"));
        QCOMPARE(line.read(7), QByteArray("echo me"));
        QTRY_COMPARE_WITH_TIMEOUT(loop.printedBytes("AIR"), QList<QByteArray>{"echo me"}, 10000);
    }

    // A module killed leaves its socket behind until a packet finds nobody there; one that ends
    // takes its own away.
    void leavesTheAirTidy()
    {
        const SharedAir air;
        VirtualModuleProcess a(air.arguments({u"--transparent"_s}), air.environment());
        VirtualModuleProcess killed(air.arguments({u"--transparent"_s}), air.environment());
        VirtualModuleProcess b(air.arguments({u"--transparent"_s}), air.environment());
        // The count is taken without waiting: a module's socket is there by the time its
        // VirtualModuleProcess is constructed.
        QCOMPARE(air.sockets().size(), 3);
        killed.vanish();
        ToolLine lineA(a.device(), B9600);
        ToolLine lineB(b.device(), B9600);
        QVERIFY(lineA.write("anyone?"));
        QCOMPARE(lineB.read(7), QByteArray("anyone?"));
        // A's packet goes to each socket it finds and removes the one nobody listens on. That may
        // come after B has its copy, so the count is waited for.
        QTRY_COMPARE_WITH_TIMEOUT(air.sockets().size(), 2, 10000);
        a.stop();
        b.stop();
        QVERIFY(a.exitedCleanly());
        QVERIFY(b.exitedCleanly());
        // The modules that ended by themselves removed their sockets, and the killed one's went
        // earlier, so nothing is left.
        QCOMPARE(air.sockets(), QStringList{});
    }

    void refusesWhatItCannotDo_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("deepRuntimeFolder");
        QTest::addColumn<int>("exitCode");
        // Eight characters repeated four times: the longest name allowed, made of each kind of
        // character allowed.
        const QString longest = u"a.b_c-D9"_s.repeated(4);
        QTest::newRow("an air of 32 letters, digits, . _ and -")
            << QStringList{u"--air"_s, longest} << false << 0;
        // Exit code 2 is for arguments that are refused as such; 1, further down, is for good
        // arguments that cannot be carried out here.
        QTest::newRow("an air of 33") << QStringList{u"--air"_s, longest + u'x'} << false << 2;
        QTest::newRow("an air without a name") << QStringList{u"--air"_s, QString()} << false << 2;
        QTest::newRow("a hidden air") << QStringList{u"--air"_s, u".air"_s} << false << 2;
        QTest::newRow("an air in another folder")
            << QStringList{u"--air"_s, u"../air"_s} << false << 2;
        QTest::newRow("an air with a space") << QStringList{u"--air"_s, u"my air"_s} << false << 2;
        // The name that passed above. Together with the 80 letters of the deep folder the path is
        // longer than the 108 bytes Linux allows for a socket address.
        QTest::newRow("an air too deep for a socket")
            << QStringList{u"--air"_s, longest} << true << 1;
        QTest::newRow("loss over 100") << QStringList{u"--loss"_s, u"100.5"_s} << false << 2;
        QTest::newRow("loss in words") << QStringList{u"--loss"_s, u"half"_s} << false << 2;
        QTest::newRow("a negative seed") << QStringList{u"--seed"_s, u"-7"_s} << false << 2;
        // The pause may be one number or a range from low to high; the row after this shows that
        // the single number is accepted.
        QTest::newRow("a trickle from high to low")
            << QStringList{u"--trickle"_s, u"200-50"_s} << false << 2;
        QTest::newRow("a trickle of a fixed pause")
            << QStringList{u"--trickle"_s, u"80"_s} << false << 0;
        // A loop has no line, so naming a device for it contradicts the other argument.
        QTest::newRow("a loop on a device")
            << QStringList{u"--loop"_s, u"--device"_s, u"/dev/null"_s} << false << 2;
    }

    // A wrong value is refused on one line before anything starts; a right one at the edge is not.
    void refusesWhatItCannotDo()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, deepRuntimeFolder);
        QFETCH(int, exitCode);
        const QTemporaryDir runtime;
        QString runtimePath = runtime.path();
        if (deepRuntimeFolder) {
            const QString deep = u"r"_s.repeated(80);
            // For the owner alone, as a runtime folder has to be, so that the length of the path
            // is the one thing wrong with it.
            QVERIFY(QDir(runtimePath)
                        .mkdir(deep, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
            runtimePath += u'/' + deep;
        }
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"XDG_RUNTIME_DIR"_s, runtimePath);
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(QUILMAR_VMODULE), arguments);
        process.closeWriteChannel(); // a module that starts ends at once
        QVERIFY(process.waitForFinished(10000));
        // Checked ahead of the exit code, which means nothing for a process that crashed.
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), exitCode);
        const QList<QByteArray> said = process.readAllStandardError().split('\n');
        if (exitCode == 0) {
            // Splitting an empty text gives one empty piece, so this says that nothing at all was
            // written to standard error.
            QCOMPARE(said, QList<QByteArray>{""});
            return;
        }
        // A module that starts reports on standard output, so silence there shows that the refusal
        // came first.
        QCOMPARE(process.readAllStandardOutput(), QByteArray());
        QCOMPARE(said.size(), 2); // one line, and its end
    }
};

// The child processes and their timeouts need an application object but no display, which the
// guiless main provides.
QTEST_GUILESS_MAIN(TestVirtualModule)
#include "tst_virtual_module.moc"
