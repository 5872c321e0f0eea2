/*
 * Checks what explainFrame shows for a frame's text under a module type: the split bytes, seven
 * result lines and the captions. The length of the text decides the course: 18 bytes are explained
 * field by field, three bytes are a version reply, and the other lengths in the results table give
 * a length error with the remaining lines empty. Many of the frames start from the query frame,
 * with frameWith replacing one byte, and resultsOf makes the results comparable with a table
 * column.
 */
#include "protocol/CommandFrame.h"
#include "protocol/FrameExplanation.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString kQuery = kQueryFrame.toString();

// QTEST compares values of one type, so the results are copied into the QStringList that the
// column holds.
QStringList resultsOf(const FrameExplanation& shown)
{
    return QStringList(shown.results.begin(), shown.results.end());
}

// byte counts from 1 and must lie between 1 and 18: frameWith(8, "14") changes index 7, the power.
// The checksum stays 18 although 2C would then fit, so the tests rely on explainFrame naming the
// fields whatever the checksum says.
QString frameWith(int byte, const QString& digits)
{
    QStringList bytes = kQuery.split(u' ');
    bytes[byte - 1] = digits;
    return bytes.join(u' ');
}

} // namespace

// Two tests run from tables of results; the third looks at the split bytes and the captions, which
// those tables leave out.
class TestExplainer : public QObject {
    Q_OBJECT

private slots:
    void results_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QStringList>("results");
        // The order is fixed: command, module ID, network ID, power, speed, channel, user data.
        // powerAndBaudPerType picks its line by this position.
        const QStringList queryArvB{u"查询"_s,
                                    u"模块ID:0x0000"_s,
                                    u"网络ID:0x0000"_s,
                                    u"发射功率:6dbm"_s,
                                    u"波特率固定9600bps)"_s,
                                    u"通信信道:0x00"_s,
                                    u"自定义数据:0x0000"_s};
        QTest::newRow("query, ARV_B") << kQuery << "ARV_B" << queryArvB;
        // The same bytes under another type: power 00 is 12dbm instead of 6dbm, and speed 00 is
        // named where ARV_B shows its fixed text.
        QTest::newRow("query, NV_80A") << kQuery << "NV_80A" << QStringList{u"查询"_s,
                                                                            u"模块ID:0x0000"_s,
                                                                            u"网络ID:0x0000"_s,
                                                                            u"发射功率:12dbm"_s,
                                                                            u"波特率:600bps"_s,
                                                                            u"通信信道:0x00"_s,
                                                                            u"自定义数据:0x0000"_s};
        // Byte 10 is 04, the one speed that ARV_B's caption lists, and it is named. The ARV_B rows
        // with 00 or 06 there expect the fixed text instead.
        QTest::newRow("factory reset, ARV_B")
            << kFactoryResetFrame.toString() << "ARV_B" << QStringList{u"设置"_s,
                                                                       u"模块ID:0x0000"_s,
                                                                       u"网络ID:0x0000"_s,
                                                                       u"发射功率:6dbm"_s,
                                                                       u"波特率:9600bps"_s,
                                                                       u"通信信道:0x64"_s,
                                                                       u"自定义数据:0x0000"_s};
        // A command without a name is shown as a dash, and the fields after it are still
        // explained.
        QTest::newRow("version frame: 5D has no name") << kVersionFrame.toString() << "ARV_B"
                                                       << QStringList{u"-"_s,
                                                                      u"模块ID:0x0000"_s,
                                                                      u"网络ID:0x0000"_s,
                                                                      u"发射功率:6dbm"_s,
                                                                      u"波特率固定9600bps)"_s,
                                                                      u"通信信道:0x00"_s,
                                                                      u"自定义数据:0x0000"_s};
        // The blank at the end must not count towards the length. The checksum 00 does not fit
        // either, since the bytes add up to 0x318, and the fields are explained all the same.
        QTest::newRow("received frame, spaced")
            << u"AA 5B 12 34 56 78 00 02 00 04 00 21 00 0A BC 12 00 00 "_s << "ARV_A"
            << QStringList{u"设置确认(返回)"_s,   u"模块ID:0x1234"_s,  u"网络ID:0x5678"_s,
                           u"发射功率:-8dBm"_s,   u"波特率:9600bps"_s, u"通信信道:0x21"_s,
                           u"自定义数据:0x0ABC"_s};
        // Six empty texts after the message make up the seven results, so the count is the same
        // for a text that has no fields to explain.
        const QStringList emptyResults{QString(), QString(), QString(),
                                       QString(), QString(), QString()};
        QTest::newRow("version reply")
            << u"01 02 03 "_s << "ARV_B" << (QStringList{u"模块版本参数"_s} + emptyResults);
        QTest::newRow("empty text")
            << QString() << "ARV_B" << (QStringList{u"设置参数长度错误"_s} + emptyResults);
        // The query's 36 digits and one byte more: a text that is too long is reported as such,
        // not cut down to a frame.
        QTest::newRow("38 digits") << QString(kQuery + u" 00").remove(u' ') << "ARV_B"
                                   << (QStringList{u"设置参数长度错误"_s} + emptyResults);
        // 8-bit text: the Chinese character takes two of the 36 characters.
        QTest::newRow("GBK character counts twice")
            << QString(kQuery).remove(u' ').replace(u"0018"_s, u"00中"_s) << "ARV_B" << queryArvB;
        // Five characters, but the Chinese one counts as two, which makes the six of a version
        // reply.
        QTest::newRow("version reply with a GBK character")
            << u"0102中"_s << "ARV_B" << (QStringList{u"模块版本参数"_s} + emptyResults);
        QTest::newRow("command 5E") << frameWith(2, u"5E"_s) << "ARV_B"
                                    << QStringList{u"-"_s,
                                                   u"模块ID:0x0000"_s,
                                                   u"网络ID:0x0000"_s,
                                                   u"发射功率:6dbm"_s,
                                                   u"波特率固定9600bps)"_s,
                                                   u"通信信道:0x00"_s,
                                                   u"自定义数据:0x0000"_s};
    }

    void results()
    {
        QFETCH(QString, text);
        QFETCH(QString, type);
        QTEST(resultsOf(explainFrame(text, ModuleType(type))), "results");
    }

    void powerAndBaudPerType_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("byte");
        QTest::addColumn<QString>("digits");
        QTest::addColumn<QString>("result");
        QTest::newRow("NV_80A power 14") << "NV_80A" << 8 << "14"
                                         << "发射功率:-35dbm";
        QTest::newRow("NV_80A power 15") << "NV_80A" << 8 << "15"
                                         << "发射功率:设置错误.";
        QTest::newRow("NV_80A power 0A") << "NV_80A" << 8 << "0A"
                                         << "发射功率:设置错误.";
        QTest::newRow("NV_80A baud 07") << "NV_80A" << 10 << "07"
                                        << "波特率:设置错误.";
        QTest::newRow("ARV_B power 05") << "ARV_B" << 8 << "05"
                                        << "发射功率:设置错误.";
        // ARV_A names its 31 levels from its own list, not ARV_B's five.
        QTest::newRow("ARV_A power 04") << "ARV_A" << 8 << "04"
                                        << "发射功率:-6dBm";
        // In the ARV_A rows the level is the index less 10: 02 is -8dBm, 04 is -6dBm and 30 is
        // 20dBm. Index 30 is the last, so 31 is an error.
        QTest::newRow("ARV_A power 30") << "ARV_A" << 8 << "30"
                                        << "发射功率:20dBm";
        QTest::newRow("ARV_A power 31") << "ARV_A" << 8 << "31"
                                        << "发射功率:设置错误.";
        QTest::newRow("ARV_B power 04") << "ARV_B" << 8 << "04"
                                        << "发射功率:-8dbm";
        QTest::newRow("ARV_A baud 04") << "ARV_A" << 10 << "04"
                                       << "波特率:9600bps";
        QTest::newRow("ARV_B baud 06") << "ARV_B" << 10 << "06"
                                       << "波特率固定9600bps)";
    }

    void powerAndBaudPerType()
    {
        QFETCH(QString, type);
        QFETCH(int, byte);
        QFETCH(QString, digits);
        const FrameExplanation shown = explainFrame(frameWith(byte, digits), ModuleType(type));
        // Result 3 is the power and result 4 the speed, so a row may use only byte 8 or 10; any
        // other byte would be checked against the speed line.
        QTEST(shown.results[byte == 8 ? 3 : 4], "result");
    }

    void bytesAndCaptions()
    {
        const FrameExplanation arv = explainFrame(u"01 02 03 "_s, ModuleType(u"ARV_B"_s));
        QCOMPARE(arv.caption, u"（ARV_B）模块 命令字解析"_s);
        QCOMPARE(arv.powerCaption, u"RF Power 1Byte(0~4) "_s);
        QCOMPARE(arv.baudCaption, u"Baud 1Byte(4)波特率"_s);
        QCOMPARE(arv.bytes[2], u"03"_s);
        // A byte that the text does not reach is an empty entry, and its index stays valid.
        QVERIFY(arv.bytes[3].isEmpty());

        const FrameExplanation nv = explainFrame(u"AA5C0"_s, ModuleType(u"NV_80A"_s));
        // The captions follow the type: levels 0 to 14 and speeds 0 to 6 here, against levels 0 to
        // 4 and the single speed 4 for ARV_B.
        QCOMPARE(nv.powerCaption, u"RF Power 1Byte(0~14)"_s);
        QCOMPARE(nv.baudCaption, u"Baud 1Byte(0~6)波特率"_s);
        QCOMPARE(nv.bytes[2], u"0"_s); // one character where the text is short

        // These 38 digits are a length error in the results table, yet the bytes are filled: index
        // 17 is the frame's own last byte, 18, not the added 77.
        const QString longText = QString(kQuery + u" 77").remove(u' ');
        QCOMPARE(explainFrame(longText, ModuleType(u"ARV_B"_s)).bytes[17], u"18"_s);
    }
};

QTEST_GUILESS_MAIN(TestExplainer)
#include "tst_explainer.moc"
