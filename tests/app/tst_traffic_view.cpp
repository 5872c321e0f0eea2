#include "app/TrafficView.h"
#include "common/GbkText.h"
#include "files/TrafficLines.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// What a long stream and the checksum tool leave: receive lines of the longest reply, short ones,
// lines that are not ASCII, and a line the operator typed with a line break of its own.
QString fakeLine(int index, int longLine)
{
    switch (index % 5) {
    case 0:
        return receiveLine(
            QTime(12, 0, 0),
            u"%1 "_s.arg(index % 256, 2, 16, QChar(u'0')).toUpper().repeated(longLine / 3));
    case 1:
        return sumLine(index);
    case 2:
        return u"操作员 typed"_s + QChar(QChar::LineSeparator) + u"second part"_s;
    case 3:
        return QString();
    default:
        return sendLine(QTime(12, 0, 1), u"AA 5C 00 00 00 00 00 00 00 00 00 00 00 00 00 12 00 6E");
    }
}

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestTrafficView : public QObject {
    Q_OBJECT

private slots:
    // The view keeps its newest lines up to its bound, whatever came before; the save still
    // writes every line in order, as the view showed it.
    void keepsTheNewestLinesAndSavesAll_data()
    {
        QTest::addColumn<int>("bound");
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("longLine");
        QTest::addColumn<int>("roomFrom"); // the line from which the spill folder is there
        QTest::addColumn<bool>("linesLeave");

        QTest::newRow("all within the bound") << 100'000 << 50 << 300 << 0 << false;
        QTest::newRow("a long stream") << 20'000 << 3000 << 3000 << 0 << true;
        QTest::newRow("lines each longer than the bound") << 500 << 40 << 3000 << 0 << true;
        QTest::newRow("no room for older lines: they stay")
            << 20'000 << 300 << 3000 << 300 << false;
        QTest::newRow("room again: they leave in order") << 20'000 << 600 << 3000 << 300 << true;
    }

    void keepsTheNewestLinesAndSavesAll()
    {
        QFETCH(int, bound);
        QFETCH(int, lines);
        QFETCH(int, longLine);
        QFETCH(int, roomFrom);
        QFETCH(bool, linesLeave);
        QTemporaryDir dir;
        const QString spillFolder = dir.filePath(u"spill"_s);
        TrafficView view(nullptr, bound, spillFolder);
        view.show();
        view.clear(); // its design text, as the window does at start

        QStringList all;
        int longest = 0;
        for (int i = 0; i < lines; ++i) {
            if (i == roomFrom)
                QVERIFY(QDir().mkpath(spillFolder));
            all.append(fakeLine(i, longLine));
            longest = qMax(longest, int(all.last().size()));
            view.appendLine(all.last());
            if (linesLeave && roomFrom == 0)
                QVERIFY(view.document()->characterCount() <= qMax(bound, longest + 1));
        }
        if (linesLeave)
            QVERIFY(view.document()->characterCount() <= qMax(bound, longest + 1));

        // As the view gives its text: the operator's line break is a break like the others.
        const QString whole = all.join(u'\n').replace(QChar(QChar::LineSeparator), u'\n');
        const QString shown = view.toPlainText();
        QCOMPARE(shown.size() < whole.size(), linesLeave);
        QVERIFY(whole.endsWith(shown));
        QVERIFY(shown.size() == whole.size() || whole.at(whole.size() - shown.size() - 1) == u'\n');
        QVERIFY(view.textCursor().atEnd());

        const QString path = dir.filePath(u"DataSave.txt"_s);
        view.save(path);
        QCOMPARE(contentOf(path), gbkLines(whole.split(u'\n')));
    }
};

QTEST_MAIN(TestTrafficView)
#include "tst_traffic_view.moc"
