/*
 * Checks the conversion between GBK bytes and QString in both directions. Two tables of rows feed
 * fromGbk and toGbk, and many rows hold input that has no plain counterpart: stray lead bytes,
 * single high bytes, lone surrogates and characters GBK lacks. The last test sends the double-byte
 * range through fromGbk and the result back through toGbk, so there the two must be exact
 * inverses, which the separate tables would not show.
 */
#include "common/GbkText.h"

#include <QTest>

using namespace Qt::StringLiterals;

// The same table on every system: each converts through its own code page (ICU's GBK, Windows' 936)
// and a file must read and write alike on both.
class TestGbkText : public QObject {
    Q_OBJECT

private slots:
    void decoding_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("ASCII") << "Port=COM3"_ba << u"Port=COM3"_s;
        QTest::newRow("double-byte characters among ASCII")
            << "\xC4\xA3\xBF\xE9ID:"_ba << u"模块ID:"_s;
        QTest::newRow("the traffic view's block") << "07\xA8\x80Rec:"_ba << u"07█Rec:"_s;
        QTest::newRow("user-defined area") << "\xAA\xA1"_ba << u"\uE000"_s;
        QTest::newRow("0x80 alone is the euro sign") << "a\x80z"_ba << u"a€z"_s;
        QTest::newRow("0xFF alone") << "a\xFFz"_ba << u"a\uF8F5z"_s;
        // 0x30 lies below 0x40, where trail bytes begin, so 0x81 becomes U+FFFD and the 0 is read
        // again by itself. The literal is split because the 0 would otherwise continue the hex
        // escape.
        QTest::newRow("lead byte before ASCII: replaced, the ASCII kept") << "\x81"
                                                                             "0\xC4\xA3"_ba
                                                                          << u"\uFFFD0模"_s;
        QTest::newRow("lead byte before 0x7F") << "\xC4\x7F"_ba << u"\uFFFD\x7F"_s;
        QTest::newRow("lead byte before 0xFF") << "\xC4\xFF"_ba << u"\uFFFD\uF8F5"_s;
        // Unlike a lead byte followed by a wrong byte, one cut off by the end of the input leaves
        // no replacement character.
        QTest::newRow("lead byte at the very end is dropped") << "ab\xC4"_ba << u"ab"_s;
        QTest::newRow("a lone lead byte") << "\xC4"_ba << QString();
    }

    void decoding()
    {
        QFETCH(QByteArray, bytes);
        QTEST(fromGbk(bytes), "text");
    }

    void encoding_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("ASCII") << u"AA 5C 00"_s << "AA 5C 00"_ba;
        QTest::newRow("double-byte characters") << u"模块█"_s << "\xC4\xA3\xBF\xE9\xA8\x80"_ba;
        // Split for the same reason as above: the digit 1 would become part of the escape.
        QTest::newRow("euro sign") << u"€1"_s
                                   << "\x80"
                                      "1"_ba;
        QTest::newRow("U+F8F5") << u"\uF8F5"_s << "\xFF"_ba;
        QTest::newRow("not in GBK: one question mark each") << u"aä€ß"_s << "a?\x80?"_ba;
        QTest::newRow("outside the BMP: one question mark") << u"a😀b"_s << "a?b"_ba;
        QTest::newRow("invisible formatting characters are dropped")
            << u"\uFEFFa\u200Bb\u00AD\U000E0001"_s << "ab"_ba;
        QTest::newRow("lone low surrogate") << QString(u"a"_s + QChar(0xDC00) + u"b") << "a?b"_ba;
        QTest::newRow("high surrogate at the very end is dropped")
            << QString(u"模"_s + QChar(0xD800)) << "\xC4\xA3"_ba;
        // The part that converts goes in one piece; only the piece with the stranger is cut.
        QTest::newRow("one stranger in a long text")
            << QString(QString(1000, u'x') + u"ä"_s + QString(1000, u'模'))
            << QByteArray(QByteArray(1000, 'x') + '?' + QByteArray("\xC4\xA3").repeated(1000));
    }

    void encoding()
    {
        QFETCH(QString, text);
        QTEST(toGbk(text), "bytes");
    }

    // Every character of the code page's double-byte table, read at once and written back.
    void everyDoubleByteCharacterRoundTrips()
    {
        // 126 lead bytes times 190 trail bytes make 23,940 characters in 47,880 bytes.
        QByteArray table;
        for (int lead = 0x81; lead <= 0xFE; ++lead)
            for (int trail = 0x40; trail <= 0xFE; ++trail)
                if (trail != 0x7F)
                    table.append(char(lead)).append(char(trail));
        const QString text = fromGbk(table);
        // Two bytes must give exactly one UTF-16 unit; a pair that was dropped or read as two
        // characters would change the size.
        QCOMPARE(text.size(), table.size() / 2);
        QVERIFY(!text.contains(QChar::ReplacementCharacter));
        QCOMPARE(toGbk(text), table);
    }
};

QTEST_APPLESS_MAIN(TestGbkText)
#include "tst_gbk_text.moc"
