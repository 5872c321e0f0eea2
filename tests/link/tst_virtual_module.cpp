/*
 * Feeds raw frames to VirtualModule in memory, without a port or process, and compares its answers
 * byte for byte. receive() takes whatever bytes have arrived and returns the answers they
 * complete, while the module keeps unfinished frames and its settings between calls.
 */
#include "VirtualModule.h"

#include <QTest>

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
        // The received frame ends in 00 although its other bytes sum to 19 hex in the low byte,
        // and it is still answered. The answer carries a proper sum, 1A.
        QTest::newRow("set and keep: confirmed with 5B")
            << QByteArray::fromHex("AA5A12345678000300050021000ABC120000")
            << QByteArray::fromHex("AA5B12345678000300050021000ABC12001A");
        QTest::newRow("set without keeping")
            << QByteArray::fromHex("AA5E00000000000000040064000000120082")
            << QByteArray::fromHex("AA5B0000000000000004006400000012007F");
        QTest::newRow("noise before the header is skipped")
            << QByteArray::fromHex("0102AA5D00000000000000000000000000000007")
            << QByteArray::fromHex("010005");
        QTest::newRow("unknown command: no answer")
            << QByteArray::fromHex("AA1100000000000000000000000000120000") << QByteArray();
    }

    void answers()
    {
        QFETCH(QByteArray, received);
        QFETCH(QByteArray, answer);
        // A new module for each row keeps settings written by one row out of the next.
        VirtualModule module;
        const QList<QByteArray> answers = module.receive(received);
        // No answer is compared as an empty array, which is what the unknown command expects.
        QCOMPARE(answers.isEmpty() ? QByteArray() : answers.first(), answer);
    }

    void storesWhatItIsSet()
    {
        VirtualModule module;
        module.receive(QByteArray::fromHex("AA5A123456780003000500210A0BBC1200"));
        QVERIFY(module.hasPartialFrame()); // one byte short
        const QList<QByteArray> answers = module.receive(QByteArray::fromHex("00"));
        QCOMPARE(answers.size(), 1);
        const QByteArray reply =
            module.receive(QByteArray::fromHex("AA5C00000000000000000000000000120018")).first();
        // Skips the AA header and compares the command byte with the 13 bytes after it, leaving
        // out the end of the frame.
        QCOMPARE(reply.mid(1, 14).toHex().toUpper(), QByteArray("5C123456780003000500210A0BBC"));
    }
};

QTEST_GUILESS_MAIN(TestVirtualModule)
#include "tst_virtual_module.moc"
