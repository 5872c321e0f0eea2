/*
 * Checks the way module parameters become a command frame: the messages for badly filled fields,
 * the 18 frame fields with their checksum, and the separate tool that sums a typed frame.
 * Composition does not depend on the checks having passed, so malformed fields have fixed results
 * here as well. One test ties the two ways to a frame together by comparing setFrameOf with
 * composeFrameFields and reading the values back. Messages and list texts are compared exactly, so
 * a change of wording or spacing needs a change here.
 */
#include "protocol/Composition.h"
#include "protocol/FieldChecks.h"
#include "protocol/ModuleType.h"

#include <QTest>

#include <limits>

using namespace Qt::StringLiterals;

namespace {

const QString kNodeLength = u"输入错误，【模块ID项】必须是四位的16进制"_s;
const QString kNodeChars = u"输入错误，【模块ID项】包含非法字符"_s;
const QString kChannelLength = u"输入错误，【通讯信道】必须是两位的16进制"_s;
const QString kChannelChars = u"输入错误，【通讯信道】包含非法字符"_s;
const QString kNvRange = u"输入错误，(NV_80A)模块【通讯信道】范围应该是0~127之间"_s;
const QString kArvRange = u"输入错误，(ARV_A)(ARV_B)模块【通讯信道】范围应该是0~100之间"_s;

} // namespace

// Lets whole ParameterFields values be stored in a test table and fetched from it.
Q_DECLARE_METATYPE(ParameterFields)

class TestParameters : public QObject {
    Q_OBJECT

private slots:
    void fieldChecks_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("modeType");
        QTest::addColumn<QStringList>("messages");
        // The table holds the field as an int and the module type as text; fieldChecks turns both
        // back into their own types.
        const int node = int(CheckedField::NodeId);
        const int channel = int(CheckedField::Channel);
        QTest::newRow("module ID fine") << node << "12AB"
                                        << "ARV_B" << QStringList{};
        QTest::newRow("module ID bad character") << node << "12G4"
                                                 << "ARV_B" << QStringList{kNodeChars};
        QTest::newRow("module ID short, valid") << node << "123"
                                                << "ARV_B" << QStringList{kNodeLength};
        // Length and characters are checked independently, so one text can earn both messages, and
        // their order in the list is part of the result.
        QTest::newRow("module ID short and bad: bad stays last")
            << node << "12G"
            << "ARV_B" << QStringList{kNodeLength, kNodeChars};
        QTest::newRow("network ID")
            << int(CheckedField::NetId) << "00"
            << "ARV_B" << QStringList{u"输入错误，【网络ID项】必须是四位的16进制"_s};
        QTest::newRow("user data") << int(CheckedField::UserData) << "X"
                                   << "ARV_B"
                                   << QStringList{u"输入错误，【自定义数据】必须是四位的16进制"_s,
                                                  u"输入错误，【自定义数据】包含非法字符"_s};
        // The limit depends on the module type: 7F is 127, the last value NV_80A accepts, while
        // the ARV types stop at 64, which is 100. The rows stand on both sides of each limit.
        QTest::newRow("NV_80A 7F passes") << channel << "7F"
                                          << "NV_80A" << QStringList{};
        QTest::newRow("NV_80A 80 out of range") << channel << "80"
                                                << "NV_80A" << QStringList{kNvRange};
        QTest::newRow("ARV_B 64 passes") << channel << "64"
                                         << "ARV_B" << QStringList{};
        QTest::newRow("ARV_B 65 out of range") << channel << "65"
                                               << "ARV_B" << QStringList{kArvRange};
        QTest::newRow("ARV_A 65 out of range") << channel << "65"
                                               << "ARV_A" << QStringList{kArvRange};
        // G1 has no numeric value, so the range message is left out and only the character message
        // remains.
        QTest::newRow("bad character never out of range") << channel << "G1"
                                                          << "ARV_B" << QStringList{kChannelChars};
        // An empty text has no bad character and is not measured against the range, so the length
        // message stands alone.
        QTest::newRow("empty channel: length only") << channel << ""
                                                    << "NV_80A" << QStringList{kChannelLength};
        QTest::newRow("one digit") << channel << "5"
                                   << "ARV_B" << QStringList{kChannelLength};
    }

    void fieldChecks()
    {
        QFETCH(int, field);
        QFETCH(QString, text);
        QFETCH(QString, modeType);
        QTEST(fieldCheckMessages(CheckedField(field), text, ModuleType(modeType)), "messages");
    }

    void composition_data()
    {
        QTest::addColumn<QString>("nodeId");
        QTest::addColumn<int>("power");
        QTest::addColumn<QString>("channel");
        QTest::addColumn<QString>("frame");
        // The last field is the low byte of the sum of the others: AA + 5A + 04 + 60 + 12 is 170 +
        // 90 + 4 + 96 + 18 = 378, and 378 - 256 = 122, which is 7A.
        QTest::newRow("initial values") << "0000" << 0 << "60"
                                        << "AA 5A 00 00 00 00 00 00 00 04 00 60 00 00 00 12 00 7A";
        // The power index is written with its decimal digits but summed as hex: index 10 becomes
        // the text 10, adds 16, and 378 + 16 = 394 gives 8A.
        QTest::newRow("power 10 is 10") << "0000" << 10 << "60"
                                        << "AA 5A 00 00 00 00 00 10 00 04 00 60 00 00 00 12 00 8A";
        QTest::newRow("power 7 is 07") << "0000" << 7 << "60"
                                       << "AA 5A 00 00 00 00 00 07 00 04 00 60 00 00 00 12 00 81";
        // G4 goes into the text unchanged and adds -1 as a whole, unlike a pair in HexPairToByte:
        // 378 + 18 - 1 = 395, whose low byte is 8B.
        QTest::newRow("bad field sums as -1")
            << "12G4" << 0 << "60"
            << "AA 5A 12 G4 00 00 00 00 00 04 00 60 00 00 00 12 00 8B";
        // No zero is put in front of the single digit, so the text is one character shorter; the
        // sum is 378 - 96 + 5 = 287, low byte 1F.
        QTest::newRow("short channel shortens the text")
            << "0000" << 0 << "5"
            << "AA 5A 00 00 00 00 00 00 00 04 00 5 00 00 00 12 00 1F";
        // The ID is cut into a first and a second pair. With one digit the second is empty, which
        // leaves two blanks in a row and adds 0: 378 + 1 = 379, low byte 7B.
        QTest::newRow("short module ID") << "1" << 0 << "60"
                                         << "AA 5A 1  00 00 00 00 00 04 00 60 00 00 00 12 00 7B";
        // From a caller outside the window: the sum passes the largest int, its low byte counts.
        QTest::newRow("eight-digit channel")
            << "FFFF" << 0 << "FFFFFFFF"
            << "AA 5A FF FF 00 00 00 00 00 04 00 FFFFFFFF 00 00 00 12 00 17";
        // The largest int comes out as the text 14, which adds 20: 378 + 20 = 398, low byte 8E.
        QTest::newRow("largest power index")
            << "0000" << std::numeric_limits<int>::max() << "60"
            << "AA 5A 00 00 00 00 00 14 00 04 00 60 00 00 00 12 00 8E";
    }

    void composition()
    {
        QFETCH(QString, nodeId);
        QFETCH(int, power);
        QFETCH(QString, channel);
        const QStringList fields =
            composeFrameFields({true, nodeId, u"0000"_s, power, 4, channel, u"0000"_s});
        // The count holds for malformed fields too, because an empty piece still takes its place
        // in the list.
        QCOMPARE(fields.size(), 18);
        QTEST(frameTextOf(fields), "frame");
    }

    // Values the checks pass: the frame jobs send is the one the window composes, byte for byte.
    void setFrameIsTheComposedOne_data()
    {
        QTest::addColumn<ParameterFields>("fields");
        QTest::newRow("initial values")
            << ParameterFields{true, u"0000"_s, u"0000"_s, 0, 4, u"60"_s, u"0000"_s};
        // Indexes 10 and 12 have different decimal and hex digits, so a mix-up between writing and
        // reading them back would show.
        QTest::newRow("every field set, BCD indexes past 9")
            << ParameterFields{true, u"12AB"_s, u"FFFE"_s, 10, 12, u"7F"_s, u"0A0B"_s};
        QTest::newRow("not kept after power off")
            << ParameterFields{false, u"0001"_s, u"0100"_s, 7, 0, u"00"_s, u"FFFF"_s};
    }

    void setFrameIsTheComposedOne()
    {
        QFETCH(ParameterFields, fields);
        const CommandFrame frame = setFrameOf(fields);
        QCOMPARE(frame.text(), frameTextOf(composeFrameFields(fields)));
        ParameterFields read = valuesOf(frame);
        read.keepAfterPowerOff = fields.keepAfterPowerOff; // a frame read back is always kept
        QCOMPARE(read, fields);
    }

    void notKeptAfterPowerOffIs5E()
    {
        const QStringList fields =
            composeFrameFields({false, u"0000"_s, u"0000"_s, 0, 4, u"60"_s, u"0000"_s});
        // Field 1 is 5A in the frames that are kept after power off.
        QCOMPARE(fields.at(1), u"5E"_s);
    }

    void checksumPairs_data()
    {
        QTest::addColumn<qsizetype>("length");
        QTest::addColumn<qsizetype>("pairs");
        // The count is length / 2 - 1, rounded half to even, which leaves out the checksum pair:
        // 36 gives 17, 35 gives 16.5 and so 16, 37 gives 17.5 and so 18.
        QTest::newRow("18 bytes") << qsizetype(36) << qsizetype(17);
        QTest::newRow("16.5 to even") << qsizetype(35) << qsizetype(16);
        QTest::newRow("17.5 to even") << qsizetype(37) << qsizetype(18);
        QTest::newRow("34") << qsizetype(34) << qsizetype(16);
        QTest::newRow("1.5") << qsizetype(5) << qsizetype(2);
        QTest::newRow("0.5") << qsizetype(3) << qsizetype(0);
        // Length 1 gives -0.5 and length 0 gives -1; both end at 0, so a caller can use the result
        // as a loop limit.
        QTest::newRow("negative") << qsizetype(1) << qsizetype(0);
        QTest::newRow("empty") << qsizetype(0) << qsizetype(0);
        // 10000000001 / 2 - 1 is 4999999999.5, which rounds to the even 5000000000. A count held
        // in 32 bits would fail here.
        QTest::newRow("past the int range")
            << qsizetype(10'000'000'001) << qsizetype(5'000'000'000);
    }

    void checksumPairs()
    {
        QFETCH(qsizetype, length);
        QTEST(checksumPairCount(length), "pairs");
    }

    void checksumTool_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("sum");
        QTest::addColumn<QString>("replaced"); // empty: left as it is
        const QString reset = u"AA 5A 00 00 00 00 00 00 00 04 00 64 00 00 00 12 00 7E"_s;
        // The first 17 pairs add up to 170 + 90 + 4 + 100 + 18 = 382, and 382 % 256 = 126 is the
        // 7E at the end. A correct checksum is written again, so the result is the same text, not
        // an empty one.
        QTest::newRow("factory reset") << reset << 382 << reset;
        // Blanks do not change the sum, but only a text of 53 8-bit characters has its checksum
        // replaced, and this one has 36.
        QTest::newRow("without blanks") << QString(reset).remove(u' ') << 382 << QString();
        QTest::newRow("empty") << "" << 0 << QString();
        QTest::newRow("wrong checksum replaced")
            << u"AA 5A 00 00 00 00 00 00 00 04 00 64 00 00 00 12 00 FF"_s << 382 << reset;
        // 8-bit text: "中" is two bad characters, one pair (0xEF) and two towards the length.
        QTest::newRow("GBK character as a pair") << u"AA中00"_s << 0xAA + 0xEF << QString();
        QTest::newRow("GBK character makes 53 characters")
            << u"AA 5A 00 00 00 00 00 00 00 04 00 64 00 00 00 12 00 中"_s << 382 << reset;
        QTest::newRow("52 characters with a GBK character are not 53")
            << u"AA 5A 00 00 00 00 00 00 00 04 00 64 00 00 00 12 00中"_s << 382 << QString();
    }

    void checksumTool()
    {
        QFETCH(QString, text);
        QFETCH(int, sum);
        QFETCH(QString, replaced);
        const ChecksumWork work = checksumWork(text);
        QCOMPARE(work.sum, qint64(sum));
        QCOMPARE(work.remainder, sum % 256);
        // The remainder computed from the text is passed on, so the two calls are tested as a
        // pair: first the sum, then the replacement.
        QCOMPARE(withChecksumReplaced(text, work.remainder).value_or(QString()), replaced);
    }

    void seventeenByteTextAddsSixteenPairs()
    {
        // 50 characters, 34 digits: 16 pairs, the last byte (0x12 here) is left out.
        const QString text = u"AA 5A 00 00 00 00 00 00 00 04 00 64 00 00 00 00 12"_s;
        QCOMPARE(text.size(), 50);
        QCOMPARE(checksumWork(text).sum, qint64(0xAA + 0x5A + 0x04 + 0x64));
    }

    void powerListsAndLooks()
    {
        QCOMPARE(ModuleType::powerListA().size(), 15);
        // The number before the colon equals the position in the list, and the uneven blanks after
        // it belong to the expected text.
        QCOMPARE(ModuleType::powerListA().at(9), u"9:  -10dbm"_s);
        QCOMPARE(ModuleType::powerListA().at(10), u"10: -15dbm"_s);
        QCOMPARE(ModuleType::powerListB().size(), 31);
        // List B rises by 1 dBm per index from -10, so index 10 is 0 dBm and index 30 is 20 dBm.
        QCOMPARE(ModuleType::powerListB().first(), u"0: -10dBm(默认)"_s);
        QCOMPARE(ModuleType::powerListB().at(9), u"9: -1dBm"_s);
        QCOMPARE(ModuleType::powerListB().at(10), u"10: 0dBm"_s);
        QCOMPARE(ModuleType::powerListB().last(), u"30: 20dBm"_s);
        // The extra parentheses keep the commas inside the braces from being read as separate
        // macro arguments.
        QCOMPARE(ModuleType::powerListC(), (QStringList{u"0: 6dBm(默认)"_s, u"1: 3dBm"_s,
                                                        u"2: 1dBm"_s, u"3:-2dBm"_s, u"4:-8dBm"_s}));
        QVERIFY(!ModuleType::parse(u"arv_b").has_value()); // identifiers are exact
        // The constructor takes an unknown identifier, and only model() shows that it matches
        // nothing; parse() gives no value at all.
        QVERIFY(!ModuleType(u"arv_b"_s).model().has_value());
        QCOMPARE(ModuleType(u"NV_80A"_s).channelHint(), u"(16进制单字节0x00~0x80)"_s);
        QVERIFY(!ModuleType(u"ARV_B"_s).baudAdjustable());
    }
};

QTEST_GUILESS_MAIN(TestParameters)
#include "tst_parameters.moc"
