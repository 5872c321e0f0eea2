/*
 * Checks the conversion between hexadecimal text and bytes in both directions, and the stricter
 * reading of hex typed by a person. Most tests are table driven: a slot ending in _data fills
 * columns and rows, and Qt Test runs the slot of the same name once per row, which fetches its
 * values by column name. The lenient functions turn malformed text into fixed bytes, while
 * parseTypedHex refuses it with a message. A seeded random run then holds the length rule, the
 * decoders and the round trip together.
 */
#include "common/AppError.h"
#include "common/GbkText.h"
#include "protocol/CommandFrame.h"
#include "protocol/HexCodec.h"
#include "protocol/ModuleType.h"
#include "protocol/ReplyDecoders.h"

#include <QRandomGenerator>
#include <QTest>
#include <cmath>

using namespace Qt::StringLiterals;

class TestHexCodec : public QObject {
    Q_OBJECT

private slots:
    void byteToHex2_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << 0 << "00";
        QTest::newRow("leading zero") << 7 << "07";
        QTest::newRow("upper case") << 126 << "7E";
        QTest::newRow("largest") << 255 << "FF";
    }

    void byteToHex2()
    {
        QFETCH(int, value);
        QTEST(ByteToHex2(value), "text");
    }

    void hexToInt_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value");
        QTest::newRow("empty is zero") << "" << 0;
        QTest::newRow("lower case") << "7f" << 127;
        QTest::newRow("mixed case") << "aBc" << 2748;
        QTest::newRow("four digits") << "FFFF" << 65535;
        // One bad character makes the whole text -1; the good digits around it give no partial
        // value.
        QTest::newRow("bad letter") << "0G" << -1;
        QTest::newRow("blank is bad") << " 1" << -1;
        QTest::newRow("sign is bad") << "-1" << -1;
        QTest::newRow("x is bad") << "0x1" << -1;
        QTest::newRow("non-ASCII is bad") << "１" << -1;
        // FFFFFFFF is 4294967295, past the int range. The result stays at 2147483647 instead of
        // wrapping to -1, which would read as bad input.
        QTest::newRow("eight digits stop at the largest int") << "FFFFFFFF" << 0x7FFFFFFF;
        QTest::newRow("long text stays large") << "123456789ABCDEF" << 0x7FFFFFFF;
    }

    void hexToInt()
    {
        QFETCH(QString, text);
        QTEST(HexToInt(text), "value");
    }

    void hexPairToByte_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("byte");
        QTest::newRow("lower case") << "7e" << 0x7E;
        QTest::newRow("FF") << "FF" << 0xFF;
        QTest::newRow("third character not read") << "123" << 0x12;
        // A bad or missing digit counts as -1 in high * 16 + low, and the low byte of the sum is
        // kept. G5 gives -16 + 5 = -11, which is 0xF5; 5G gives 80 - 1 = 79, which is 0x4F; GG
        // gives -16 - 1 = -17, which is 0xEF.
        QTest::newRow("bad high digit borrows") << "G5" << 0xF5;
        QTest::newRow("bad low digit borrows") << "5G" << 0x4F;
        QTest::newRow("lower-case bad letter") << "g0" << 0xF0;
        QTest::newRow("missing low digit") << "A" << 0x9F;
        QTest::newRow("missing low digit after 0") << "0" << 0xFF;
        QTest::newRow("empty") << "" << 0xEF;
        QTest::newRow("both bad") << "GG" << 0xEF;
        // Texts are 8-bit: a Chinese character is its two GBK bytes, both bad digits.
        QTest::newRow("GBK character fills the pair") << "中5" << 0xEF;
        QTest::newRow("GBK character as low digit") << "5中" << 0x4F;
    }

    void hexPairToByte()
    {
        QFETCH(QString, text);
        QFETCH(int, byte);
        QCOMPARE(int(HexPairToByte(text)), byte);
    }

    void hexTextToBytes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << "" << QByteArray();
        QTest::newRow("one character: nothing") << "A" << QByteArray();
        QTest::newRow("even") << "AA5C" << QByteArray("\xAA\x5C");
        // The byte count is half the 8-bit length, rounded half to even. Three characters give
        // 1.5, so 2 bytes, the second borrowing for its missing digit; five give 2.5, also 2
        // bytes, and the last character is lost.
        QTest::newRow("odd length 4m+3 borrows") << "AA5" << QByteArray("\xAA\x4F");
        QTest::newRow("odd length 4m+1 drops the last") << "AA5C0" << QByteArray("\xAA\x5C");
        // The size is passed because the zero byte would otherwise end the literal after two
        // bytes.
        QTest::newRow("odd length 4m+3, longer") << "AA5C001" << QByteArray("\xAA\x5C\x00\x0F", 4);
        // A blank is a bad digit here, not a separator: the second pair is the blank and 5, -16 +
        // 5 = 0xF5, and the C is dropped by the rounding of 2.5.
        QTest::newRow("blank left in") << "AA 5C" << QByteArray("\xAA\xF5");
        QTest::newRow("GBK character is two characters") << "AA中" << QByteArray("\xAA\xEF");
        QTest::newRow("GBK character makes 4m+3") << "A中" << QByteArray("\x9F\xEF");
        QTest::newRow("GBK character makes 4m+3, longer")
            << "AA5C中0" << QByteArray("\xAA\x5C\xEF\xFF");
        QTest::newRow("GBK character makes 4m+1") << "AA5中" << QByteArray("\xAA\x4F");
        QTest::newRow("full-width digit is bad") << "１２" << QByteArray("\xEF\xEF");
    }

    void hexTextToBytes()
    {
        QFETCH(QString, text);
        QTEST(HexTextToBytes(text), "bytes");
    }

    void bytesToHexText_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        // A blank follows each byte, the last one too, so text meant to match a frame has to be
        // trimmed.
        QTest::newRow("trailing blank") << QByteArray("\xAA\x5B") << "AA 5B ";
        QTest::newRow("empty") << QByteArray() << "";
        QTest::newRow("zero byte") << QByteArray(1, '\0') << "00 ";
    }

    void bytesToHexText()
    {
        QFETCH(QByteArray, bytes);
        QTEST(BytesToHexText(bytes), "text");
    }

    void frameTextMakesEighteenBytes()
    {
        const QString digits = withoutBlanks(kFactoryResetFrame);
        // 18 pairs with 17 blanks between them make 53 characters, 36 of them digits.
        QCOMPARE(kFactoryResetFrame.size(), 53);
        QCOMPARE(digits.size(), 36);
        const QByteArray bytes = HexTextToBytes(digits);
        QCOMPARE(bytes.size(), 18);
        QCOMPARE(BytesToHexText(bytes).trimmed(), kFactoryResetFrame.toString());
    }

    // Random text never breaks the codec or the decoders, and bytes survive a round trip.
    void randomInput()
    {
        // The fixed seed makes a failing round come back on the next run.
        QRandomGenerator random(1215);
        const QString alphabet = QStringLiteral("0123456789ABCDEFabcdefGgxX -+\t\0█中");
        for (int round = 0; round < 5000; ++round) {
            QString text;
            const int length = random.bounded(80);
            for (int i = 0; i < length; ++i)
                text += alphabet.at(random.bounded(alphabet.size()));

            // At most four digits keep the value within 0xFFFF, and -1 is the one negative result
            // allowed.
            const int value = HexToInt(text.left(4));
            QVERIFY(value >= -1 && value <= 0xFFFF);
            // The default rounding of nearbyint is half to even; the length counts GBK bytes.
            const qsizetype eightBitLength = toGbk(text).size();
            QCOMPARE(HexTextToBytes(text).size(), qsizetype(std::nearbyint(eightBitLength / 2.0)));
            for (const QString& type : ModuleType::identifiers())
                decodeSettingsReply(text, ModuleType(type));
            // decodeVersionReply may refuse the text with an AppError. Another type of exception,
            // or one from decodeSettingsReply above, leaves the slot and fails the test.
            try {
                decodeVersionReply(text);
            } catch (const AppError&) {
            }

            QByteArray bytes(random.bounded(40), Qt::Uninitialized);
            for (char& byte : bytes)
                byte = static_cast<char>(random.bounded(256));
            // Without blanks the text has two digits per byte, so no rounding or borrowing takes
            // part and the bytes must come back exactly.
            QCOMPARE(HexTextToBytes(withoutBlanks(BytesToHexText(bytes))), bytes);
        }
    }

    // What an operator types for a program that must not guess.
    void typedHex_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("problem");
        QTest::newRow("pairs with blanks") << "AA 5c  0F" << QByteArray("\xAA\x5C\x0F") << "";
        QTest::newRow("pairs without blanks, a tab")
            << "aa5C\t0f" << QByteArray("\xAA\x5C\x0F") << "";
        QTest::newRow("nothing") << "  " << QByteArray() << "";
        QTest::newRow("a letter past F")
            << "AZ" << QByteArray() << u"第 2 个字符“Z”不是十六进制数字"_s;
        QTest::newRow("0x prefixes")
            << "0xAA" << QByteArray() << u"第 2 个字符“x”不是十六进制数字"_s;
        // Positions count from 1 over the whole text, blanks included, so the lone 5 is character
        // 4. Blanks may stand between pairs but not between the two digits of one.
        QTest::newRow("a blank inside a pair")
            << "AA 5 C" << QByteArray()
            << u"第 4 个字符“5”缺少同一字节的第二位数字（每个字节两位十六进制数字）"_s;
        // The bytes stay empty although AA was a good pair: a text with a problem yields nothing.
        QTest::newRow("an odd digit at the end")
            << "AA5" << QByteArray()
            << u"第 3 个字符“5”缺少同一字节的第二位数字（每个字节两位十六进制数字）"_s;
        QTest::newRow("a control character shown escaped")
            << u"AA\x07"_s << QByteArray() << u"第 3 个字符“\\x07”不是十六进制数字"_s;
        QTest::newRow("a right-to-left override shown escaped")
            << u"AA\u202E"_s << QByteArray() << u"第 3 个字符“\\u202e”不是十六进制数字"_s;
        QTest::newRow("a full-width digit")
            << u"ＡＡ"_s << QByteArray() << u"第 1 个字符“Ａ”不是十六进制数字"_s;
    }

    void typedHex()
    {
        QFETCH(QString, text);
        QFETCH(QString, problem);
        const TypedHex typed = parseTypedHex(text);
        QTEST(typed.bytes, "bytes");
        // The optional problem becomes an empty string here, so an empty cell in the table means
        // that none is reported.
        QCOMPARE(typed.problem.value_or(QString()), problem);
    }
};

QTEST_GUILESS_MAIN(TestHexCodec)
#include "tst_hex_codec.moc"
