#include "common/AppError.h"
#include "common/ModuleType.h"
#include "protocol/CommandFrame.h"
#include "protocol/HexCodec.h"
#include "protocol/ReplyDecoders.h"

#include <QTest>

#include <limits>

using namespace Qt::StringLiterals;

class TestCommandFrame : public QObject {
    Q_OBJECT

private slots:
    void fixedFramesCarryTheirChecksum_data()
    {
        QTest::addColumn<QString>("frame");
        QTest::addColumn<int>("checksum");
        QTest::newRow("query") << kQueryFrame.toString() << 0x18;
        QTest::newRow("version") << kVersionFrame.toString() << 0x07;
        QTest::newRow("factory reset, sum wraps from 0x17E")
            << kFactoryResetFrame.toString() << 0x7E;
    }

    void fixedFramesCarryTheirChecksum()
    {
        QFETCH(QString, frame);
        QFETCH(int, checksum);
        QCOMPARE(frame.size(), kFrameTextLength);
        const QByteArray bytes = HexTextToBytes(withoutBlanks(frame));
        QCOMPARE(bytes.size(), kFrameBytes);
        QCOMPARE(int(checksumOf(bytes.left(17))), checksum);
        QCOMPARE(int(quint8(bytes.at(17))), checksum);
        QCOMPARE(int(quint8(bytes.at(0))), 0xAA);
        // Only the version frame has no length byte.
        QCOMPARE(int(quint8(bytes.at(15))), frame == kVersionFrame ? 0x00 : 0x12);
    }

    void bcd_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("pair");
        QTest::newRow("0") << 0 << "00";
        QTest::newRow("9") << 9 << "09";
        QTest::newRow("10 is 0x10, not 0x0A") << 10 << "10";
        QTest::newRow("14") << 14 << "14";
        QTest::newRow("30") << 30 << "30";
    }

    void bcd()
    {
        QFETCH(int, index);
        QFETCH(QString, pair);
        QCOMPARE(bcdPairOf(index), pair);
        QCOMPARE(decimalValueOf(pair), std::optional<int>(index));
    }

    // Indexes no list of the window holds, from a caller outside it: the digits after the first
    // of index + 100.
    void bcdOutsideTheLists_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("pair");
        QTest::newRow("-1 of an empty list") << -1 << "9";
        QTest::newRow("-101") << -101 << "1";
        QTest::newRow("largest int: 2147483747") << std::numeric_limits<int>::max() << "14";
        QTest::newRow("smallest int: -2147483548") << std::numeric_limits<int>::min() << "21";
    }

    void bcdOutsideTheLists()
    {
        QFETCH(int, index);
        QTEST(bcdPairOf(index), "pair");
    }

    void bcdReadBack_data()
    {
        QTest::addColumn<QString>("digits");
        QTest::addColumn<int>("value"); // -1: not a BCD byte
        QTest::newRow("0x10 is index 10") << "10" << 10;
        QTest::newRow("0x0A is invalid") << "0A" << -1;
        QTest::newRow("0xF0 is invalid") << "F0" << -1;
        QTest::newRow("nothing left") << "" << -1;
        QTest::newRow("long text stops at the largest int") << "09500015000" << 0x7FFFFFFF;
    }

    void bcdReadBack()
    {
        QFETCH(QString, digits);
        QFETCH(int, value);
        QCOMPARE(decimalValueOf(digits).value_or(-1), value);
    }

    void valueNameTables()
    {
        QCOMPARE(ModuleType::powerNames().size(), 15);
        QCOMPARE(ModuleType::powerNames().first(), QStringLiteral("12dbm"));
        QCOMPARE(ModuleType::powerNames().last(), QStringLiteral("-35dbm"));
        QCOMPARE(ModuleType::powerNamesB(),
                 (QStringList{u"6dbm"_s, u"3dbm"_s, u"1dbm"_s, u"-2dbm"_s, u"-8dbm"_s}));
        QCOMPARE(ModuleType::baudNames().size(), 7);
        QCOMPARE(ModuleType::baudNames().at(4), QStringLiteral("9600bps"));
    }

    void settingsReply_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("power 14, baud 04")
            << "AA 5C 12 34 56 78 00 14 00 04 00 64 00 00 00 12 00 00 "
            << QStringList{u"模块ID:1234"_s, u"组网ID:5678"_s, u"RF Power:14(-35dbm)"_s,
                           u"波特率:04(9600bps)"_s, u"RF信道:64"_s};
        QTest::newRow("power 0A and baud 07 are errors")
            << "AA5C0000000000"
               "0A"
               "00"
               "07"
               "0000000000000000"
            << QStringList{u"模块ID:0000"_s, u"组网ID:0000"_s, u"RF Power:0A(返回参数错误)"_s,
                           u"波特率:07(返回参数错误)"_s, u"RF信道:00"_s};
        QTest::newRow("power 15 is past the table")
            << "AA 5C 00 00 00 00 00 15 00 06 00 7F "
            << QStringList{u"模块ID:0000"_s, u"组网ID:0000"_s, u"RF Power:15(返回参数错误)"_s,
                           u"波特率:06(38400bps)"_s, u"RF信道:7F"_s};
        QTest::newRow("short reply")
            << "AA 5C 01 "
            << QStringList{u"模块ID:01"_s, u"组网ID:"_s, u"RF Power:(返回参数错误)"_s,
                           u"波特率:(返回参数错误)"_s, u"RF信道:"_s};
    }

    void settingsReply()
    {
        QFETCH(QString, reply);
        QFETCH(QStringList, labels);
        const SettingsReadBack read = decodeSettingsReply(reply);
        QCOMPARE((QStringList{read.moduleId, read.netId, read.power, read.baud, read.channel}),
                 labels);
    }

    void versionReply_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("version");
        QTest::newRow("01 02 03") << "01 02 03 "
                                  << "1.23";
        QTest::newRow("01 00 05") << "01 00 05 "
                                  << "1.05";
        QTest::newRow("02 10 00") << "02 10 00 "
                                  << "2.100";
        QTest::newRow("longer reply: first three bytes") << "09 09 09 AA "
                                                         << "9.99";
    }

    void versionReply()
    {
        QFETCH(QString, reply);
        QTEST(decodeVersionReply(reply), "version");
    }

    void versionReplyThatIsNotDecimal_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("message");
        QTest::newRow("a settings reply") << "AA 5C 00 00 "
                                          << "'AA' is not a valid integer value";
        QTest::newRow("two bytes") << "01 02 "
                                   << "'' is not a valid integer value";
    }

    void versionReplyThatIsNotDecimal()
    {
        QFETCH(QString, reply);
        QFETCH(QString, message);
        try {
            decodeVersionReply(reply);
            QFAIL("decoded");
        } catch (const AppError& error) {
            QCOMPARE(error.message(), message);
        }
    }
};

QTEST_GUILESS_MAIN(TestCommandFrame)
#include "tst_command_frame.moc"
