/*
 * Checks saving and loading module profiles, loading plans, and keeping batch reports, from exact
 * bytes on disk to exact operator messages. The data slots pair file content with expected values
 * or with a message whose %1 stands for the path. The test slots put that content into a fresh
 * temporary folder, call the production code, and compare either the parsed result or the text of
 * the failure. Report tests go further: they append to a report, compare the whole file, then open
 * it again to see that a fresh reading agrees with what the running object believed. Such a second
 * opening needs the first Report object to be gone.
 */
#include "FileContents.h"
#include "WorkflowFailure.h"
#include "common/SystemError.h"
#include "common/WorkflowError.h"
#include "files/Csv.h"
#include "production/Plan.h"
#include "production/Profile.h"
#include "production/Report.h"
#include "tests/files/FullDisk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <functional>
#include <optional>
#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif
#include <thread>

using namespace Qt::StringLiterals;

namespace {

// The plan header ends in LF, as a hand-made file may, while the report headers end in CR LF
// because the report tests compare them byte for byte with what Report writes.
const QByteArray kPlanHeader = "id,net,power,baud,channel,user\n";
const QByteArray kReportHeader = "time,port,row,version,before,after,result,detail,id\r\n";
const QByteArray kFirstReportHeader = "time,port,row,version,before,after,result,detail\r\n";
// A fixed offset of 8 * 3600 seconds keeps the expected "+08:00" the same on a machine in another
// time zone.
const QDateTime kTime(QDate(2024, 5, 1), QTime(8, 9, 10), Qt::OffsetFromUTC, 8 * 3600);

// "id net power baud channel user", as the tables write values.
ParameterFields fieldsFrom(const QString& text)
{
    // The text must hold six parts split by single blanks, since at() does not accept an index
    // past the end. toInt() turns a part that is no number into 0 without complaint, so a typing
    // slip in test data shows up as a power or baud of 0.
    const QStringList parts = text.split(u' ');
    ParameterFields fields;
    fields.nodeId = parts.at(0);
    fields.netId = parts.at(1);
    fields.powerIndex = parts.at(2).toInt();
    fields.baudIndex = parts.at(3).toInt();
    fields.channel = parts.at(4);
    fields.userData = parts.at(5);
    return fields;
}

// Works as the reverse of fieldsFrom, so tests can compare six fields as one readable string.
// Power and baud go through integers, so a file's "03" appears here as "3", while ids and channel
// keep their letter case and leading zeros.
QString textOf(const ParameterFields& fields)
{
    return QStringList{fields.nodeId,
                       fields.netId,
                       QString::number(fields.powerIndex),
                       QString::number(fields.baudIndex),
                       fields.channel,
                       fields.userData}
        .join(u' ');
}

// The rows a report says are done, read afresh.
QSet<int> doneRowsOf(const QString& path)
{
    // Opens the report the way a batch does, which is refused while another Report object has it
    // open. Callers therefore let their own Report go out of scope first.
    Report report(path);
    report.open();
    return report.doneRows();
}

// Runs the action and gives the message of its bad-input failure. The tests with accepted input
// compare the result with an empty message, so an empty text here means that nothing was refused.
QString badInputMessage(const std::function<void()>& action)
{
    return failure(FailureKind::Input, action);
}

// Like badInputMessage, but for a failure to read or write the file itself. Keeping the two kinds
// apart makes a test fail when the right words come with the wrong kind.
QString fileFailure(const std::function<void()>& action)
{
    return failure(FailureKind::File, action);
}

// "<path>: <what>：<the system's words for the error>", as the operator reads it.
QString fileMessage(const QString& path, const QString& what, int error)
{
    // The system's words come from systemErrorText, not from a literal, because they differ
    // between platforms. The path is converted here, so a caller may pass it with forward slashes.
    return QDir::toNativeSeparators(path) + u": "_s + what + u"："_s + systemErrorText(error);
}

// A profile of valid values, one key a line: [Module] on line 1, type on 2, ... user on 8.
QByteArray profileWith(const QByteArray& key = {}, const QByteArray& value = {})
{
    const QList<QByteArray> keys{"type", "id", "net", "power", "baud", "channel", "user"};
    const QList<QByteArray> values{"ARV_B", "0001", "0002", "1", "4", "05", "0006"};
    QByteArray text = "[Module]\r\n";
    for (qsizetype i = 0; i < keys.size(); ++i) {
        if (keys.at(i) != key)
            text += keys.at(i) + '=' + values.at(i) + "\r\n";
        else if (!value.isNull())
            text += keys.at(i) + '=' + value + "\r\n";
    }
    return text;
}

// The message of every key missing, at one line.
QString allMissingAt(int line)
{
    // Leaves %1 in each of the seven lines for the caller, whose single arg(path) fills every
    // occurrence. The order is that of the keys in the expected message, so changing it here
    // breaks the comparison.
    QStringList lines;
    for (const char* key : {"type", "id", "net", "power", "baud", "channel", "user"})
        lines.append(u"%1:"_s + QString::number(line) + u": "_s + QString::fromLatin1(key) +
                     u": 缺少此项"_s);
    return lines.join(u'\n');
}

// Builds a row whose cells are fixed except for number, result and detail, so that reportLine can
// state the same row as bytes. The two functions must be changed together.
ReportRow reportRow(int row, bool ok, const QString& detail = {})
{
    // The detail is set in both detail and shownDetail; the expected lines hold it once, in the
    // detail column.
    ReportRow record;
    record.time = kTime;
    record.port = u"/dev/ttyUSB0"_s;
    record.row = row;
    record.version = u"V1.2"_s;
    record.before = u"AA 5D 01"_s;
    record.after = u"AA 5D 02"_s;
    record.result = ok ? ModuleResult::Ok : ModuleResult::Failed;
    record.detail = detail;
    record.id = u"1234"_s;
    record.shownDetail = detail;
    return record;
}

// The line of reportRow(row, ok, detail) as written, without its line break; a report of the
// first version has no id column.
QByteArray reportLine(int row, const QByteArray& result, const QByteArray& detail = {},
                      bool withId = true)
{
    // The detail goes in as given, so the caller must already have quoted it: a,b has to be passed
    // as "a,b" with its quotes. Without an id the comma before it goes too, which leaves eight
    // cells instead of nine.
    return "2024-05-01T08:09:10.000+08:00,/dev/ttyUSB0," + QByteArray::number(row) +
           ",V1.2,AA 5D 01,AA 5D 02," + result + ',' + detail + (withId ? ",1234" : "");
}

} // namespace

// Qt Test runs the private slots as tests, and a slot named with _data fills the table for its
// namesake, which then runs once per row. Row names are what a failing run prints, so they state
// the rule being checked.
class TestProductionFiles : public QObject {
    Q_OBJECT

    // A folder of its own for every row.
    std::optional<QTemporaryDir> m_dir;

    // As an operator types it: with the system's own separators, as the messages name it.
    QString pathOf(const char* name) const
    {
        // Paths from here already have native separators, so they can be put straight into an
        // expected message. Tests that take m_dir->filePath instead rely on a later
        // toNativeSeparators.
        return QDir::toNativeSeparators(m_dir->filePath(QString::fromLatin1(name)));
    }

private slots:
    void init()
    {
        // Qt Test calls init before each row. emplace destroys the previous folder together with
        // its files before making the new one, so no row finds a report or plan left by another.
        m_dir.emplace();
        QVERIFY(m_dir->isValid());
    }

    void profileRoundTrip_data()
    {
        // The file column holds the exact bytes saveProfile must write, and loaded holds what
        // loadProfile must make of them. They are separate because saving keeps letter case and
        // loading does not.
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("values");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("loaded");
        QTest::newRow("ARV_B")
            << "ARV_B"
            << "0001 0000 0 4 00 0000"
            << QByteArray("[Module]\r\ntype=ARV_B\r\nid=0001\r\nnet=0000\r\npower=0\r\nbaud=4\r\n"
                          "channel=00\r\nuser=0000\r\n")
            << "0001 0000 0 4 00 0000";
        // Each number here is the last one accepted for this type: badProfiles shows 15, 7 and 80
        // being refused where 14, 6 and 7F pass.
        QTest::newRow("NV_80A at the top of its ranges")
            << "NV_80A"
            << "FFFF FFFF 14 6 7F FFFF"
            << QByteArray("[Module]\r\ntype=NV_80A\r\nid=FFFF\r\nnet=FFFF\r\npower=14\r\n"
                          "baud=6\r\nchannel=7F\r\nuser=FFFF\r\n")
            << "FFFF FFFF 14 6 7F FFFF";
        // The saved file still says ab12, and the id becomes AB12 on loading. A change that
        // normalised case while saving would fail on the file column.
        QTest::newRow("ARV_A, lower-case hex comes back in upper case")
            << "ARV_A"
            << "ab12 cd34 30 0 64 ef56"
            << QByteArray("[Module]\r\ntype=ARV_A\r\nid=ab12\r\nnet=cd34\r\npower=30\r\n"
                          "baud=0\r\nchannel=64\r\nuser=ef56\r\n")
            << "AB12 CD34 30 0 64 EF56";
    }

    void profileRoundTrip()
    {
        QFETCH(QString, type);
        QFETCH(QString, values);
        const QString path = pathOf("module.ini");
        // The path does not exist yet, so this also shows that saving creates the file.
        saveProfile(path, {ModuleType(type), fieldsFrom(values)});
        QTEST(contentOf(path), "file");

        // Loading uses the bytes just checked, so a mistake made the same way in writer and reader
        // cannot cancel itself out.
        const Profile loaded = loadProfile(path);
        QCOMPARE(loaded.type.identifier(), type);
        QTEST(textOf(loaded.values), "loaded");
        // The file has no key for this setting, so the loader has to supply true itself.
        QVERIFY(loaded.values.keepAfterPowerOff);
    }

    void handWrittenProfiles_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("loaded");
        // The comment on the first line has bytes that are not valid UTF-8, so the reader must
        // pass over it without failing on the encoding. "power=03" is a decimal 3, and the blanks
        // around USER and its value are dropped.
        QTest::newRow("names in any case, blanks, comments, another order, LF")
            << QByteArray("; \xca\xd6\xd0\xb4\n[module]\n  USER = 00ff \nType=NV_80A\n"
                          "channel=7f\nid=0a0b\nNET=1234\nbaud=6\npower=03\n")
            << "NV_80A"
            << "0A0B 1234 3 6 7F 00FF";
        // The foreign keys are chosen to do harm if they were read: type=X is no type, id=1 and
        // id=zz are no ids, and each would also repeat a key of [Module]. Loading succeeds only if
        // both sections are skipped.
        QTest::newRow("other sections, and their keys, are none of the profile's")
            << QByteArray("[Other]\r\ntype=X\r\nid=1\r\n") + profileWith("type", "ARV_A") +
                   "[Next]\r\nid=zz\r\n"
            << "ARV_A"
            << "0001 0002 1 4 05 0006";
    }

    void handWrittenProfiles()
    {
        QFETCH(QByteArray, file);
        const QString path = pathOf("module.ini");
        writeFile(path, file);
        const Profile loaded = loadProfile(path);
        QTEST(loaded.type.identifier(), "type");
        QTEST(textOf(loaded.values), "loaded");
    }

    void badProfiles_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("message"); // %1: the path

        QTest::newRow("missing key: the section's line")
            << profileWith("user") << u"%1:1: user: 缺少此项"_s;
        QTest::newRow("missing keys: the section's line, in the keys' order")
            << QByteArray("; made by hand\r\n[Module]\r\ntype=ARV_B\r\nid=0001\r\nnet=0002\r\n")
            << u"%1:2: power: 缺少此项\n%1:2: baud: 缺少此项\n%1:2: channel: 缺少此项\n"
               u"%1:2: user: 缺少此项"_s;
        QTest::newRow("keys without the section: line 1")
            << QByteArray("; no section\r\ntype=ARV_B\r\nid=0001\r\n[Other]\r\n")
            << allMissingAt(1);
        QTest::newRow("empty file") << QByteArray("") << allMissingAt(1);
        QTest::newRow("unknown type")
            << profileWith("type", "ARV_C") << u"%1:2: type: 不是模块类型 NV_80A、ARV_A 或 ARV_B"_s;
        QTest::newRow("type in another letter case")
            << profileWith("type", "arv_b") << u"%1:2: type: 不是模块类型 NV_80A、ARV_A 或 ARV_B"_s;
        // An id of two digits is wrong for any type and is still reported. Power 99, baud 3 and
        // channel FF could only be judged by the ranges of a known type, so they bring no message
        // that would merely follow from the bad type.
        QTest::newRow("unknown type: only the checks every type shares")
            << QByteArray("[Module]\r\ntype=\r\nid=12\r\nnet=0002\r\npower=99\r\nbaud=3\r\n"
                          "channel=FF\r\nuser=0006\r\n")
            << u"%1:2: type: 不是模块类型 NV_80A、ARV_A 或 ARV_B\n"
               u"%1:3: id: 输入错误，【模块ID项】必须是四位的16进制"_s;
        // A hexadecimal prefix and an empty value both count as no decimal integer, and this
        // message takes the place of the range message.
        QTest::newRow("power and baud that are not decimal integers")
            << QByteArray("[Module]\r\ntype=NV_80A\r\nid=0001\r\nnet=0002\r\npower=0x3\r\n"
                          "baud=\r\nchannel=05\r\nuser=0006\r\n")
            << u"%1:5: power: 不是十进制整数\n%1:6: baud: 不是十进制整数"_s;
        // All six values are wrong at once, which shows that checking goes on after the first
        // problem. 12G4 has the right length but a wrong letter, 123 is too short, and channel 65
        // is one past the highest, 64, in hexadecimal.
        QTest::newRow("every check of ARV_B")
            << QByteArray("[Module]\r\ntype=ARV_B\r\nid=12G4\r\nnet=123\r\npower=5\r\nbaud=3\r\n"
                          "channel=65\r\nuser=12345\r\n")
            << u"%1:3: id: 输入错误，【模块ID项】包含非法字符\n"
               u"%1:4: net: 输入错误，【网络ID项】必须是四位的16进制\n"
               u"%1:5: power: 输入错误，【RF Power】范围应该是0~4之间\n"
               u"%1:6: baud: 输入错误，波特率9600bps不可调整\n"
               u"%1:7: channel: 输入错误，(ARV_B)模块【通讯信道】范围应该是00~64（十六进制）之间\n"
               u"%1:8: user: 输入错误，【自定义数据】必须是四位的16进制"_s;
        // Power, baud and channel are each one past the top of their range: 15 after 14, 7 after
        // 6, and 80 after 7F.
        QTest::newRow("the ranges of NV_80A")
            << QByteArray("[Module]\r\ntype=NV_80A\r\nid=0001\r\nnet=0002\r\npower=15\r\n"
                          "baud=7\r\nchannel=80\r\nuser=0006\r\n")
            << u"%1:5: power: 输入错误，【RF Power】范围应该是0~14之间\n"
               u"%1:6: baud: 输入错误，【波特率】范围应该是0~6之间\n"
               u"%1:7: channel: 输入错误，(NV_80A)模块【通讯信道】范围应该是00~7F（十六进制）之间"_s;
        QTest::newRow("bad keys in the file's order")
            << QByteArray("[Module]\nuser=1\ntype=ARV_B\nid=1\nnet=0002\npower=1\nbaud=4\n"
                          "channel=05\n")
            << u"%1:2: user: 输入错误，【自定义数据】必须是四位的16进制\n"
               u"%1:4: id: 输入错误，【模块ID项】必须是四位的16进制"_s;
        // Which of two values the writer meant is not for the reader to guess.
        QTest::newRow("a key written twice, in another case: at its second line")
            << profileWith("id", "XYZ1") + "ID=0001\r\n"
            << u"%1:3: id: 输入错误，【模块ID项】包含非法字符\n%1:9: id: 重复，第 3 行已有"_s;
        QTest::newRow("a second [Module] section: at its header")
            << profileWith() + "; again\r\n[module]\r\nid=0002\r\n"
            << u"%1:10: [Module]: 重复，第 1 行已有"_s;
    }

    void badProfiles()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, message);
        const QString path = pathOf("bad.ini");
        writeFile(path, file);
        // arg() replaces every %1 in a message of several lines, so one call is enough however
        // many problems are expected.
        QCOMPARE(badInputMessage([&] { loadProfile(path); }), message.arg(path));
    }

    // Profiles and plans are read the same way; each says which file it could not read, and why.
    void inputFileThatCannotBeRead_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("folder");
        QTest::addColumn<int>("error");
        // Both loaders go through the same two cases, so a loader that stopped reporting the
        // system's error would fail under its own name.
        for (const QString& kind : {u"profile"_s, u"plan"_s}) {
            QTest::addRow("%s: missing file", qPrintable(kind)) << kind << false << ENOENT;
            QTest::addRow("%s: a folder in the file's place", qPrintable(kind))
                << kind << true << EISDIR;
        }
    }

    void inputFileThatCannotBeRead()
    {
        QFETCH(QString, kind);
        QFETCH(bool, folder);
        QFETCH(int, error);
        // With folder false nothing is created at this path, which is the missing file. With
        // folder true a directory is made under the file's own name.
        const QString path = pathOf(kind == u"plan" ? "unread.csv" : "unread.ini");
        if (folder)
            QVERIFY(QDir().mkpath(path));
        const auto load = [&] {
            if (kind == u"plan")
                loadPlan(path, ModuleType::startType());
            else
                loadProfile(path);
        };
        // The failure must be of the File kind: nothing in the content was wrong, because none was
        // read.
        QCOMPARE(fileFailure(load), fileMessage(path, u"无法读取"_s, error));
    }

    void profileThatCannotBeSaved_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("folder");
        QTest::addColumn<int>("error");
        // Saving must not create the missing parent folder, so ENOENT is the expected end.
        QTest::newRow("missing folder") << "absent/module.ini" << false << ENOENT;
        QTest::newRow("a folder in the file's place") << "folder.ini" << true << EISDIR;
    }

    void profileThatCannotBeSaved()
    {
        QFETCH(QString, name);
        QFETCH(bool, folder);
        QFETCH(int, error);
        const QString path = m_dir->filePath(name);
        if (folder)
            QVERIFY(QDir().mkpath(path));
        // A default profile is enough, since the write fails whatever the values are.
        const Profile profile;
        QCOMPARE(fileFailure([&] { saveProfile(path, profile); }),
                 fileMessage(path, u"无法写入"_s, error));
        // What stood at the path before must still be there: the folder remains a folder, and the
        // path in the missing folder is still not one.
        QCOMPARE(QFileInfo(path).isDir(), folder);
        // Hidden files are listed too, so a temporary file left by a failed save would be found
        // even with a leading dot. For the missing parent the list is empty because the folder
        // does not exist.
        QVERIFY(QDir(QFileInfo(path).path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }

    void plans_data()
    {
        // The row number counts modules from 1 and the line number counts lines of the file, so
        // the two differ by the header and by blank lines. Messages point to the line, reports
        // name the row.
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QStringList>("rows"); // "row@line: id net power baud channel user"
        QTest::newRow("columns in the usual order")
            << kPlanHeader + "0001,0002,1,4,05,0006\n0002,0002,2,4,06,0007\n"
            << "ARV_B"
            << QStringList{u"1@2: 0001 0002 1 4 05 0006"_s, u"2@3: 0002 0002 2 4 06 0007"_s};
        // Cells are matched to fields by the header's names, not by position; the values come out
        // the same as from the usual order.
        QTest::newRow("columns in another order, CR LF")
            << QByteArray("user,channel,baud,power,net,id\r\n0006,05,4,1,0002,0001\r\n") << "ARV_B"
            << QStringList{u"1@2: 0001 0002 1 4 05 0006"_s};
        QTest::newRow("header names in any case, blanks around cells")
            << QByteArray("ID , Net,POWER,baud,channel,user\n 0001 ,0002,1,4, 05,0006\n") << "ARV_B"
            << QStringList{u"1@2: 0001 0002 1 4 05 0006"_s};
        QTest::newRow("blank lines skipped, yet counted; no last line break")
            << QByteArray("\n") + kPlanHeader +
                   "\n0001,0002,1,4,05,0006\n   \r\n0002,0002,1,4,05,0006"
            << "ARV_B"
            << QStringList{u"1@4: 0001 0002 1 4 05 0006"_s, u"2@6: 0002 0002 1 4 05 0006"_s};
        // If the mark were left on, the first column's name would not be "id" and the header would
        // be refused.
        QTest::newRow("byte order mark")
            << QByteArray("\xef\xbb\xbf") + kPlanHeader + "0001,0002,1,4,05,0006\n"
            << "ARV_B" << QStringList{u"1@2: 0001 0002 1 4 05 0006"_s};
        QTest::newRow("quoted names and cells")
            << QByteArray("\"id\",net,power,baud,channel,\"user\"\n"
                          "\"0001\",\"0002\",\"1\",4,05,\"0006\"\n")
            << "ARV_B" << QStringList{u"1@2: 0001 0002 1 4 05 0006"_s};
        // The id counts in hexadecimal from the row above: 00FE gives 00FF, and that gives 0100,
        // padded to four digits. The third row builds on a computed id, not a written one, and
        // "NEXT" shows that letter case does not matter.
        QTest::newRow("next counts up, hex in upper case")
            << kPlanHeader +
                   "00fe,ab01,14,6,7f,cd02\nnext,AB01,0,0,00,CD02\nNEXT,AB01,0,0,00,CD02\n"
            << "NV_80A"
            << QStringList{u"1@2: 00FE AB01 14 6 7F CD02"_s, u"2@3: 00FF AB01 0 0 00 CD02"_s,
                           u"3@4: 0100 AB01 0 0 00 CD02"_s};
    }

    void plans()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, type);
        const QString path = pathOf("PLAN.csv");
        writeFile(path, file);
        QStringList rows;
        // Each row is turned into "row@line: fields", so one comparison covers numbering, order
        // and values together.
        for (const PlanRow& row : loadPlan(path, ModuleType(type))) {
            rows.append(QString::number(row.row) + u'@' + QString::number(row.line) + u": " +
                        textOf(row.values));
            QVERIFY(row.values.keepAfterPowerOff);
        }
        QTEST(rows, "rows");
    }

    void badPlans_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("message"); // %1: the path
        // This row is valid for ARV_B, so in the header tests any message beyond the expected ones
        // would have to come from the header.
        const QByteArray good = "0001,0002,1,4,05,0006\n";
        const QString unknown = u"未知的列，计划的列是 id、net、power、baud、channel、user"_s;

        // A misspelt name gives two messages, one for the name that is not known and one for the
        // column that is then absent. The row below is not checked against a header that is itself
        // wrong.
        QTest::newRow("unknown column, and the one it stands for")
            << "id,net,power,baud,chan,user\n" + good << "ARV_B"
            << u"%1:1: chan: "_s + unknown + u"\n%1:1: channel: 缺少此列"_s;
        QTest::newRow("missing column")
            << QByteArray("id,net,power,baud,channel\n0001,0002,1,4,05\n") << "ARV_B"
            << u"%1:1: user: 缺少此列"_s;
        // Names are compared without letter case, so ID repeats id. The message shows the name as
        // written at its second place.
        QTest::newRow("column twice") << "id,net,power,baud,channel,user,ID\n" + good << "ARV_B"
                                      << u"%1:1: ID: 此列出现了不止一次"_s;
        // The trailing comma makes a seventh column with an empty name, shown as "" so that the
        // message does not seem to lack a word.
        QTest::newRow("column without a name")
            << "id,net,power,baud,channel,user,\n" + good << "ARV_B" << u"%1:1: \"\": "_s + unknown;
        // There is no line to blame for rows that are absent, so this message carries the path
        // alone.
        QTest::newRow("header only") << kPlanHeader << "ARV_B" << u"%1: 计划中没有模块行"_s;
        // Without any line of content the missing header is not reported column by column; the
        // lack of rows is the whole message.
        QTest::newRow("blank lines only")
            << QByteArray("\r\n \r\n") << "ARV_B" << u"%1: 计划中没有模块行"_s;
        QTest::newRow("too few and too many cells")
            << kPlanHeader + "0001,0002,1,4,05\n" + good + "0001,0002,1,4,05,0006,7\n"
            << "ARV_B" << u"%1:2: 有 5 个单元格，表头有 6 列\n%1:4: 有 7 个单元格，表头有 6 列"_s;
        QTest::newRow("quote left open") << kPlanHeader + "\"0001,0002,1,4,05,0006\n"
                                         << "ARV_B" << u"%1:2: 引号没有闭合"_s;
        // Were the quoted comma to split the cell, the row would have seven cells and fail by its
        // length. The message about power proves there were six.
        QTest::newRow("a quoted comma stays in its cell")
            << kPlanHeader + "0001,0002,\"1,2\",4,05,0006\n"
            << "ARV_B" << u"%1:2: power: 不是十进制整数"_s;
        // The cell reads 1"23, which has four characters, so the complaint is about the character
        // and not about the length.
        QTest::newRow("a doubled quote is one quote")
            << kPlanHeader + "\"1\"\"23\",0002,1,4,05,0006\n"
            << "ARV_B" << u"%1:2: id: 输入错误，【模块ID项】包含非法字符"_s;
        QTest::newRow("power and baud that are not decimal integers")
            << kPlanHeader + "0001,0002,0x1,,05,0006\n"
            << "ARV_B" << u"%1:2: power: 不是十进制整数\n%1:2: baud: 不是十进制整数"_s;
        QTest::newRow("every check of ARV_B")
            << kPlanHeader + "12G4,123,5,3,65,12345\n"
            << "ARV_B"
            << u"%1:2: id: 输入错误，【模块ID项】包含非法字符\n"
               u"%1:2: net: 输入错误，【网络ID项】必须是四位的16进制\n"
               u"%1:2: power: 输入错误，【RF Power】范围应该是0~4之间\n"
               u"%1:2: baud: 输入错误，波特率9600bps不可调整\n"
               u"%1:2: channel: 输入错误，(ARV_B)模块【通讯信道】范围应该是00~64（十六进制）之间\n"
               u"%1:2: user: 输入错误，【自定义数据】必须是四位的16进制"_s;
        QTest::newRow("the ranges of NV_80A")
            << kPlanHeader + "0001,0002,15,7,80,0006\n"
            << "NV_80A"
            << u"%1:2: power: 输入错误，【RF Power】范围应该是0~14之间\n"
               u"%1:2: baud: 输入错误，【波特率】范围应该是0~6之间\n"
               u"%1:2: channel: 输入错误，(NV_80A)模块【通讯信道】范围应该是00~7F（十六进制）之间"_s;
        QTest::newRow("bad rows together, cells in the file's column order")
            << QByteArray("user,id,net,power,baud,channel\n0006,0001,0002,1,4,05\n"
                          "1,0002,0002,1,4,05\n12,XYZ,0002,31,4,05\n")
            << "ARV_A"
            << u"%1:3: user: 输入错误，【自定义数据】必须是四位的16进制\n"
               u"%1:4: user: 输入错误，【自定义数据】必须是四位的16进制\n"
               u"%1:4: id: 输入错误，【模块ID项】包含非法字符\n"
               u"%1:4: power: 输入错误，【RF Power】范围应该是0~30之间"_s;
        QTest::newRow("next on the first row")
            << kPlanHeader + "next,0002,1,4,05,0006\n"
            << "ARV_B" << u"%1:2: id: 第一行不能是 next：没有上一行的模块ID"_s;
        // A bad id makes the next one unknown, and that passes on down the rows. Both later rows
        // are reported as following from an earlier mistake, not as mistakes in themselves.
        QTest::newRow("next after a bad id, and after that")
            << kPlanHeader + "XYZ1,0002,1,4,05,0006\nnext,0002,1,4,05,0006\n"
                             "next,0002,1,4,05,0006\n"
            << "ARV_B"
            << u"%1:2: id: 输入错误，【模块ID项】包含非法字符\n"
               u"%1:3: id: 上一行的模块ID有误，无法加一\n%1:4: id: 上一行的模块ID有误，无法加一"_s;
        // The short row does hold a good id, 0001, but a row of the wrong length is not trusted to
        // have its cells in the right places, so "next" cannot build on it.
        QTest::newRow("next after a row of the wrong length")
            << kPlanHeader + "0001,0002,1,4\nnext,0002,1,4,05,0006\n"
            << "ARV_B"
            << u"%1:2: 有 4 个单元格，表头有 6 列\n%1:3: id: 上一行的模块ID有误，无法加一"_s;
        // The id of an auto row is not known while the plan is loaded, so there is nothing to add
        // one to. The third row shows that AUTO is accepted in any case and that its other cells
        // are still checked.
        QTest::newRow("next after auto: the store gives that id")
            << kPlanHeader + "auto,0002,1,4,05,0006\nnext,0002,1,4,05,0006\n"
                             "AUTO,00G2,1,4,05,0006\n"
            << "ARV_B"
            << u"%1:3: id: 上一行的模块ID是 auto，无法加一\n"
               u"%1:4: net: 输入错误，【网络ID项】包含非法字符"_s;
        // The count stops at FFFF and does not wrap round to 0000, which could set an id already
        // in use.
        QTest::newRow("next past FFFF")
            << kPlanHeader + "FFFF,0002,1,4,05,0006\nnext,0002,1,4,05,0006\n"
            << "ARV_B" << u"%1:3: id: 上一行的模块ID已是 FFFF，无法加一"_s;
        QTest::newRow("an id set twice")
            << kPlanHeader + "1000,0002,1,4,05,0006\n2000,0002,1,4,05,0006\n"
                             "1000,0002,1,4,05,0006\n"
            << "ARV_B" << u"%1:4: id: 与第 2 行相同"_s;
        QTest::newRow("next reaching an id set before: ids are numbers")
            << kPlanHeader + "1000,0002,1,4,05,0006\n0fff,0002,1,4,05,0006\n"
                             "next,0002,1,4,05,0006\n"
            << "ARV_B" << u"%1:4: id: 与第 2 行相同"_s;
        // ESC followed by [2J clears a terminal screen, so a name taken from a file must not reach
        // the operator's terminal as it is. The control characters are spelt out as \x01 and \x1b
        // in the message.
        QTest::newRow("control characters of a name shown escaped")
            << "id,net,power,baud,chan\x01\x1b[2Jnel,user\n" + good << "ARV_B"
            << u"%1:1: chan\\x01\\x1b[2Jnel: "_s + unknown + u"\n%1:1: channel: 缺少此列"_s;
        QTest::newRow("next after a good id in a row with other bad cells")
            << kPlanHeader + "0001,0002,9,4,05,0006\nnext,0002,1,4,05,0006\n"
            << "ARV_B" << u"%1:2: power: 输入错误，【RF Power】范围应该是0~4之间"_s;
    }

    void badPlans()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, type);
        QFETCH(QString, message);
        const QString path = pathOf("PLAN.csv");
        writeFile(path, file);
        // The whole message is compared, so an extra problem fails the test just as a missing one
        // does.
        QCOMPARE(badInputMessage([&] { loadPlan(path, ModuleType(type)); }), message.arg(path));
    }

    // Past the first few problems a plan is only counted: a broken file does not flood a
    // terminal.
    void planProblemsPastTheListed()
    {
        QByteArray file = kPlanHeader;
        // Each row has exactly one problem, so the number of rows is the number of problems. Their
        // ids are all the same bad text, which is not reported as a duplicate on top.
        for (int row = 0; row < kListedPlanProblems + 5; ++row)
            file += "XYZ1,0002,1,4,05,0006\n";
        const QString path = pathOf("PLAN.csv");
        writeFile(path, file);
        const QStringList lines =
            badInputMessage([&] { loadPlan(path, ModuleType::startType()); }).split(u'\n');
        // The listed problems take one line each and one more line gives the count of the rest.
        QCOMPARE(lines.size(), kListedPlanProblems + 1);
        QCOMPARE(lines.at(kListedPlanProblems - 1),
                 path + u":21: id: 输入错误，【模块ID项】包含非法字符"_s);
        QCOMPARE(lines.last(), u"……还有 5 处错误"_s);
    }

#ifndef Q_OS_WIN // named pipes are POSIX
    // A plan from a pipe (`--plan <(…)`, `--plan /dev/stdin`) is read as a file is.
    void aPlanFromAPipe()
    {
        // The pipe must exist before the writer starts, as opening the path for writing would
        // otherwise create an ordinary file.
        const QString path = pathOf("PLAN.fifo");
        QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
        // Opening a pipe for writing waits until someone opens it for reading, so the writer needs
        // its own thread. On this one it would block before loadPlan could begin.
        std::thread writer([&path] {
            QFile fifo(path);
            if (fifo.open(QIODevice::WriteOnly))
                fifo.write(kPlanHeader + "0001,0002,1,4,05,0006\nnext,0002,1,4,05,0006\n");
        });
        const QList<PlanRow> rows = loadPlan(path, ModuleType::startType());
        // The join comes before the comparisons because a failing QCOMPARE returns from the slot,
        // and destroying a thread that is still joinable ends the program.
        writer.join();
        QCOMPARE(rows.size(), 2);
        // "next" was resolved from 0001, so the content was parsed in full and not just counted.
        QCOMPARE(rows.last().values.nodeId, u"0002"_s);
    }
#endif

    void planLimits_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<qint64>("size");     // > 0: the file made this long
        QTest::addColumn<QString>("message"); // empty: taken
        // The rows run from id 0000 to FFFF, which is 65536 different ids: the largest plan uses
        // each id once.
        QTest::newRow("the most rows") << kMostPlanRows << qint64(0) << QString();
        // Row 65537 would also be a "next" past FFFF, yet the expected message speaks of the
        // number of rows alone.
        QTest::newRow("a row too many")
            << kMostPlanRows + 1 << qint64(0) << u"%1: 计划多于 65536 行"_s;
        // A file it may not read, as a missing one is; a row too many is the plan's own fault.
        QTest::newRow("a byte too many")
            << 1 << kLargestPlanBytes + 1 << u"%1: 无法读取：大于 16 MB"_s;
    }

    void planLimits()
    {
        QFETCH(int, rows);
        QFETCH(qint64, size);
        QFETCH(QString, message);
        const QString path = pathOf("PLAN.csv");
        // One row is written out and the rest are repeated, so a count of 1 repeats nothing and
        // leaves a plan with a single row.
        QByteArray file = kPlanHeader + "0000,0002,1,4,05,0006\n";
        file += QByteArray("next,0002,1,4,05,0006\n").repeated(rows - 1);
        writeFile(path, file);
        if (size > 0)
            QVERIFY(QFile(path).resize(size)); // the rest is zero bytes
        // Stays 0 when loadPlan fails, because the assignment is then never reached. The last
        // comparison relies on that.
        qsizetype loaded = 0;
        const auto load = [&] { loaded = loadPlan(path, ModuleType::startType()).size(); };
        // A file that cannot be read is named as the system names it; a line in it, as given.
        QCOMPARE(size > 0 ? fileFailure(load) : badInputMessage(load),
                 message.arg(size > 0 ? QDir::toNativeSeparators(path) : path));
        QCOMPARE(loaded, message.isEmpty() ? rows : 0);
    }

    void reportLines_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<QByteArray>("line");
        // Expected lines have no line break; the test adds it when it puts the file together.
        QTest::newRow("ok") << true << QString() << reportLine(3, "ok");
        QTest::newRow("failed, detail in UTF-8")
            << false << u"没有应答"_s << reportLine(3, "failed", u"没有应答"_s.toUtf8());
        QTest::newRow("comma in the detail")
            << false << u"a,b"_s << reportLine(3, "failed", "\"a,b\"");
        // Each quote inside the cell is doubled and the whole cell is put in quotes, so said "no"
        // ends in three quotes.
        QTest::newRow("quotes in the detail")
            << false << u"said \"no\""_s << reportLine(3, "failed", "\"said \"\"no\"\"\"");
        // The breaks stay as they are, LF and CR LF alike, inside the quotes. One row may thus
        // cover several lines of the file.
        QTest::newRow("line breaks in the detail")
            << true << u"one\ntwo\r\nthree"_s << reportLine(3, "ok", "\"one\ntwo\r\nthree\"");
    }

    void reportLines()
    {
        QFETCH(bool, ok);
        QFETCH(QString, detail);
        QFETCH(QByteArray, line);
        const QString path = pathOf("REPORT.csv");
        QSet<int> done;
        {
            // The inner block ends the life of this Report before doneRowsOf opens the same file
            // again.
            Report report(path);
            report.open();
            // Opening a new report writes the header at once, before there is a row.
            QCOMPARE(contentOf(path), kReportHeader);
            QVERIFY(report.doneRows().isEmpty());
            report.append(reportRow(3, ok, detail));
            report.append(reportRow(4, true));
            // The file is read while the report is still open, so the rows must have reached it
            // during append and not when the object is destroyed. A batch cut short keeps what it
            // had reported.
            QCOMPARE(contentOf(path), kReportHeader + line + "\r\n" + reportLine(4, "ok") + "\r\n");
            done = report.doneRows();
            // Row 3 counts as done only with the result ok, while row 4 always does. Marking each
            // appended row as done would fail the "failed" cases.
            QCOMPARE(done, ok ? QSet<int>({3, 4}) : QSet<int>({4}));
        }
        QCOMPARE(doneRowsOf(path), done);
    }

    void reportTimesCarryTheirOffset_data()
    {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QString>("time");
        QTest::newRow("east") << 8 * 3600 << "2024-05-01T08:09:10+08:00";
        // UTC is written as +00:00 and not as Z, so the offset has the same form in each report.
        QTest::newRow("UTC") << 0 << "2024-05-01T08:09:10+00:00";
        // The offset is minus 12600 seconds. The sign belongs to the whole of it, giving -03:30.
        QTest::newRow("west, half hours") << -(3 * 3600 + 1800) << "2024-05-01T08:09:10-03:30";
    }

    void reportTimesCarryTheirOffset()
    {
        QFETCH(int, seconds);
        QTEST(reportTime(QDateTime(QDate(2024, 5, 1), QTime(8, 9, 10), Qt::OffsetFromUTC, seconds)),
              "time");
    }

    void resumedReports_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QList<int>>("done");
        QTest::addColumn<QByteArray>("ending"); // what the next row follows
        QTest::addColumn<bool>("withId");       // the next row has an id column
        const QByteArray ok1 = reportLine(1, "ok") + "\r\n";
        // The detail of row 3 holds a comma and a line break in quotes. It has to be read as one
        // cell, or the row would fall apart and not count as done.
        QTest::newRow("rows reported ok are done")
            << kReportHeader + ok1 + reportLine(2, "failed", "no answer") + "\r\n" +
                   reportLine(3, "ok", "\"a,\nb\"") + "\r\n"
            << QList<int>{1, 3} << QByteArray() << true;
        QTest::newRow("a failed row done later")
            << kReportHeader + reportLine(2, "failed") + "\r\n" + reportLine(2, "ok") + "\r\n"
            << QList<int>{2} << QByteArray() << true;
        // The line "not a row" is passed over without an error and does not disturb the rows
        // around it. The new row is still written with CR LF, whatever the file used before.
        QTest::newRow("LF line breaks, byte order mark, a line that is no row")
            << "\xef\xbb\xbftime,port,row,version,before,after,result,detail,id\n" +
                   reportLine(1, "ok") + "\nnot a row\n" + reportLine(2, "ok") + "\n"
            << QList<int>{1, 2} << QByteArray() << true;
        // The header decides the columns of new rows. Adding an id here would give nine cells
        // under a header of eight.
        QTest::newRow("a report of the first version goes on in its own columns")
            << kFirstReportHeader + reportLine(1, "ok", {}, false) + "\r\n"
            << QList<int>{1} << QByteArray() << false;
        // A cut line is ended with more cells than a row has: it never reads as a row, however
        // far it got.
        QTest::newRow("half-written last line")
            << kReportHeader + ok1 + "2024-05-01T08:09:10.000,/dev/ttyUSB0,2,V1" << QList<int>{1}
            << QByteArray(",,,,,,\r\n") << true;
        // Taking five characters off removes ",1234" and leaves eight cells, one of them an empty
        // detail. That would be a whole row in a report of the first version. Two commas make it
        // ten cells, one more than the nine of a row.
        QTest::newRow("last line cut after its result")
            << kReportHeader + ok1 + reportLine(2, "ok").chopped(5) << QList<int>{1}
            << QByteArray(",,\r\n") << true;
        // The id reads 12 here, cut from 1234, and the line already has nine cells. Without the
        // added comma it would pass for a finished row with a wrong id.
        QTest::newRow("last line cut inside its id")
            << kReportHeader + ok1 + reportLine(2, "ok").chopped(2) << QList<int>{1}
            << QByteArray(",\r\n") << true;
        // The open quote has to be closed first, otherwise the commas and the next row would be
        // swallowed by the detail. After it, two commas bring the eight cells to ten.
        QTest::newRow("last line cut inside a quoted detail")
            << kReportHeader + ok1 + reportLine(2, "failed", "\"no,\r\nans").chopped(5)
            << QList<int>{1} << QByteArray("\",,\r\n") << true;
        // A complete header is not padded with commas, since it must still be recognised as the
        // header; it gets its line break alone.
        QTest::newRow("header without its line break")
            << kReportHeader.chopped(2) << QList<int>{} << QByteArray("\r\n") << true;
    }

    void resumedReports()
    {
        QFETCH(QByteArray, file);
        QFETCH(QList<int>, done);
        QFETCH(QByteArray, ending);
        QFETCH(bool, withId);
        const QString path = pathOf("REPORT.csv");
        writeFile(path, file);
        QSet<int> doneNow;
        {
            Report report(path);
            report.open();
            // Checked before the append, so this is what the batch would skip when it starts
            // again.
            QCOMPARE(report.doneRows(), QSet<int>(done.begin(), done.end()));
            report.append(reportRow(9, true, u"x,y"_s));
            // The old content must come first and unchanged: a resumed report is mended by adding
            // to it, not by rewriting it.
            QCOMPARE(contentOf(path),
                     file + ending + reportLine(9, "ok", "\"x,y\"", withId) + "\r\n");
            doneNow = report.doneRows();
        }
        // Reading the mended file gives the same rows, so the cut line still does not count and
        // row 9 does.
        QCOMPARE(doneRowsOf(path), doneNow);
    }

    // A row stands where its last line leaves it: a line "sending" is the intent before a set
    // frame, and alone it leaves the row in doubt.
    void rowsStandWhereTheirLastLineLeavesThem_data()
    {
        QTest::addColumn<QByteArrayList>("results"); // of row 1, in turn
        QTest::addColumn<int>("status");
        // A row the report does not mention has a status too, so a caller can ask for any row of
        // the plan.
        QTest::newRow("not named: to do") << QByteArrayList{} << int(RowStatus::ToDo);
        QTest::newRow("intent alone: in doubt")
            << QByteArrayList{"sending"} << int(RowStatus::InDoubt);
        QTest::newRow("intent, then verified")
            << QByteArrayList{"sending", "ok"} << int(RowStatus::Done);
        QTest::newRow("intent, then proved free")
            << QByteArrayList{"sending", "failed"} << int(RowStatus::ToDo);
        QTest::newRow("in doubt") << QByteArrayList{"sending", "in-doubt"}
                                  << int(RowStatus::InDoubt);
        // Scrapped and taken both lead to Settled, which is kept apart from Done because no module
        // was verified for the row.
        QTest::newRow("in doubt, then scrapped")
            << QByteArrayList{"sending", "in-doubt", "scrapped"} << int(RowStatus::Settled);
        QTest::newRow("in doubt, then freed")
            << QByteArrayList{"sending", "in-doubt", "freed"} << int(RowStatus::ToDo);
        QTest::newRow("in doubt, then its module back and verified")
            << QByteArrayList{"sending", "in-doubt", "sending", "ok"} << int(RowStatus::Done);
        QTest::newRow("taken: settled") << QByteArrayList{"taken"} << int(RowStatus::Settled);
        // The exception to the rule of the last line: once a row has been verified, a later
        // failure does not open it again.
        QTest::newRow("done stays done") << QByteArrayList{"ok", "failed"} << int(RowStatus::Done);
        // The unknown result is ignored, so the row stays where "sending" put it. Treating it as a
        // failure would make the row free to do again while a module may already carry its id.
        QTest::newRow("a result this program does not know is no line")
            << QByteArrayList{"sending", "lost"} << int(RowStatus::InDoubt);
    }

    void rowsStandWhereTheirLastLineLeavesThem()
    {
        QFETCH(QByteArrayList, results);
        QByteArray file = kReportHeader;
        for (const QByteArray& result : results)
            file += reportLine(1, result) + "\r\n";
        // A module another batch left in doubt, set here, belongs to no row.
        file += "2024-05-01T08:09:10.000+08:00,COM9,,1.05,,,ok,,2222\r\n";
        const QString path = pathOf("REPORT.csv");
        writeFile(path, file);
        Report report(path);
        // Checking does not lock the file, and no row is appended in this test.
        report.openToCheck();
        QTEST(int(report.statusOf(1)), "status");
        // With no results listed, the line of COM9 is the only one after the header, and the count
        // must be 0: its row cell is empty, so it must not be filed under some row number.
        QCOMPARE(report.rows().size(), results.isEmpty() ? 0 : 1);
        // These are the cells an operator needs to find the module in doubt. The time is kept as
        // the text in the file, milliseconds and offset included.
        if (report.statusOf(1) == RowStatus::InDoubt) {
            QCOMPARE(report.rows().value(1).port, u"/dev/ttyUSB0"_s);
            QCOMPARE(report.rows().value(1).id, u"1234"_s);
            QCOMPARE(report.rows().value(1).time, u"2024-05-01T08:09:10.000+08:00"_s);
        }
    }

    // A cell a spreadsheet would take for a formula is written so that it shows as text, and read
    // back as it was.
    void cellsAreNoFormulas_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QByteArray>("written");
        // Two steps in order: an apostrophe goes in front because of the equals sign, then the
        // cell is quoted because it contains quotes. The apostrophe therefore stands inside the
        // quotes.
        QTest::newRow("a formula")
            << u"=HYPERLINK(\"x\")"_s << QByteArray("\"'=HYPERLINK(\"\"x\"\")\"");
        QTest::newRow("plus") << u"+1"_s << QByteArray("'+1");
        QTest::newRow("minus") << u"-1+2"_s << QByteArray("'-1+2");
        QTest::newRow("at") << u"@SUM(A1)"_s << QByteArray("'@SUM(A1)");
        QTest::newRow("a tab first") << u"\tx"_s << QByteArray("'\tx");
        // A CR needs both measures, the apostrophe because it comes first and the quotes because
        // it is a line break. The tab above needs the apostrophe alone.
        QTest::newRow("a CR first") << u"\rx"_s << QByteArray("\"'\rx\"");
        // The text already looks like a guarded formula. It gets a second apostrophe, so that
        // taking one off on reading gives back '=x and not =x.
        QTest::newRow("a quote before a formula") << u"'=x"_s << QByteArray("''=x");
        QTest::newRow("a quote alone") << u"'"_s << QByteArray("'");
        // An apostrophe not followed by a formula character is left alone, both in writing and in
        // reading, so ordinary text does not change.
        QTest::newRow("a quote before text") << u"'abc"_s << QByteArray("'abc");
        QTest::newRow("text") << u"AA 5C 00"_s << QByteArray("AA 5C 00");
        QTest::newRow("empty") << QString() << QByteArray();
    }

    void cellsAreNoFormulas()
    {
        QFETCH(QString, cell);
        QFETCH(QByteArray, written);
        // The second cell shows where the first one ends and that the guard does not spill over
        // into it.
        const QByteArray line = csvLine({cell, u"next"_s});
        QCOMPARE(line, written + ",next\r\n");
        QStringList read;
        // The callback replaces the list for each record, so a line wrongly split into two records
        // would leave the second one and fail the comparison.
        CsvReader records([&](const QStringList& fields, int) { read = fields; }, 1024);
        // The line carries its own line break, which completes the record, so feed alone is enough
        // for the callback to run.
        records.feed(line);
        QCOMPARE(read, (QStringList{cell, u"next"_s}));
    }

    void reportThatIsNoReport_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("message");
        // The message names the present nine columns, although the header of the first version is
        // accepted as well.
        const QString notAReport = u"%1:1: 不是批量报告：第一行应为 "
                                   u"time,port,row,version,before,after,result,detail,id"_s;
        QTest::newRow("other columns") << QByteArray("time,port,row\r\n") << notAReport;
        // A plan given by mistake where the report belongs must be refused before anything is
        // appended to it.
        QTest::newRow("a plan") << kPlanHeader + "0001,0002,1,4,05,0006\n" << notAReport;
    }

    void reportThatIsNoReport()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, message);
        const QString path = pathOf("REPORT.csv");
        writeFile(path, file);
        Report report(path);
        QCOMPARE(badInputMessage([&] { report.open(); }),
                 message.arg(QDir::toNativeSeparators(path)));
        // The refused file must be left byte for byte as it was, without a header or a line ending
        // added.
        QCOMPARE(contentOf(path), file);
    }

    void reportThatCannotBeOpened_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("error");
        QTest::newRow("in a missing folder") << "absent/REPORT.csv" << ENOENT;
        QTest::newRow("a folder") << "folder.csv" << EISDIR;
    }

    void reportThatCannotBeOpened()
    {
        QFETCH(QString, name);
        QFETCH(int, error);
        const QString path = m_dir->filePath(name);
        if (name == u"folder.csv")
            QVERIFY(QDir().mkpath(path));
        // Constructing a Report does not touch the path; the failure comes from open(), so only
        // that call is inside the action.
        Report report(path);
        QCOMPARE(fileFailure([&] { report.open(); }), fileMessage(path, u"无法打开报告"_s, error));
    }

    // One batch at a time: a second one on the same report is refused at once, and reads nothing.
    void aReportInUseIsRefused()
    {
        const QString path = pathOf("REPORT.csv");
        Report first(path);
        first.open();
        first.append(reportRow(1, true));
        Report second(path);
        // The refusal is of the Input kind, not File: the file could be opened, but the operator
        // chose one that is taken.
        QCOMPARE(badInputMessage([&] { second.open(); }),
                 QDir::toNativeSeparators(path) + u": 另一个批量任务正在使用此报告"_s);
        QVERIFY(second.doneRows().isEmpty());
        // The refused attempt must not have released the first report's hold or changed the file,
        // so the first one goes on writing after its own row.
        first.append(reportRow(2, true));
        QCOMPARE(contentOf(path),
                 kReportHeader + reportLine(1, "ok") + "\r\n" + reportLine(2, "ok") + "\r\n");
    }

    // A look at a report, a running batch's too, neither locks nor writes it.
    void aReportCheckedAsItIs()
    {
        const QString path = pathOf("REPORT.csv");
        // Row 2 is cut inside its id and has no line break, as a batch in the middle of writing
        // might leave it.
        const QByteArray content =
            kReportHeader + reportLine(1, "ok") + "\r\n" + reportLine(2, "ok").chopped(2);
        writeFile(path, content);
        Report running(path);
        // Opening a report with a cut line writes nothing to it yet, as the last comparison shows.
        // The ending seen in resumedReports comes with the next append.
        running.open();
        Report look(path);
        look.openToCheck();
        // The cut row does not count as done, so a look at a moving file gives no result too
        // early.
        QCOMPARE(look.doneRows(), QSet<int>({1}));
        QCOMPARE(contentOf(path), content);
    }

    // A run that refused to start takes back the report it made, and only that.
    void refusedRunLeavesNoNewReport()
    {
        const QString path = pathOf("REPORT.csv");
        {
            Report made(path);
            made.open();
            // Must come while the object that created the file is still there, since that object
            // knows whether the file was new.
            made.discardIfCreated();
        }
        QVERIFY(!QFile::exists(path));
        writeFile(path, kReportHeader + reportLine(1, "ok") + "\r\n");
        Report existing(path);
        existing.open();
        // The same call does nothing for a report that was there before; deleting it would lose
        // the record of finished rows.
        existing.discardIfCreated();
        QCOMPARE(contentOf(path), kReportHeader + reportLine(1, "ok") + "\r\n");
    }

    // A report says what it set; started again, it must be the plan's report.
    void reportBoundToItsPlan_data()
    {
        QTest::addColumn<QByteArray>("plan");
        QTest::addColumn<QByteArray>("done"); // "row,after,id" of a row reported ok
        QTest::addColumn<QString>("message"); // %1 the report, %2 the plan; empty: taken
        // The reply of a module set to id 1000, as the "after" cell of a report holds it. It fits
        // the plan row 1000,0001,1,4,10,0000, and the cases below change one side at a time.
        const QByteArray set1000 = "AA 5C 10 00 00 01 00 01 00 04 00 10 00 00 00 12 00 3E";
        QTest::newRow("the plan's own report") << kPlanHeader + "1000,0001,1,4,10,0000\n"
                                               << "1," + set1000 + ",1000" << QString();
        // A report of the first version has no id cell, so the row has to be matched by the
        // settings read back.
        QTest::newRow("an id in another case and a report of the first version")
            << kPlanHeader + "1000,0001,1,4,10,0000\n"
            << "1," + set1000 << QString();
        QTest::newRow("the row's id changed since")
            << kPlanHeader + "1001,0001,1,4,10,0000\n"
            << "1," + set1000 + ",1000"
            << u"%1:2: 报告中已完成的第 1 行设置的模块ID是 1000，计划 %2:2 是 1001"
               u"（这份报告属于另一个计划？）"_s;
        // The id agrees but channel 11 is planned where 10 was read back, so matching ids alone do
        // not make it the same plan.
        QTest::newRow("a value changed since")
            << kPlanHeader + "1000,0001,1,4,11,0000\n"
            << "1," + set1000 + ",1000"
            << u"%1:2: 报告中已完成的第 1 行的设置与计划 %2:2 不同：RF信道 读回10，应为11"
               u"（这份报告属于另一个计划？）"_s;
        // The plan has one row and the report says row 2 is done, so there is no plan line to name
        // and the message gives the plan's path alone.
        QTest::newRow("a row the plan no longer has")
            << kPlanHeader + "1000,0001,1,4,10,0000\n"
            << "2," + set1000 + ",1000"
            << u"%1:2: 报告中已完成的第 2 行，计划 %2 中没有这一行（这份报告属于另一个计划？）"_s;
        // The last digit changes from E to F, so the final byte is 3F instead of 3E. Settings that
        // fail their checksum are treated as not read back and are not compared value by value.
        QTest::newRow("settings read back with a bad checksum")
            << kPlanHeader + "1000,0001,1,4,10,0000\n"
            << "1," + set1000.chopped(1) + "F,1000"
            << u"%1:2: 报告中已完成的第 1 行没有读回的设置，无法与计划 %2:2 核对"
               u"（这份报告属于另一个计划？）"_s;
        // Having nothing to compare is a refusal too. Accepting the row would let a report of
        // another plan pass unnoticed.
        QTest::newRow("no settings read back to compare")
            << kPlanHeader + "1000,0001,1,4,10,0000\n"
            << QByteArray("1,AA 5C,1000")
            << u"%1:2: 报告中已完成的第 1 行没有读回的设置，无法与计划 %2:2 核对"
               u"（这份报告属于另一个计划？）"_s;
    }

    void reportBoundToItsPlan()
    {
        QFETCH(QByteArray, plan);
        QFETCH(QByteArray, done);
        QFETCH(QString, message);
        const QString planPath = pathOf("PLAN.csv");
        const QString reportPath = pathOf("REPORT.csv");
        writeFile(planPath, plan);
        // Splitting at commas works because the cells in this table are plain; the settings are
        // separated by blanks.
        const QList<QByteArray> cells = done.split(',');
        // Two cells mean that the id is absent, and the header and the end of the line are then
        // both chosen to suit. Mixing them would give a row whose length does not fit its header.
        const bool firstVersion = cells.size() == 2;
        writeFile(reportPath, (firstVersion ? kFirstReportHeader : kReportHeader) +
                                  "2024-05-01T08:09:10+08:00,/dev/ttyUSB0," + cells.at(0) +
                                  ",1.05,AA 5C," + cells.at(1) + ",ok," +
                                  (firstVersion ? QByteArray() : "," + cells.at(2)) + "\r\n");
        Report report(reportPath);
        report.open();
        // The report has to be open and the plan loaded before they can be compared, so both must
        // succeed outside the checked action.
        const QList<PlanRow> rows = loadPlan(planPath, ModuleType::startType());
        // With an empty message the row expects no refusal. The paths are converted because the
        // message names both files with native separators.
        QCOMPARE(
            badInputMessage([&] { report.requireMatches(rows, planPath); }),
            message.arg(QDir::toNativeSeparators(reportPath), QDir::toNativeSeparators(planPath)));
    }

    // A row the disk cannot take leaves no part of it behind, and the next one is whole.
    void reportOnAFullDisk()
    {
        QTemporaryDir dir;
        // Declared after dir, so it is destroyed first, before the folder it was given is removed.
        FullDisk disk(dir.path());
        // Not every system can offer a small disk to fill, so the test is skipped there with the
        // reason given.
        if (!disk.unavailable().isEmpty())
            QSKIP(qPrintable(disk.unavailable()));
        const QString path = dir.filePath(u"REPORT.csv"_s);
        QByteArray before;
        {
            Report report(path);
            report.open();
            report.append(reportRow(1, true));
            // The file then ends a few bytes short of a 4 KiB page of the tmpfs: a longer row needs
            // a page the full disk does not have.
            const qint64 rowLength = QFileInfo(path).size() - kReportHeader.size();
            // Pads row 2 so that the file is exactly 4088 bytes long. The header has 53 bytes and
            // a row without detail 78, line break included, so after row 1 the size is 131 and the
            // detail gets 4088 - 131 - 78 = 3879 characters. This holds because row 2 differs from
            // row 1 in nothing but its detail and an equally long number.
            report.append(
                reportRow(2, true, QString(4088 - QFileInfo(path).size() - rowLength, u'x')));
            before = contentOf(path);
            QCOMPARE(before.size(), 4088);
            QVERIFY(disk.fill());

            // Row 3 takes 78 + 64 = 142 bytes and the page has 8 left, so part of the row may fit
            // before the disk reports that it is full.
            QCOMPARE(fileFailure([&] { report.append(reportRow(3, true, QString(64, u'y'))); }),
                     fileMessage(path, u"无法写入报告"_s, ENOSPC));
            // Whatever part was written must be gone again, or the next row would be joined to a
            // fragment.
            QCOMPARE(contentOf(path), before);
            // The failed row must not count as done in memory either, since the file has no record
            // of it.
            QCOMPARE(report.doneRows(), QSet<int>({1, 2}));

            disk.makeRoom();
            // The same object goes on after the failure and takes the same row again; no reopening
            // is needed.
            report.append(reportRow(3, true, QString(64, u'y')));
            // Row 3 follows row 2 directly, without the extra commas that end a cut line.
            QCOMPARE(contentOf(path), before + reportLine(3, "ok", QByteArray(64, 'y')) + "\r\n");
        }
        QCOMPARE(doneRowsOf(path), QSet<int>({1, 2, 3}));
    }
};

// Runs the tests with a core application, so no display is needed. The moc file is included below
// because the class with Q_OBJECT is declared in a source file and not in a header.
QTEST_GUILESS_MAIN(TestProductionFiles)
#include "tst_production_files.moc"
