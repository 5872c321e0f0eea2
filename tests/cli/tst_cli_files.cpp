#include "cli/CliError.h"
#include "cli/Plan.h"
#include "cli/Profile.h"
#include "cli/Report.h"
#include "tests/records/FullDisk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

const QByteArray kPlanHeader = "id,net,power,baud,channel,user\n";
const QByteArray kReportHeader = "time,port,row,version,before,after,result,detail\r\n";
const QDateTime kTime(QDate(2024, 5, 1), QTime(8, 9, 10));

void put(const QString& path, const QByteArray& content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(content), content.size());
}

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// "id net power baud channel user", as the tables write values.
ParameterFields fieldsFrom(const QString& text)
{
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

// The message of the CliError the action throws, which must be bad input; empty when it throws
// none.
QString badInputMessage(const std::function<void()>& action)
{
    try {
        action();
    } catch (const CliError& error) {
        if (error.code() != ExitCode::BadInput)
            return u"exit code "_s + QString::number(static_cast<int>(error.code()));
        return error.message();
    }
    return {};
}

QString appErrorMessage(const std::function<void()>& action)
{
    try {
        action();
    } catch (const AppError& error) {
        return error.message();
    }
    return {};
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
    QStringList lines;
    for (const char* key : {"type", "id", "net", "power", "baud", "channel", "user"})
        lines.append(u"%1:"_s + QString::number(line) + u": "_s + QString::fromLatin1(key) +
                     u": 缺少此项"_s);
    return lines.join(u'\n');
}

ReportRow reportRow(int row, bool ok, const QString& detail = {})
{
    return {kTime, u"/dev/ttyUSB0"_s, row, u"V1.2"_s, u"AA 5D 01"_s, u"AA 5D 02"_s, ok, detail};
}

// The line of reportRow(row, ok, detail) as written, without its line break.
QByteArray reportLine(int row, const QByteArray& result, const QByteArray& detail = {})
{
    return "2024-05-01T08:09:10,/dev/ttyUSB0," + QByteArray::number(row) +
           ",V1.2,AA 5D 01,AA 5D 02," + result + ',' + detail;
}

} // namespace

class TestCliFiles : public QObject {
    Q_OBJECT

    // A folder of its own for every row.
    std::optional<QTemporaryDir> m_dir;

    QString pathOf(const char* name) const { return m_dir->filePath(QString::fromLatin1(name)); }

private slots:
    void init()
    {
        m_dir.emplace();
        QVERIFY(m_dir->isValid());
    }

    void profileRoundTrip_data()
    {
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
        QTest::newRow("NV_80A at the top of its ranges")
            << "NV_80A"
            << "FFFF FFFF 14 6 7F FFFF"
            << QByteArray("[Module]\r\ntype=NV_80A\r\nid=FFFF\r\nnet=FFFF\r\npower=14\r\n"
                          "baud=6\r\nchannel=7F\r\nuser=FFFF\r\n")
            << "FFFF FFFF 14 6 7F FFFF";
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
        saveProfile(path, {ModuleType(type), fieldsFrom(values)});
        QTEST(contentOf(path), "file");

        const Profile loaded = loadProfile(path);
        QCOMPARE(loaded.type.identifier(), type);
        QTEST(textOf(loaded.values), "loaded");
        QVERIFY(loaded.values.keepAfterPowerOff);
    }

    void handWrittenProfiles_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("loaded");
        QTest::newRow("names in any case, blanks, comments, another order, LF")
            << QByteArray("; \xca\xd6\xd0\xb4\n[module]\n  USER = 00ff \nType=NV_80A\n"
                          "channel=7f\nid=0a0b\nNET=1234\nbaud=6\npower=03\n")
            << "NV_80A"
            << "0A0B 1234 3 6 7F 00FF";
        QTest::newRow("other sections; the first of a repeated key counts")
            << QByteArray("[Other]\r\ntype=X\r\n") + profileWith("type", "ARV_A") +
                   "type=ARV_B\r\n[Next]\r\nid=zz\r\n"
            << "ARV_A"
            << "0001 0002 1 4 05 0006";
    }

    void handWrittenProfiles()
    {
        QFETCH(QByteArray, file);
        const QString path = pathOf("module.ini");
        put(path, file);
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
        QTest::newRow("unknown type: only the checks every type shares")
            << QByteArray("[Module]\r\ntype=\r\nid=12\r\nnet=0002\r\npower=99\r\nbaud=3\r\n"
                          "channel=FF\r\nuser=0006\r\n")
            << u"%1:2: type: 不是模块类型 NV_80A、ARV_A 或 ARV_B\n"
               u"%1:3: id: 输入错误，【模块ID项】必须是四位的16进制"_s;
        QTest::newRow("power and baud that are not decimal integers")
            << QByteArray("[Module]\r\ntype=NV_80A\r\nid=0001\r\nnet=0002\r\npower=0x3\r\n"
                          "baud=\r\nchannel=05\r\nuser=0006\r\n")
            << u"%1:5: power: 不是十进制整数\n%1:6: baud: 不是十进制整数"_s;
        QTest::newRow("every check of ARV_B")
            << QByteArray("[Module]\r\ntype=ARV_B\r\nid=12G4\r\nnet=123\r\npower=5\r\nbaud=3\r\n"
                          "channel=65\r\nuser=12345\r\n")
            << u"%1:3: id: 输入错误，【模块ID项】包含非法字符\n"
               u"%1:4: net: 输入错误，【网络ID项】必须是四位的16进制\n"
               u"%1:5: power: 输入错误，【RF Power】范围应该是0~4之间\n"
               u"%1:6: baud: 输入错误，波特率9600bps不可调整\n"
               u"%1:7: channel: 输入错误，(ARV_A)(ARV_B)模块【通讯信道】范围应该是0~100之间\n"
               u"%1:8: user: 输入错误，【自定义数据】必须是四位的16进制"_s;
        QTest::newRow("the ranges of NV_80A")
            << QByteArray("[Module]\r\ntype=NV_80A\r\nid=0001\r\nnet=0002\r\npower=15\r\n"
                          "baud=7\r\nchannel=80\r\nuser=0006\r\n")
            << u"%1:5: power: 输入错误，【RF Power】范围应该是0~14之间\n"
               u"%1:6: baud: 输入错误，【波特率】范围应该是0~6之间\n"
               u"%1:7: channel: 输入错误，(NV_80A)模块【通讯信道】范围应该是0~127之间"_s;
        QTest::newRow("bad keys in the file's order")
            << QByteArray("[Module]\nuser=1\ntype=ARV_B\nid=1\nnet=0002\npower=1\nbaud=4\n"
                          "channel=05\n")
            << u"%1:2: user: 输入错误，【自定义数据】必须是四位的16进制\n"
               u"%1:4: id: 输入错误，【模块ID项】必须是四位的16进制"_s;
        QTest::newRow("the first of a repeated key counts")
            << profileWith("id", "XYZ1") + "id=0001\r\n"
            << u"%1:3: id: 输入错误，【模块ID项】包含非法字符"_s;
    }

    void badProfiles()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, message);
        const QString path = pathOf("bad.ini");
        put(path, file);
        QCOMPARE(badInputMessage([&] { loadProfile(path); }), message.arg(path));
    }

    // Profiles and plans are read the same way; each says which file it could not read.
    void inputFileThatCannotBeRead_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("folder");
        QTest::addColumn<QString>("message");
        for (const QString& kind : {u"profile"_s, u"plan"_s}) {
            QTest::addRow("%s: missing file", qPrintable(kind))
                << kind << false << u"%1: 找不到此文件"_s;
            QTest::addRow("%s: a folder in the file's place", qPrintable(kind))
                << kind << true << u"%1: 无法读取此文件"_s;
        }
    }

    void inputFileThatCannotBeRead()
    {
        QFETCH(QString, kind);
        QFETCH(bool, folder);
        QFETCH(QString, message);
        const QString path = pathOf(kind == u"plan" ? "unread.csv" : "unread.ini");
        if (folder)
            QVERIFY(QDir().mkpath(path));
        const auto load = [&] {
            if (kind == u"plan")
                loadPlan(path, ModuleType::startType());
            else
                loadProfile(path);
        };
        QCOMPARE(badInputMessage(load), message.arg(path));
    }

    void profileThatCannotBeSaved_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("folder");
        QTest::newRow("missing folder") << "absent/module.ini" << false;
        QTest::newRow("a folder in the file's place") << "folder.ini" << true;
    }

    void profileThatCannotBeSaved()
    {
        QFETCH(QString, name);
        QFETCH(bool, folder);
        const QString path = m_dir->filePath(name);
        if (folder)
            QVERIFY(QDir().mkpath(path));
        const Profile profile;
        QCOMPARE(appErrorMessage([&] { saveProfile(path, profile); }),
                 u"Cannot create file "_s + QDir::toNativeSeparators(path));
        QCOMPARE(QFileInfo(path).isDir(), folder);
        QVERIFY(QDir(QFileInfo(path).path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }

    void plans_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QStringList>("rows"); // "row@line: id net power baud channel user"
        QTest::newRow("columns in the usual order")
            << kPlanHeader + "0001,0002,1,4,05,0006\n0002,0002,2,4,06,0007\n"
            << "ARV_B"
            << QStringList{u"1@2: 0001 0002 1 4 05 0006"_s, u"2@3: 0002 0002 2 4 06 0007"_s};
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
        QTest::newRow("byte order mark")
            << QByteArray("\xef\xbb\xbf") + kPlanHeader + "0001,0002,1,4,05,0006\n"
            << "ARV_B" << QStringList{u"1@2: 0001 0002 1 4 05 0006"_s};
        QTest::newRow("quoted names and cells")
            << QByteArray("\"id\",net,power,baud,channel,\"user\"\n"
                          "\"0001\",\"0002\",\"1\",4,05,\"0006\"\n")
            << "ARV_B" << QStringList{u"1@2: 0001 0002 1 4 05 0006"_s};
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
        put(path, file);
        QStringList rows;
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
        const QByteArray good = "0001,0002,1,4,05,0006\n";
        const QString unknown = u"未知的列，计划的列是 id、net、power、baud、channel、user"_s;

        QTest::newRow("unknown column, and the one it stands for")
            << "id,net,power,baud,chan,user\n" + good << "ARV_B"
            << u"%1:1: chan: "_s + unknown + u"\n%1:1: channel: 缺少此列"_s;
        QTest::newRow("missing column")
            << QByteArray("id,net,power,baud,channel\n0001,0002,1,4,05\n") << "ARV_B"
            << u"%1:1: user: 缺少此列"_s;
        QTest::newRow("column twice") << "id,net,power,baud,channel,user,ID\n" + good << "ARV_B"
                                      << u"%1:1: ID: 此列出现了不止一次"_s;
        QTest::newRow("column without a name")
            << "id,net,power,baud,channel,user,\n" + good << "ARV_B" << u"%1:1: \"\": "_s + unknown;
        QTest::newRow("header only") << kPlanHeader << "ARV_B" << u"%1: 计划中没有模块行"_s;
        QTest::newRow("blank lines only")
            << QByteArray("\r\n \r\n") << "ARV_B" << u"%1: 计划中没有模块行"_s;
        QTest::newRow("too few and too many cells")
            << kPlanHeader + "0001,0002,1,4,05\n" + good + "0001,0002,1,4,05,0006,7\n"
            << "ARV_B" << u"%1:2: 有 5 个单元格，表头有 6 列\n%1:4: 有 7 个单元格，表头有 6 列"_s;
        QTest::newRow("quote left open") << kPlanHeader + "\"0001,0002,1,4,05,0006\n"
                                         << "ARV_B" << u"%1:2: 引号没有闭合"_s;
        QTest::newRow("a quoted comma stays in its cell")
            << kPlanHeader + "0001,0002,\"1,2\",4,05,0006\n"
            << "ARV_B" << u"%1:2: power: 不是十进制整数"_s;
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
               u"%1:2: channel: 输入错误，(ARV_A)(ARV_B)模块【通讯信道】范围应该是0~100之间\n"
               u"%1:2: user: 输入错误，【自定义数据】必须是四位的16进制"_s;
        QTest::newRow("the ranges of NV_80A")
            << kPlanHeader + "0001,0002,15,7,80,0006\n"
            << "NV_80A"
            << u"%1:2: power: 输入错误，【RF Power】范围应该是0~14之间\n"
               u"%1:2: baud: 输入错误，【波特率】范围应该是0~6之间\n"
               u"%1:2: channel: 输入错误，(NV_80A)模块【通讯信道】范围应该是0~127之间"_s;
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
        QTest::newRow("next after a bad id, and after that")
            << kPlanHeader + "XYZ1,0002,1,4,05,0006\nnext,0002,1,4,05,0006\n"
                             "next,0002,1,4,05,0006\n"
            << "ARV_B"
            << u"%1:2: id: 输入错误，【模块ID项】包含非法字符\n"
               u"%1:3: id: 上一行的模块ID有误，无法加一\n%1:4: id: 上一行的模块ID有误，无法加一"_s;
        QTest::newRow("next after a row of the wrong length")
            << kPlanHeader + "0001,0002,1,4\nnext,0002,1,4,05,0006\n"
            << "ARV_B"
            << u"%1:2: 有 4 个单元格，表头有 6 列\n%1:3: id: 上一行的模块ID有误，无法加一"_s;
        QTest::newRow("next past FFFF")
            << kPlanHeader + "FFFF,0002,1,4,05,0006\nnext,0002,1,4,05,0006\n"
            << "ARV_B" << u"%1:3: id: 上一行的模块ID已是 FFFF，无法加一"_s;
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
        put(path, file);
        QCOMPARE(badInputMessage([&] { loadPlan(path, ModuleType(type)); }), message.arg(path));
    }

    void reportLines_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("ok") << true << QString() << reportLine(3, "ok");
        QTest::newRow("failed, detail in UTF-8")
            << false << u"没有应答"_s << reportLine(3, "failed", u"没有应答"_s.toUtf8());
        QTest::newRow("comma in the detail")
            << false << u"a,b"_s << reportLine(3, "failed", "\"a,b\"");
        QTest::newRow("quotes in the detail")
            << false << u"said \"no\""_s << reportLine(3, "failed", "\"said \"\"no\"\"\"");
        QTest::newRow("line breaks in the detail")
            << true << u"one\ntwo\r\nthree"_s << reportLine(3, "ok", "\"one\ntwo\r\nthree\"");
    }

    void reportLines()
    {
        QFETCH(bool, ok);
        QFETCH(QString, detail);
        QFETCH(QByteArray, line);
        const QString path = pathOf("REPORT.csv");
        Report report(path);
        report.open();
        QCOMPARE(contentOf(path), kReportHeader);
        QVERIFY(report.doneRows().isEmpty());
        report.append(reportRow(3, ok, detail));
        report.append(reportRow(4, true));
        QCOMPARE(contentOf(path), kReportHeader + line + "\r\n" + reportLine(4, "ok") + "\r\n");
        QCOMPARE(report.doneRows(), ok ? QSet<int>({3, 4}) : QSet<int>({4}));

        Report again(path);
        again.open();
        QCOMPARE(again.doneRows(), report.doneRows());
    }

    void resumedReports_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QList<int>>("done");
        QTest::addColumn<QByteArray>("ending"); // what the next row follows
        const QByteArray ok1 = reportLine(1, "ok") + "\r\n";
        QTest::newRow("rows reported ok are done")
            << kReportHeader + ok1 + reportLine(2, "failed", "no answer") + "\r\n" +
                   reportLine(3, "ok", "\"a,\nb\"") + "\r\n"
            << QList<int>{1, 3} << QByteArray();
        QTest::newRow("a failed row done later")
            << kReportHeader + reportLine(2, "failed") + "\r\n" + reportLine(2, "ok") + "\r\n"
            << QList<int>{2} << QByteArray();
        QTest::newRow("LF line breaks, byte order mark, a line that is no row")
            << "\xef\xbb\xbftime,port,row,version,before,after,result,detail\n" +
                   reportLine(1, "ok") + "\nnot a row\n" + reportLine(2, "ok") + "\n"
            << QList<int>{1, 2} << QByteArray();
        QTest::newRow("half-written last line")
            << kReportHeader + ok1 + "2024-05-01T08:09:10,/dev/ttyUSB0,2,V1" << QList<int>{1}
            << QByteArray("\r\n");
        QTest::newRow("last line cut after its result")
            << kReportHeader + ok1 + reportLine(2, "ok").chopped(1) << QList<int>{1}
            << QByteArray("\r\n");
        QTest::newRow("last line cut inside a quoted detail")
            << kReportHeader + ok1 + reportLine(2, "failed", "\"no,\r\nans") << QList<int>{1}
            << QByteArray("\"\r\n");
        QTest::newRow("header without its line break")
            << kReportHeader.chopped(2) << QList<int>{} << QByteArray("\r\n");
    }

    void resumedReports()
    {
        QFETCH(QByteArray, file);
        QFETCH(QList<int>, done);
        QFETCH(QByteArray, ending);
        const QString path = pathOf("REPORT.csv");
        put(path, file);
        Report report(path);
        report.open();
        QCOMPARE(report.doneRows(), QSet<int>(done.begin(), done.end()));

        report.append(reportRow(9, true, u"x,y"_s));
        QCOMPARE(contentOf(path), file + ending + reportLine(9, "ok", "\"x,y\"") + "\r\n");
        Report again(path);
        again.open();
        QVERIFY(again.doneRows().contains(report.doneRows()));
    }

    void reportThatIsNoReport_data()
    {
        QTest::addColumn<QByteArray>("file"); // null: a folder in the file's place
        QTest::addColumn<QString>("message");
        const QString notAReport =
            u"%1:1: 不是批量报告：第一行应为 time,port,row,version,before,after,result,detail"_s;
        QTest::newRow("other columns") << QByteArray("time,port,row\r\n") << notAReport;
        QTest::newRow("a plan") << kPlanHeader + "0001,0002,1,4,05,0006\n" << notAReport;
        QTest::newRow("a folder") << QByteArray() << u"%1: 无法读取此文件"_s;
    }

    void reportThatIsNoReport()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, message);
        const QString path = pathOf("REPORT.csv");
        if (file.isNull())
            QVERIFY(QDir().mkpath(path));
        else
            put(path, file);
        Report report(path);
        QCOMPARE(badInputMessage([&] { report.open(); }), message.arg(path));
        if (!file.isNull())
            QCOMPARE(contentOf(path), file);
    }

    void reportInAMissingFolder()
    {
        const QString path = m_dir->filePath(u"absent/REPORT.csv"_s);
        Report report(path);
        QCOMPARE(appErrorMessage([&] { report.open(); }),
                 u"Cannot create file "_s + QDir::toNativeSeparators(path));
    }

    // A row the disk cannot take leaves no part of it behind, and the next one is whole.
    void reportOnAFullDisk()
    {
        QTemporaryDir dir;
        FullDisk disk(dir.path());
        if (!disk.unavailable().isEmpty())
            QSKIP(qPrintable(disk.unavailable()));
        const QString path = dir.filePath(u"REPORT.csv"_s);
        Report report(path);
        report.open();
        report.append(reportRow(1, true));
        // The file then ends a few bytes short of a 4 KiB page of the tmpfs: a longer row needs a
        // page the full disk does not have.
        const qint64 rowLength = QFileInfo(path).size() - kReportHeader.size();
        report.append(reportRow(2, true, QString(4088 - QFileInfo(path).size() - rowLength, u'x')));
        const QByteArray before = contentOf(path);
        QCOMPARE(before.size(), 4088);
        QVERIFY(disk.fill());

        QCOMPARE(appErrorMessage([&] { report.append(reportRow(3, true, QString(64, u'y'))); }),
                 u"Unable to write to "_s + QDir::toNativeSeparators(path));
        QCOMPARE(contentOf(path), before);
        QCOMPARE(report.doneRows(), QSet<int>({1, 2}));

        disk.makeRoom();
        report.append(reportRow(3, true, QString(64, u'y')));
        QCOMPARE(contentOf(path), before + reportLine(3, "ok", QByteArray(64, 'y')) + "\r\n");
        Report again(path);
        again.open();
        QCOMPARE(again.doneRows(), QSet<int>({1, 2, 3}));
    }
};

QTEST_GUILESS_MAIN(TestCliFiles)
#include "tst_cli_files.moc"
