/*
 * Checks how an INI file is read, searched for line numbers and written back. Three of the tests
 * take rows of file content, put each on disk through a shared helper and build a fresh IniFile
 * from it. The write test then changes that object, calls save(), where 0 means no error, and
 * compares the raw bytes on disk, so line ends and untouched lines count too. Two more tests cover
 * an absent file and a path taken by a folder.
 */
#include "files/IniFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestIniFile : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    // Each call replaces the same test.ini, so one row's content does not reach the next. The
    // QFile goes out of scope on return, which flushes and closes it before the caller reads the
    // path.
    QString fileWith(const QByteArray& content)
    {
        const QString path = m_dir.filePath(QStringLiteral("test.ini"));
        QFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(content);
        return path;
    }

    static QByteArray contentOf(const QString& path)
    {
        QFile file(path);
        // Without QIODevice::Text, CR LF comes back as two bytes, so a comparison can tell it from
        // LF.
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }

private slots:
    void reads_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << QByteArray("[POPSetup]\r\nPort=com3\r\n") << "com3";
        QTest::newRow("names in any case") << QByteArray("[popsetup]\nPORT=com3\n") << "com3";
        QTest::newRow("blanks around names and value")
            << QByteArray("  [ POPSetup ]  \r\n  Port  =   com3  \r\n") << "com3";
        QTest::newRow("first of a repeated key")
            << QByteArray("[POPSetup]\nPort=com1\nPort=com2\n") << "com1";
        // The second [POPSetup] does hold a Port, but the search stays in the first section of
        // that name, so the default comes back.
        QTest::newRow("first of a repeated section")
            << QByteArray("[POPSetup]\nDebug=1\n[POPSetup]\nPort=com2\n") << "default";
        QTest::newRow("key of another section")
            << QByteArray("[Other]\nPort=com1\n[POPSetup]\n") << "default";
        QTest::newRow("key before any section") << QByteArray("Port=com1\n") << "default";
        // A key with nothing after "=" is present: the answer is an empty string, not the default.
        QTest::newRow("empty value") << QByteArray("[POPSetup]\nPort=\n") << "";
        QTest::newRow("no line break at the end") << QByteArray("[POPSetup]\nPort=com4") << "com4";
        QTest::newRow("GBK value")
            << QByteArray("[POPSetup]\nPort=\xb6\xcb\xbf\xda\n") << QStringLiteral("端口");
        QTest::newRow("empty file") << QByteArray() << "default";
    }

    void reads()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, expected);
        const IniFile ini(fileWith(content));
        QCOMPARE(ini.readString(u"POPSetup", u"Port", QStringLiteral("default")), expected);
    }

    void linesOf_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("sectionLine"); // 0: none
        QTest::addColumn<int>("keyLine");
        QTest::newRow("CR LF lines, comment and blank line before")
            << QByteArray("; note\r\n\r\n[POPSetup]\r\nDebug=x\r\nport = com3\r\n") << 3 << 5;
        QTest::newRow("LF lines, names in any case")
            << QByteArray("[other]\nPort=1\n[popsetup]\nPORT=com3") << 3 << 4;
        QTest::newRow("first of a repeated key and section")
            << QByteArray("[POPSetup]\nPort=a\nPort=b\n[POPSetup]\nPort=c\n") << 1 << 2;
        QTest::newRow("section without the key") << QByteArray("\n[POPSetup]\nDebug=x\n") << 2 << 0;
        QTest::newRow("key outside the section")
            << QByteArray("Port=a\n[Other]\nPort=b\n") << 0 << 0;
        QTest::newRow("empty file") << QByteArray() << 0 << 0;
    }

    void linesOf()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, sectionLine);
        QFETCH(int, keyLine);
        const IniFile ini(fileWith(content));
        QCOMPARE(ini.lineOf(u"POPSetup").value_or(0), sectionLine);
        QCOMPARE(ini.lineOf(u"POPSetup", u"Port").value_or(0), keyLine);
    }

    void writes_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        // The new line keeps the key's spelling, "port", and its own CR LF, while the blanks
        // around name and value go. The LF lines beside it keep their LF.
        QTest::newRow("replaces in place, keeps other lines")
            << QByteArray("; note\n[POPSetup]\r\nport = com3 \r\nDebug=x\n")
            << QByteArray("; note\n[POPSetup]\r\nport=-\r\nDebug=x\n");
        // The key goes after the section's last line with text, ahead of the blank line that parts
        // it from [Other].
        QTest::newRow("adds to the end of its section")
            << QByteArray("[POPSetup]\r\nDebug=x\r\n\r\n[Other]\r\nA=1\r\n")
            << QByteArray("[POPSetup]\r\nDebug=x\r\nPort=-\r\n\r\n[Other]\r\nA=1\r\n");
        QTest::newRow("section without line break")
            << QByteArray("[POPSetup]") << QByteArray("[POPSetup]\r\nPort=-\r\n");
        QTest::newRow("adds the section")
            << QByteArray("junk") << QByteArray("junk\r\n[POPSetup]\r\nPort=-\r\n");
        QTest::newRow("creates the file") << QByteArray() << QByteArray("[POPSetup]\r\nPort=-\r\n");
        QTest::newRow("first of a repeated key only") << QByteArray("[POPSetup]\nPort=a\nPort=b\n")
                                                      << QByteArray("[POPSetup]\nPort=-\nPort=b\n");
        // A CR ends the last line; the line it ends stays as it was.
        QTest::newRow("adds the section after a last line ended by CR")
            << QByteArray("junk\r") << QByteArray("junk\r\n[POPSetup]\r\nPort=-\r\n");
        // An LF alone is added after the final CR; a whole CR LF there would give "\r\r\n".
        QTest::newRow("adds to its section after a last line ended by CR")
            << QByteArray("[POPSetup]\r\nDebug=x\r")
            << QByteArray("[POPSetup]\r\nDebug=x\r\nPort=-\r\n");
    }

    void writes()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        const QString path = fileWith(before);
        IniFile ini(path);
        ini.writeString(u"POPSetup", u"Port", u"-");
        QCOMPARE(ini.save(), 0);
        QCOMPARE(contentOf(path), after);
    }

    void saveWithoutChangesLeavesTheFileAlone()
    {
        const QString path = m_dir.filePath(QStringLiteral("absent.ini"));
        // An absent file is no error to read. With no writeString() call, save() must report 0 and
        // not create it.
        const IniFile ini(path);
        QCOMPARE(ini.save(), 0);
        QVERIFY(!QFile::exists(path));
    }

    void directoryInPlaceOfTheFileReadsAsEmptyAndCannotBeWritten()
    {
        const QString path = m_dir.filePath(QStringLiteral("dir.ini"));
        // A folder at the path cannot be read as a file. Reading hides that behind the default;
        // save() has to report it.
        QVERIFY(QDir().mkpath(path));
        IniFile ini(path);
        QCOMPARE(ini.readString(u"POPSetup", u"Port", QStringLiteral("-")), QStringLiteral("-"));
        ini.writeString(u"POPSetup", u"Port", u"-");
        QVERIFY(ini.save() != 0);
        QVERIFY(QFileInfo(path).isDir());
    }
};

QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_ini_file.moc"
