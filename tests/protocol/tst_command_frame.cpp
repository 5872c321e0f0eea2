/*
 * Checks the 18-byte command frames from both ends: building and sealing them, and reading replies
 * back as settings, faults or version text. A frame built as a CommandFrame must give the same
 * text as one written out by hand, and texts go the other way through withoutBlanks and
 * HexTextToBytes. Settings replies take two routes: decodeSettingsReply labels whatever digits it
 * finds, while ModuleSettings::ofReply accepts only a whole, correct reply. The module type
 * decides which table names a power level. The slots share no state, so no test depends on another
 * having run.
 */
#include "common/AppError.h"
#include "protocol/CommandFrame.h"
#include "protocol/HexCodec.h"
#include "protocol/ModuleSettings.h"
#include "protocol/ModuleSpeeds.h"
#include "protocol/ModuleType.h"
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
        // The checksum is the low byte of the sum of the first 17 bytes: AA + 5C + 12 = 0x118,
        // kept as 0x18.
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
        // The cast to quint8 comes first because char may be signed: 0xAA would otherwise widen to
        // -86 and not match.
        QCOMPARE(int(quint8(bytes.at(17))), checksum);
        QCOMPARE(int(quint8(bytes.at(0))), 0xAA);
        // Only the version frame has no length byte.
        QCOMPARE(int(quint8(bytes.at(15))), frame == kVersionFrame ? 0x00 : 0x12);
    }

    // The fixed frames are the typed frames of their commands.
    void fixedFramesAreTypedFrames()
    {
        // Neither of these two frames is sealed here, yet both texts carry their checksum, so a
        // newly constructed frame must already be complete.
        QCOMPARE(CommandFrame(FrameCommand::Query).text(), kQueryFrame.toString());
        QCOMPARE(CommandFrame(FrameCommand::Version).text(), kVersionFrame.toString());
        CommandFrame reset(FrameCommand::Set);
        reset.setField(FrameField::ModuleSpeed, kFactorySpeedIndex);
        reset.setField(FrameField::Channel, 0x64);
        // Sealed after the last field is set, so that the checksum counts speed 04 and channel 64
        // too: AA + 5A + 04 + 64 + 12 = 0x17E, kept as 7E.
        reset.seal();
        QCOMPARE(reset.text(), kFactoryResetFrame.toString());
    }

    // Each field at its bytes, two-byte fields high byte first; the others stay zero.
    void fieldsAtTheirBytes_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("text");
        // Counted from 1, the module ID is bytes 3 and 4. The checksum follows the value: the
        // empty query's 0x118 + 12 + 34 = 0x15E, written 5E.
        QTest::newRow("module ID") << int(FrameField::ModuleId) << 0x1234
                                   << "AA 5C 12 34 00 00 00 00 00 00 00 00 00 00 00 12 00 5E";
        QTest::newRow("network ID") << int(FrameField::NetworkId) << 0xABCD
                                    << "AA 5C 00 00 AB CD 00 00 00 00 00 00 00 00 00 12 00 90";
        QTest::newRow("power") << int(FrameField::Power) << 0x14
                               << "AA 5C 00 00 00 00 00 14 00 00 00 00 00 00 00 12 00 2C";
        QTest::newRow("module speed") << int(FrameField::ModuleSpeed) << 0x06
                                      << "AA 5C 00 00 00 00 00 00 00 06 00 00 00 00 00 12 00 1E";
        QTest::newRow("channel") << int(FrameField::Channel) << 0x7F
                                 << "AA 5C 00 00 00 00 00 00 00 00 00 7F 00 00 00 12 00 97";
        QTest::newRow("user data") << int(FrameField::UserData) << 0x0A0B
                                   << "AA 5C 00 00 00 00 00 00 00 00 00 00 00 0A 0B 12 00 2D";
    }

    void fieldsAtTheirBytes()
    {
        QFETCH(int, field);
        QFETCH(int, value);
        QFETCH(QString, text);
        CommandFrame frame(FrameCommand::Query);
        frame.setField(FrameField(field), quint16(value));
        frame.seal();
        QCOMPARE(frame.text(), text);
        // Now back from the text: the parsed frame must give the value just written, and
        // fieldDigitsOf must find in the plain text the digits that the frame reports.
        const auto read = CommandFrame::fromBytes(HexTextToBytes(withoutBlanks(text)));
        QVERIFY(read);
        QCOMPARE(int(read->field(FrameField(field))), value);
        QCOMPARE(fieldDigitsOf(text, FrameField(field)), frame.digits(FrameField(field)));
        QVERIFY(read->sameSettingsAs(frame));
    }

    void frameProblems_data()
    {
        QTest::addColumn<QString>("frame");
        QTest::addColumn<QString>("problem");
        QTest::newRow("a settings reply") << kQueryFrame.toString() << QString();
        QTest::newRow("short") << "AA 5C 00" << u"不是18字节的命令帧(收到3字节)"_s;
        // The checksum fits the altered byte, AB + 5C + 12 = 0x119, so only the header can be at
        // fault. The rows for the command, the length byte and byte 7 are made the same way.
        QTest::newRow("another header")
            << "AB 5C 00 00 00 00 00 00 00 00 00 00 00 00 00 12 00 19" << u"帧头不是AA(收到AB)"_s;
        QTest::newRow("another command")
            << "AA 5B 00 00 00 00 00 00 00 00 00 00 00 00 00 12 00 17" << u"命令字不是5C(收到5B)"_s;
        QTest::newRow("a bad checksum") << "AA 5C 00 00 00 00 00 00 00 00 00 00 00 00 00 12 00 19"
                                        << u"校验码错误(应为18，收到19)"_s;
        QTest::newRow("a length byte that is not 12, its checksum made to fit")
            << "AA 5C 00 00 00 00 00 00 00 00 00 00 00 00 00 13 00 19"
            << u"长度字节不是12(收到13)"_s;
        QTest::newRow("a byte that is always 00")
            << "AA 5C 00 00 00 00 01 00 00 00 00 00 00 00 00 12 00 19"
            << u"第7字节应为00(收到01)"_s;
    }

    void frameProblems()
    {
        QFETCH(QString, frame);
        QFETCH(QString, problem);
        QCOMPARE(settingsReplyProblem(frame).value_or(QString()), problem);
    }

    // What the explainer adds: the frame's own faults, whatever its command.
    void frameFaults_data()
    {
        QTest::addColumn<QString>("frame");
        QTest::addColumn<QStringList>("faults");
        QTest::newRow("query") << kQueryFrame.toString() << QStringList{};
        QTest::newRow("version read: its length byte is 00")
            << kVersionFrame.toString() << QStringList{};
        // Three bytes are no fault here, whereas settingsReplyProblem above reports a text of
        // three bytes as too short for a frame.
        QTest::newRow("version reply") << "01 00 05" << QStringList{};
        QTest::newRow("neither frame nor version reply")
            << "AA 5C" << QStringList{u"长度错误：命令帧是 18 字节，这里有 2 字节"_s};
        // Both faults are expected, the length byte first. The checksum is worked out over the
        // bytes as they stand, wrong length byte included: AA + 5A + 04 + 64 + 11 = 0x17D, so 7D.
        QTest::newRow("length byte and checksum")
            << "AA 5A 00 00 00 00 00 00 00 04 00 64 00 00 00 11 00 FF"
            << QStringList{u"长度字节错误：应为 12，这里是 11"_s,
                           u"校验码错误：应为 7D，这里是 FF"_s};
    }

    void frameFaults()
    {
        QFETCH(QString, frame);
        // The leading :: reaches the function under test; without it the name would mean this
        // slot, which takes no arguments.
        QTEST(::frameFaults(HexTextToBytes(withoutBlanks(frame))), "faults");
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
        // -1 + 100 = 99, less its first digit: 9. For -101 the sum is -1 and the character dropped
        // is the minus sign, which leaves 1.
        QTest::newRow("-1 of an empty list") << -1 << "9";
        QTest::newRow("-101") << -101 << "1";
        // The sum does not fit in an int, so it has to be formed in a wider type. After the first
        // digit at most two are kept: 2147483747 gives 14.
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
        // 9500015000 is more than an int holds; the result stays at 2147483647 instead of wrapping
        // round.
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
        // Fifteen names make indexes 0 to 14, the five of powerNamesB 0 to 4, and the seven speeds
        // 0 to 6. The rows below that go past a table depend on these sizes.
        QCOMPARE(ModuleType::powerNames().size(), 15);
        QCOMPARE(ModuleType::powerNames().first(), QStringLiteral("12dbm"));
        QCOMPARE(ModuleType::powerNames().last(), QStringLiteral("-35dbm"));
        QCOMPARE(ModuleType::powerNamesB(),
                 (QStringList{u"6dbm"_s, u"3dbm"_s, u"1dbm"_s, u"-2dbm"_s, u"-8dbm"_s}));
        QCOMPARE(moduleSpeedNames().size(), 7);
        QCOMPARE(moduleSpeedNames().at(kFactorySpeedIndex), QStringLiteral("9600bps"));
    }

    void settingsReply_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QStringList>("labels");
        // The last byte is 00 where the sum 0x2A8 would give A8, and the labels are still
        // expected: decodeSettingsReply does not refuse a wrong checksum.
        QTest::newRow("power 14, baud 04")
            << "AA 5C 12 34 56 78 00 14 00 04 00 64 00 00 00 12 00 00 "
            << QStringList{u"模块ID:1234"_s, u"组网ID:5678"_s, u"RF Power:14(-35dbm)"_s,
                           u"波特率:04(9600bps)"_s, u"RF信道:64"_s};
        // Written without blanks and split so that bytes 8 and 10 stand on their own. 0A fails
        // because A is no decimal digit; 07 is decimal, but past the last speed, 06.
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
        // Missing digits leave an ID or the channel cut short or empty, while power and speed,
        // which need a name from a table, show the error text.
        QTest::newRow("short reply")
            << "AA 5C 01 "
            << QStringList{u"模块ID:01"_s, u"组网ID:"_s, u"RF Power:(返回参数错误)"_s,
                           u"波特率:(返回参数错误)"_s, u"RF信道:"_s};
    }

    void settingsReply()
    {
        QFETCH(QString, reply);
        QFETCH(QStringList, labels);
        const SettingsReadBack read =
            decodeSettingsReply(reply, ModuleType(ModuleType::Model::NV80A));
        QCOMPARE((QStringList{read.moduleId, read.netId, read.power, read.baud, read.channel}),
                 labels);
    }

    // A whole reply decoded once, its power named from the type's own table.
    void moduleSettings_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("power");
        QTest::addColumn<QString>("speed");
        // The sum is 0x23E, hence 3E. One reply serves two types, to show that level 00 is 12dbm
        // for NV_80A and 6dbm for ARV_B.
        const QString power00 = u"AA 5C 12 AB 00 01 00 00 00 04 00 64 00 00 00 12 00 3E"_s;
        QTest::newRow("NV_80A power 00") << "NV_80A" << power00 << "12dbm"
                                         << "9600bps";
        QTest::newRow("ARV_B power 00") << "ARV_B" << power00 << "6dbm"
                                        << "9600bps";
        QTest::newRow("ARV_B power 05: past its 5 levels")
            << "ARV_B"
            << "AA 5C 00 00 00 00 00 05 00 06 00 00 00 00 00 12 00 23" << QString() << "38400bps";
        // The reply is whole and its checksum right, so settings are still returned; it is only
        // the two names that are missing.
        QTest::newRow("no BCD power, speed past the table")
            << "NV_80A"
            << "AA 5C 00 00 00 00 00 0A 00 07 00 00 00 00 00 12 00 29" << QString() << QString();
    }

    void moduleSettings()
    {
        QFETCH(QString, type);
        QFETCH(QString, reply);
        const auto settings = ModuleSettings::ofReply(reply, *ModuleType::parse(type));
        QVERIFY(settings);
        QTEST(settings->powerName().value_or(QString()), "power");
        QTEST(settings->speedName().value_or(QString()), "speed");
        QCOMPARE(settings->digits(FrameField::ModuleId),
                 fieldDigitsOf(reply, FrameField::ModuleId));
        // The labels and the typed settings must agree: the error text appears exactly when the
        // power level has no name.
        QCOMPARE(settings->readBack().power.contains(u"返回参数错误"_s),
                 !settings->powerName().has_value());
    }

    void moduleSettingsOfOtherReplies_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::newRow("empty") << QString();
        QTest::newRow("short") << "AA 5C 00";
        // The checksum is right, 0x17F kept as 7F, so it is the command 5B that gets this reply
        // refused.
        QTest::newRow("a set's confirmation")
            << "AA 5B 00 00 00 00 00 00 00 04 00 64 00 00 00 12 00 7F";
        QTest::newRow("bad checksum") << "AA 5C 00 00 00 00 00 00 00 04 00 64 00 00 00 12 00 81";
    }

    void moduleSettingsOfOtherReplies()
    {
        QFETCH(QString, reply);
        QVERIFY(!ModuleSettings::ofReply(reply, ModuleType::startType()));
    }

    void versionReply_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("version");
        // Each byte's digits are read as a decimal number and written without leading zeros, with
        // a point after the first: 01, 02, 03 give 1.23, and 02, 10, 00 give 2.100.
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
        // With only two bytes the third is read as empty text, which is what the message quotes.
        QTest::newRow("two bytes") << "01 02 "
                                   << "'' is not a valid integer value";
    }

    void versionReplyThatIsNotDecimal()
    {
        QFETCH(QString, reply);
        QFETCH(QString, message);
        try {
            decodeVersionReply(reply);
            // Reached only if nothing was thrown; without it a reply that decodes would pass the
            // test unnoticed.
            QFAIL("decoded");
        } catch (const AppError& error) {
            QCOMPARE(error.message(), message);
        }
    }
};

QTEST_GUILESS_MAIN(TestCommandFrame)
#include "tst_command_frame.moc"
