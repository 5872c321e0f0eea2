// quilmar-cli records as an operator runs it, on a store the test fills through the workflow layer:
// a module's history, lists by time, line and result, an export, releasing what dead runs hold,
// and an address whose password never shows; a batch that keeps its records there; and no output
// that lands on the store's own files.
#include "FileContents.h"
#include "ProgramRun.h"
#include "SpecialFiles.h"
#include "VirtualModuleProcess.h"
#include "common/Phrase.h"
#include "production/store/RecordsStore.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

using Run = ProgramRun;

// Runs the program to its end and gives back its exit code and both outputs as finishedRun()
// collects them. With no locale given the child inherits the test's own, so a test that expects
// Chinese words from such a run depends on that environment not asking for English.
Run cli(const QStringList& arguments, const QString& locale = {})
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // A store address left in the environment of whoever runs the tests must not reach the
    // program. A test that means a store names it with --records.
    environment.remove(u"QUILMAR_RECORDS"_s);
    // LC_ALL outranks LANG and the other LC_ variables, so this one setting decides the language
    // whatever else is inherited.
    if (!locale.isEmpty())
        environment.insert(u"LC_ALL"_s, locale);
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(QUILMAR_CLI), arguments);
    return finishedRun(process);
}

// Opens a store in this process, without the program, so that a test can put it into a state
// first. The caller owns it and lets it go out of scope before starting the program on the same
// file.
std::unique_ptr<RecordsStore> sqliteStore(const QString& path)
{
    RecordsAddress address;
    address.kind = RecordsAddress::Kind::Sqlite;
    address.path = path;
    return RecordsStore::open(address);
}

// A record on network 0001 with fixed port, plan and version; line, ID, result and time are the
// caller's. Settings, before and after stay unset, which lets a test check that the JSON names
// such fields too.
ProductionRecord recordOf(const QString& line, const QString& id, const QString& result,
                          const QDateTime& time)
{
    ProductionRecord record;
    record.time = time;
    record.line = line;
    record.port = u"/dev/ttyUSB0"_s;
    record.planFile = u"plan.csv"_s;
    record.planLine = 2;
    record.networkId = u"0001"_s;
    record.moduleId = id;
    record.version = u"1.05"_s;
    record.result = result;
    // A failed record gets a detail with a comma and quotes on purpose: the CSV export has to
    // quote it and double the quotes, which exportWritesCsv checks to the character.
    record.detail = result == u"failed"_s ? u"核对失败, \"信道\""_s : QString();
    return record;
}

// Another line, "line-x", gave the ID on network 0001 of the SQLite store at `path`.
void givenByAnotherLine(const QString& path, const QString& id)
{
    // The store closes when this helper returns, so the program that the test starts next finds
    // the file with no other user.
    const std::unique_ptr<RecordsStore> store = sqliteStore(path);
    const QString run = store->beginRun(u"line-x"_s, u"other-report.csv"_s);
    // A QCOMPARE that fails in a helper leaves just the helper: the test is marked as failed, but
    // its function goes on with a store that lacks the record.
    QCOMPARE(store->reserve(run, u"0001"_s, id).outcome, Reservation::Outcome::Reserved);
    store->record(run, recordOf(u"line-x"_s, id, u"ok"_s, QDateTime::currentDateTimeUtc()));
}

} // namespace

// The store at m_path is filled once by initTestCase() and shared by the tests of finding,
// listing, exporting, releasing and refusing. Tests that need another state build their own store
// in a temporary folder. Slots run in the order they are declared, and releaseFreesWhatIsHeld()
// changes the shared store, so a new test that needs the hold on 1A2C has to stand before it.
class TestRecordsCli : public QObject {
    Q_OBJECT

private slots:
    // Leaves the shared store with two records of 1A2B, failed on line-a and a day later ok on
    // line-b, and with 1A2C reserved but without a record. The expected counts and orders of the
    // later tests follow from this, so another record here changes them.
    void initTestCase()
    {
        const std::unique_ptr<RecordsStore> store = sqliteStore(m_path);
        // A fixed moment in UTC, so that the times expected in the output hold in any time zone
        // and on any day the test is run.
        const QDateTime day(QDate(2026, 12, 14), QTime(9, 0), Qt::UTC);
        const QString a = store->beginRun(u"line-a"_s, u"plan.csv"_s);
        const QString b = store->beginRun(u"line-b"_s, u"plan.csv"_s);
        QCOMPARE(store->reserve(a, u"0001"_s, u"1A2B"_s).outcome, Reservation::Outcome::Reserved);
        store->record(a, recordOf(u"line-a"_s, u"1A2B"_s, u"failed"_s, day));
        // Line-b gets the ID that line-a reserved before, because the failed record has ended
        // line-a's claim to it. Reserving before that record would test something else.
        QCOMPARE(store->reserve(b, u"0001"_s, u"1A2B"_s).outcome, Reservation::Outcome::Reserved);
        store->record(b, recordOf(u"line-b"_s, u"1A2B"_s, u"ok"_s, day.addDays(1)));
        // No record follows this reservation: it is the hold a dead run leaves behind, and the
        // single one that releaseFreesWhatIsHeld() expects to free.
        QCOMPARE(store->reserve(a, u"0001"_s, u"1A2C"_s).outcome, Reservation::Outcome::Reserved);
        // Text without a report's header, for the row of refusals_data() that tries to sync from
        // it.
        writeFile(m_notAReport, "notes\n");
    }

    // Where the ID stands now, then every record of it; an ID the store never heard of is said
    // to be unknown.
    void findGivesAModulesHistory()
    {
        // The ID is typed in lower case and has to be found all the same; the answer shows it as
        // 1A2B.
        const Run text = cli({u"records"_s, u"find"_s, u"1a2b"_s, u"--records"_s, m_address});
        QCOMPARE(text.exitCode, 0);
        const QStringList lines = text.out.trimmed().split(u'\n');
        // One line for where the ID stands and one for each of its two records, the older first.
        QCOMPARE(lines.size(), 3);
        QVERIFY2(lines.at(0).startsWith(u"0001/1A2B：已由生产线 line-b 给出"_s),
                 qPrintable(text.out));
        QVERIFY(lines.at(1).startsWith(u"2026-12-14T09:00:00Z  line-a  0001/1A2B  failed"_s));

        const Run json = cli({u"records"_s, u"find"_s, u"1A2B"_s, u"--net"_s, u"0001"_s,
                              u"--records"_s, m_address, u"--json"_s});
        QCOMPARE(json.exitCode, 0);
        const QJsonArray ids = json.json()[u"ids"_s].toArray();
        QCOMPARE(ids.size(), 1);
        QCOMPARE(ids.at(0)[u"state"_s].toString(), u"given"_s);
        const QJsonArray records = json.json()[u"records"_s].toArray();
        QCOMPARE(records.size(), 2);
        // The second record is the later one, line-b's, whose result decides that the ID counts as
        // given.
        const QJsonObject given = records.at(1).toObject();
        QCOMPARE(given.value(u"result"_s).toString(), u"ok"_s);
        QCOMPARE(given.value(u"line"_s).toString(), u"line-b"_s);
        // A day after the 14th at 09:00 UTC. The JSON carries milliseconds, while the text list
        // above stops at the seconds.
        QCOMPARE(given.value(u"time"_s).toString(), u"2026-12-15T09:00:00.000Z"_s);
        // A reader of the JSON may count on these keys even where the value is empty: recordOf()
        // sets no settings, before or after, and they have to be there nonetheless.
        for (const char* key : {"port", "plan", "plan_line", "net", "id", "settings", "version",
                                "before", "after", "detail"})
            QVERIFY2(given.contains(QLatin1StringView(key)), key);

        // The same ID on another network is another module. Nothing found is exit code 1, with
        // valid JSON still on standard output and the explanation on standard error.
        const Run elsewhere = cli({u"records"_s, u"find"_s, u"1A2B"_s, u"--net"_s, u"0002"_s,
                                   u"--records"_s, m_address, u"--json"_s});
        QCOMPARE(elsewhere.exitCode, 1);
        QCOMPARE(elsewhere.json()[u"records"_s].toArray().size(), 0);
        QVERIFY2(elsewhere.err.contains(u"没有模块ID 1A2B（网络ID 0002）"_s),
                 qPrintable(elsewhere.err));
    }

    // A record's detail is listed in the operator's language where the record kept its words;
    // the JSON keeps the Chinese the report has.
    void detailsInTheOperatorsLanguage()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(u"words.sqlite"_s);
        {
            // The inner block ends the store's life before the program opens the same file.
            const std::unique_ptr<RecordsStore> store = sqliteStore(path);
            const QString run = store->beginRun(u"line-w"_s, u"/r.csv"_s);
            ProductionRecord record =
                recordOf(u"line-w"_s, u"2222"_s, u"failed"_s, QDateTime::currentDateTimeUtc());
            // The phrase is nested: the outer %1 takes a list joined with "；", here of a single
            // entry, whose own %1 to %3 are a phrase to translate and two literal texts. In
            // Chinese this gives "读回的设置与所设置的不同：模块ID 读回0000，应为2222"; in English the literals 0000
            // and 2222 stay as they are.
            const Phrase phrase = Phrase::of(
                "SetJob", "读回的设置与所设置的不同：%1",
                {Phrase::joined({Phrase::of("ReplyDecoders", "%1 读回%2，应为%3",
                                            {Phrase::of("ReplyDecoders", "模块ID"),
                                             Phrase::text(u"0000"_s), Phrase::text(u"2222"_s)})},
                                "ReplyDecoders", "；")});
            // The record keeps both forms: the finished Chinese sentence, and the parts from which
            // the list can build the sentence again in another language. With the first alone, the
            // English run below would have nothing to translate.
            record.detail = phrase.words(Wording::Recorded);
            record.detailWords = phrase.toJson();
            store->record(run, record);
        }
        const QStringList find{u"records"_s, u"find"_s, u"2222"_s, u"--records"_s,
                               u"sqlite:"_s + path};
        const Run english = cli(find, u"en_US.UTF-8"_s);
        QVERIFY2(english.out.contains(
                     u"The settings read back differ from those set: module ID read back 0000, "
                     u"expected 2222"_s),
                 qPrintable(english.out));
        const Run chinese = cli(find);
        QVERIFY2(chinese.out.contains(u"读回的设置与所设置的不同：模块ID 读回0000，应为2222"_s),
                 qPrintable(chinese.out));
        // Even under an English locale the JSON gives the recorded Chinese, so that a program
        // reading it gets the same words on every machine.
        const Run json = cli(find + QStringList{u"--json"_s}, u"en_US.UTF-8"_s);
        QCOMPARE(json.json()[u"records"_s][0][u"detail"_s].toString(),
                 u"读回的设置与所设置的不同：模块ID 读回0000，应为2222"_s);
    }

    // An ID in doubt is settled by the operator who looked for its module: scrapped, it is never
    // given again; freed, it may be; each decision recorded with who made it. Only an ID in doubt
    // is settled, and `release` never frees one.
    void settleDecidesAnIdInDoubt()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(u"doubt.sqlite"_s);
        {
            // Both IDs are reserved and marked as being sent, and then the store closes without a
            // result, as when a run dies in the middle of a module. Nobody can tell from the store
            // whether the module took its ID.
            const std::unique_ptr<RecordsStore> store = sqliteStore(path);
            const QString run = store->beginRun(u"line-d"_s, u"/r.csv"_s);
            for (const QString& id : {u"3000"_s, u"3001"_s}) {
                store->reserve(run, u"0001"_s, id);
                QVERIFY(store->markSending(run, {u"0001"_s, id, u"COM4"_s, 5, u"AA 5A"_s}));
            }
        }
        const QString address = u"sqlite:"_s + path;
        const Run found = cli({u"records"_s, u"find"_s, u"3000"_s, u"--records"_s, address});
        QVERIFY2(found.out.contains(u"0001/3000：状态不明"_s), qPrintable(found.out));
        // An age of 0 would free any plain hold, however young, as releaseFreesWhatIsHeld() shows;
        // that the count is 0 here is therefore due to the doubt and not to the age.
        const Run released = cli({u"records"_s, u"release"_s, u"--older-than"_s, u"0"_s,
                                  u"--records"_s, address, u"--json"_s});
        QCOMPARE(released.json()[u"released"_s].toInt(), 0);

        // The decision is recorded under the line named here, line-q, and not under line-d, which
        // left the ID in doubt.
        const Run scrapped = cli({u"records"_s, u"settle"_s, u"3000"_s, u"--as"_s, u"scrapped"_s,
                                  u"--records"_s, address, u"--line"_s, u"line-q"_s, u"--json"_s});
        QVERIFY2(scrapped.exitCode == 0, qPrintable(scrapped.err));
        QVERIFY(!scrapped.json()[u"by"_s].toString().isEmpty());
        QCOMPARE(cli({u"records"_s, u"settle"_s, u"3001"_s, u"--as"_s, u"free"_s, u"--records"_s,
                      address})
                     .exitCode,
                 0);
        // 3000 was scrapped a moment ago and so is no longer in doubt. Freeing it now would let a
        // second module get its ID, so the command refuses with exit code 2 and says why.
        const Run again = cli(
            {u"records"_s, u"settle"_s, u"3000"_s, u"--as"_s, u"free"_s, u"--records"_s, address});
        QCOMPARE(again.exitCode, 2);
        QVERIFY2(again.err.contains(u"已报废"_s), qPrintable(again.err));

        const QJsonDocument history =
            cli({u"records"_s, u"find"_s, u"3000"_s, u"--records"_s, address, u"--json"_s}).json();
        QCOMPARE(history[u"ids"_s][0][u"state"_s].toString(), u"scrapped"_s);
        // The decision is the first record of the ID: the sending mark alone has put none into the
        // history.
        const QJsonObject decision = history[u"records"_s][0].toObject();
        QCOMPARE(decision[u"result"_s].toString(), u"scrapped"_s);
        QCOMPARE(decision[u"line"_s].toString(), u"line-q"_s);
        // The name in the history has to be the one the settling command reported as "by", whoever
        // runs the test.
        QCOMPARE(decision[u"operator"_s].toString(), scrapped.json()[u"by"_s].toString());
        const Run freed =
            cli({u"records"_s, u"find"_s, u"3001"_s, u"--records"_s, address, u"--json"_s});
        // A freed ID has no state left, as if it had not been given, but its history still shows
        // the decision that freed it.
        QCOMPARE(freed.json()[u"ids"_s].toArray().size(), 0);
        QCOMPARE(freed.json()[u"records"_s][0][u"result"_s].toString(), u"freed"_s);
    }

    // Without a store, the report alone keeps the decision.
    void settleInTheReportAlone()
    {
        QTemporaryDir folder;
        const QString report = folder.filePath(u"report.csv"_s);
        // A report whose one row stopped at "sending", which is how an ID in doubt looks when no
        // store was kept.
        writeFile(report, "time,port,row,version,before,after,result,detail,id\r\n"
                          "2026-12-17T08:00:00.000+08:00,COM2,1,1.05,,,sending,AA 5A,1000\r\n");
        const QStringList settle{u"records"_s, u"settle"_s,   u"1000"_s,
                                 u"--as"_s,    u"scrapped"_s, u"--records"_s,
                                 u"none"_s,    u"--report"_s, report};
        QCOMPARE(cli(settle).exitCode, 0);
        const QList<QStringList> rows = reportRows(report);
        // The decision does not show up as a second module: there is still one row, for plan row
        // 1, and its result is now "scrapped".
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().value(6), u"scrapped"_s);
        QCOMPARE(rows.first().value(2), u"1"_s);
        QCOMPARE(cli(settle).exitCode, 2); // settled already
    }

    // Listing needs no right to write: a store on a file nobody may write is read as it is.
    void aReadOnlyStoreIsRead()
    {
        QTemporaryDir folder;
        // A QTemporaryDir is open to its owner alone. Another user needs the right to read and
        // enter the folder, or the run as nobody would fail on the folder and not test the file.
        QVERIFY(QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner |
                                                         QFile::ExeOwner | QFile::ReadOther |
                                                         QFile::ExeOther));
        const QString path = folder.filePath(u"read-only.sqlite"_s);
        givenByAnotherLine(path, u"4000"_s);
        // The rights are taken away after the store is filled, since filling it needs them.
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadOther));
        // Run as nobody where the test runs as root, whom no file refuses.
        QStringList command{QStringLiteral(QUILMAR_CLI), u"records"_s, u"list"_s, u"--records"_s,
                            u"sqlite:"_s + path};
        // For root the permissions set above mean nothing, so the program would pass without
        // proving anything. Under user and group 65534, with no extra groups, the file really is
        // read-only.
        if (::geteuid() == 0)
            command = QStringList{u"setpriv"_s, u"--reuid=65534"_s, u"--regid=65534"_s,
                                  u"--clear-groups"_s} +
                      command;
        QProcess process;
        process.start(command.first(), command.mid(1));
        QVERIFY(process.waitForFinished(60000));
        const QString err = QString::fromUtf8(process.readAllStandardError());
        // A message that begins with the tool's own name comes from setpriv, not from the program:
        // changing the user is not allowed here, as in some containers, and the test has nothing
        // to say about the store.
        if (err.startsWith(u"setpriv:"_s))
            QSKIP(qPrintable(u"the program cannot be run as nobody here: "_s + err));
        QVERIFY2(process.exitCode() == 0, qPrintable(err));
        QVERIFY(process.readAllStandardOutput().contains("0001/4000"));
        // A reader that may not write must not leave a write-ahead log with content beside the
        // database; an empty one is accepted.
        QVERIFY(!QFileInfo::exists(path + u"-wal"_s) || QFileInfo(path + u"-wal"_s).size() == 0);
    }

    void listFilters_data()
    {
        QTest::addColumn<QStringList>("filter");
        QTest::addColumn<QStringList>("lines");
        // 1A2C is held but has no record, so it adds no line to the full list.
        QTest::newRow("all") << QStringList{} << QStringList{u"line-a"_s, u"line-b"_s};
        QTest::newRow("a line") << QStringList{u"--line"_s, u"line-b"_s}
                                << QStringList{u"line-b"_s};
        QTest::newRow("a result") << QStringList{u"--result"_s, u"failed"_s}
                                  << QStringList{u"line-a"_s};
        QTest::newRow("since a day")
            << QStringList{u"--since"_s, u"2026-12-15"_s} << QStringList{u"line-b"_s};
        // One second after line-a's record at 09:00:00, which is therefore inside, while line-b's,
        // a day later, is outside.
        QTest::newRow("until a moment")
            << QStringList{u"--until"_s, u"2026-12-14T09:00:01Z"_s} << QStringList{u"line-a"_s};
    }

    // The filter goes behind the fixed arguments, and the lines of the records found are compared
    // as a list, so their order counts as well: older records come first.
    void listFilters()
    {
        QFETCH(QStringList, filter);
        QFETCH(QStringList, lines);
        const Run run = cli(
            QStringList{u"records"_s, u"list"_s, u"--records"_s, m_address, u"--json"_s} + filter);
        QCOMPARE(run.exitCode, 0);
        QStringList found;
        for (const QJsonValue& record : run.json().array())
            found.append(record[u"line"_s].toString());
        QCOMPARE(found, lines);
    }

    // Into a file, standard output or a pipe alike; standard output then holds the CSV alone.
    void exportWritesCsv_data()
    {
        QTest::addColumn<QString>("target"); // "file", "-" or "pipe"
        QTest::newRow("a file") << u"file"_s;
        QTest::newRow("standard output") << u"-"_s;
        QTest::newRow("a pipe with a reader") << u"pipe"_s;
    }

    void exportWritesCsv()
    {
        QFETCH(QString, target);
        QTemporaryDir folder;
        QString csv = folder.filePath(u"records.csv"_s);
        std::unique_ptr<PipeReader> reader;
        if (target == u"-")
            csv = target;
        else if (target == u"pipe") {
            QVERIFY(makePipe(csv));
            // The reader has to be there before the program starts, because opening a named pipe
            // for writing waits until someone opens it for reading.
            reader = std::make_unique<PipeReader>(csv);
        }
        const Run run =
            cli({u"records"_s, u"export"_s, u"--records"_s, m_address, u"--csv"_s, csv});
        QCOMPARE(run.exitCode, 0);
        // The same bytes are expected from whichever of the three places the target names, so the
        // checks below need no cases of their own.
        const QByteArray written = target == u"-"      ? run.out.toUtf8()
                                   : target == u"pipe" ? reader->bytes()
                                                       : contentOf(csv);
        // Lines end in CR LF, so splitting at LF leaves a "\r" at the end of each row, which the
        // comparisons below include.
        const QList<QByteArray> rows = written.split('\n');
        QCOMPARE(rows.first(), "time,line,port,plan,plan_line,net,id,settings,channel,power,"
                               "module_speed,version,before,after,result,detail,operator\r");
        // The header, two records and the empty piece after the last line end: 1 + 2 + 1 = 4.
        QCOMPARE(rows.size(), 4);
        // A detail with a comma and quotes stays one field.
        QVERIFY(rows.at(1).endsWith(",failed,\"核对失败, \"\"信道\"\"\",\r"));
    }

    // A file the command writes, or reads beside the store it writes, is never one of the
    // store's: the database, or a journal SQLite keeps beside it (overwritten, it corrupts the
    // database). Refused before anything is written, whatever name leads there. STORE stands for
    // the database's path.
    void outputsNeverOverwriteTheStore_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("named"); // what the message names
        const QStringList exportTo{u"records"_s, u"export"_s, u"--records"_s, u"sqlite:STORE"_s,
                                   u"--csv"_s};
        QTest::newRow("an export over the database")
            << exportTo + QStringList{u"STORE"_s} << u"--csv STORE"_s;
        QTest::newRow("an export over its write-ahead log")
            << exportTo + QStringList{u"STORE-wal"_s} << u"--csv STORE-wal"_s;
        QTest::newRow("an export over its rollback journal")
            << exportTo + QStringList{u"STORE-journal"_s} << u"--csv STORE-journal"_s;
        QTest::newRow("an export over the database through a link")
            << exportTo + QStringList{u"LINK"_s} << u"--csv LINK"_s;
        // SQLite's journals lie beside the real file. The store's name is a link here, so
        // comparing names without following the link would miss that STORE-wal belongs to this
        // database.
        QTest::newRow("a store named through a link, an export over the file's log")
            << QStringList{u"records"_s,     u"export"_s, u"--records"_s,
                           u"sqlite:LINK"_s, u"--csv"_s,  u"STORE-wal"_s}
            << u"--csv STORE-wal"_s;
        // The name "-" tells nothing about where the bytes go. The test connects standard output
        // to the database itself, so the refusal has to come from looking at the open output.
        QTest::newRow("an export to standard output appended to the database")
            << exportTo + QStringList{u"-"_s} << u"--csv -"_s;
        QTest::newRow("a settlement's report over the shared memory")
            << QStringList{u"records"_s,   u"settle"_s,    u"1001"_s,
                           u"--as"_s,      u"free"_s,      u"--report"_s,
                           u"STORE-shm"_s, u"--records"_s, u"sqlite:STORE"_s}
            << u"--report STORE-shm"_s;
        QTest::newRow("a sync of the database")
            << QStringList{u"records"_s, u"sync"_s, u"STORE"_s, u"--records"_s, u"sqlite:STORE"_s}
            << u"报告 STORE"_s;
        QTest::newRow("a batch report over the write-ahead log")
            << QStringList{u"batch"_s,     u"--plan"_s,    u"PLAN"_s,
                           u"--report"_s,  u"STORE-wal"_s, u"--port"_s,
                           u"/dev/null"_s, u"--records"_s, u"sqlite:STORE"_s}
            << u"报告 STORE-wal"_s;
        // A check sets no module, yet it has to refuse what the real batch would refuse. The
        // relative r.csv belongs to the temporary folder the test makes the working directory.
        QTest::newRow("a plan that is the database, checked")
            << QStringList{u"batch"_s,    u"--check"_s, u"--plan"_s,    u"STORE"_s,
                           u"--report"_s, u"r.csv"_s,   u"--records"_s, u"sqlite:STORE"_s}
            << u"计划表 STORE"_s;
    }

    void outputsNeverOverwriteTheStore()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, named);
        QTemporaryDir folder;
        const QString store = folder.filePath(u"kept.sqlite"_s);
        const QString link = folder.filePath(u"link.sqlite"_s);
        const QString plan = folder.filePath(u"plan.csv"_s);
        // The database holds a real record, so that the find at the end can show it is still
        // usable and not merely still there.
        givenByAnotherLine(store, u"1001"_s);
        QVERIFY(QFile::link(store, link));
        writeFile(plan, "id,net,power,baud,channel,user\n1000,0001,1,4,10,0000\n");
        // Taken after the store is closed and before the program starts; any difference afterwards
        // is the program's doing.
        const QByteArray kept = contentOf(store);
        QVERIFY(!kept.isEmpty());
        // Takes its text by value because replace() changes it in place. "--csv STORE-wal" becomes
        // "--csv" and the database's path with "-wal" behind it; the same function fills in the
        // arguments and the expected message.
        const auto place = [&](QString text) {
            return text.replace(u"LINK"_s, link)
                .replace(u"PLAN"_s, plan)
                .replace(u"STORE"_s, store);
        };
        for (QString& argument : arguments)
            argument = place(argument);

        // cli() can set neither a working directory nor a file for standard output, so the process
        // is set up here, with the same variable removed.
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(u"QUILMAR_RECORDS"_s);
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(folder.path());
        // Appending opens the database without emptying it, as ">>" in a shell does. Truncating
        // would destroy it before the program had a chance to refuse.
        if (arguments.contains(u"-"_s))
            process.setStandardOutputFile(store, QIODevice::Append);
        process.start(QStringLiteral(QUILMAR_CLI), arguments);
        const Run run = finishedRun(process);
        QCOMPARE(run.exitCode, 2);
        // The message has to name both sides of the clash: the file as the operator wrote it, and
        // the store's address.
        QVERIFY2(run.err.contains(place(named)) && run.err.contains(u"sqlite:"_s),
                 qPrintable(run.err));
        QCOMPARE(contentOf(store), kept);
        // The rows that aim at a journal would otherwise leave a new file under its name, which
        // SQLite could take for its own at the next opening.
        for (const char* journal : {"-wal", "-shm", "-journal"})
            QVERIFY2(!QFileInfo::exists(store + QLatin1StringView(journal)), journal);
        QCOMPARE(cli({u"records"_s, u"find"_s, u"1001"_s, u"--records"_s, u"sqlite:"_s + store})
                     .exitCode,
                 0);
    }

    void releaseFreesWhatIsHeld()
    {
        // Without --older-than a hold as young as this one stays, since its run may still be at
        // work. The answer is 0 and still a success.
        const Run young = cli({u"records"_s, u"release"_s, u"--records"_s, m_address, u"--json"_s});
        QCOMPARE(young.exitCode, 0);
        QCOMPARE(young.json().object().value(u"released"_s).toInt(), 0);
        // With an age of 0 the reservation of 1A2C counts as old enough. 1A2B is not touched,
        // because its reservations ended in records: hence exactly 1.
        const Run all = cli({u"records"_s, u"release"_s, u"--older-than"_s, u"0"_s, u"--records"_s,
                             m_address, u"--json"_s});
        QCOMPARE(all.exitCode, 0);
        QCOMPARE(all.json().object().value(u"released"_s).toInt(), 1);
    }

    // Every module goes into the store as into the report; an ID another line gave is not set
    // again: its row is taken, and the module in hand takes the next row.
    void batchKeepsItsRecordsInTheStore()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(u"lines.sqlite"_s);
        givenByAnotherLine(path, u"1001"_s);
        const QString plan = folder.filePath(u"plan.csv"_s);
        const QString report = folder.filePath(u"report.csv"_s);
        // The first row fixes 1000 and each "next" counts on from the row before, so the plan
        // wants 1000, 1001 and 1002, of which line-x has given 1001.
        writeFile(plan, "id,net,power,baud,channel,user\n1000,0001,1,4,10,0000\n"
                        "next,0001,1,4,10,0000\nnext,0001,1,4,10,0000\n");
        VirtualModuleProcess jig({u"--swap-after-set"_s, u"300"_s});
        const Run run =
            cli({u"batch"_s, u"--plan"_s, plan, u"--report"_s, report, u"--port"_s, jig.device(),
                 u"--records"_s, u"sqlite:"_s + path, u"--line"_s, u"line-a"_s});
        QCOMPARE(run.exitCode, 0); // a row another line gave is no failure of this one
        QVERIFY2(run.out.contains(u"1 行没有设置"_s), qPrintable(run.out));
        const QList<QStringList> rows = reportRows(report);
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows.at(0).at(6), u"ok"_s);
        QCOMPARE(rows.at(1).at(6), u"taken"_s);
        QVERIFY2(rows.at(1).at(7).contains(u"line-x"_s), qPrintable(rows.at(1).at(7)));
        QCOMPARE(rows.at(2).at(6), u"ok"_s);

        // Filtered by line, the list leaves out line-x's own record of 1001 and shows what this
        // batch wrote, including a record for the row that was taken.
        const Run mine = cli({u"records"_s, u"list"_s, u"--line"_s, u"line-a"_s, u"--records"_s,
                              u"sqlite:"_s + path, u"--json"_s});
        QStringList kept;
        for (const QJsonValue& record : mine.json().array())
            kept.append(record[u"id"_s].toString() + u' ' + record[u"result"_s].toString());
        QCOMPARE(kept, (QStringList{u"1000 ok"_s, u"1001 taken"_s, u"1002 ok"_s}));
        const QJsonArray first = cli({u"records"_s, u"find"_s, u"1000"_s, u"--records"_s,
                                      u"sqlite:"_s + path, u"--json"_s})
                                     .json()[u"records"_s]
                                     .toArray();
        QCOMPARE(first.size(), 1);
        QCOMPARE(first.at(0)[u"port"_s].toString(), jig.device());
        QVERIFY(first.at(0)[u"settings"_s].toString().startsWith(u"AA 5A 10 00 00 01"_s));
        QCOMPARE(first.at(0)[u"version"_s].toString(), u"1.05"_s);
    }

    // Rows with an id of "auto" take the lowest IDs of the range that nobody gave.
    void autoIdsComeFromTheRange()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(u"auto.sqlite"_s);
        givenByAnotherLine(path, u"2001"_s);
        const QString plan = folder.filePath(u"plan.csv"_s);
        const QString report = folder.filePath(u"report.csv"_s);
        // Three rows without an ID of their own; with 2001 given already, the range has a gap that
        // the batch must step over.
        writeFile(plan, "id,net,power,baud,channel,user\n" +
                            QByteArray("auto,0001,1,4,10,0000\n").repeated(3));
        VirtualModuleProcess jig({u"--swap-after-set"_s, u"300"_s});
        const QStringList batch{u"batch"_s,    u"--plan"_s,    plan,
                                u"--report"_s, report,         u"--port"_s,
                                jig.device(),  u"--records"_s, u"sqlite:"_s + path};
        // Without a range there is nothing to choose an ID from. The refusal comes before any
        // module is set, so the same device and report serve the next run.
        const Run refused = cli(batch);
        QCOMPARE(refused.exitCode, 2);
        QVERIFY2(refused.err.contains(u"--id-range"_s), qPrintable(refused.err));
        const Run run = cli(batch + QStringList{u"--id-range"_s, u"2000-2003"_s});
        QCOMPARE(run.exitCode, 0);
        QStringList ids;
        // Column 8 of the report is the ID and column 6 the result. Of 2000 to 2003, 2001 is gone,
        // which leaves 2000, 2002 and 2003 in this order.
        for (const QStringList& row : reportRows(report))
            ids.append(row.at(8) + u' ' + row.at(6));
        QCOMPARE(ids, (QStringList{u"2000 ok"_s, u"2002 ok"_s, u"2003 ok"_s}));
        // Started again, the report's rows are found set as the store gave them; a check refuses
        // what a batch would.
        const QStringList check{u"batch"_s, u"--plan"_s,  plan,           u"--report"_s,
                                report,     u"--check"_s, u"--records"_s, u"sqlite:"_s + path};
        const Run withoutRange = cli(check);
        QCOMPARE(withoutRange.exitCode, 2);
        QVERIFY2(withoutRange.err.contains(u"--id-range"_s), qPrintable(withoutRange.err));
        // By now all four IDs of the range are given. The check can pass because the three rows
        // are recognised as set; if they asked for new IDs, none would be left.
        QCOMPARE(cli(check + QStringList{u"--id-range"_s, u"2000-2003"_s}).exitCode, 0);
    }

    // A store that cannot be reached refuses the batch before anything is sent or created.
    void batchRefusesAStoreItCannotReach()
    {
        QTemporaryDir folder;
        const QString plan = folder.filePath(u"plan.csv"_s);
        const QString report = folder.filePath(u"report.csv"_s);
        writeFile(plan, "id,net,power,baud,channel,user\n1000,0001,1,4,10,0000\n");
        VirtualModuleProcess jig;
        // A host that begins with a slash is a folder with a PostgreSQL socket. This one does not
        // exist, so the connection fails at once and the test needs neither a server nor a
        // network.
        const Run run =
            cli({u"batch"_s, u"--plan"_s, plan, u"--report"_s, report, u"--port"_s, jig.device(),
                 u"--records"_s, u"postgresql://line:S3cret@/db?host=/nonexistent-socket-dir"_s});
        QCOMPARE(run.exitCode, 4);
        QVERIFY2(run.err.contains(u"postgresql://line:***@"_s), qPrintable(run.err));
        QVERIFY(!run.err.contains(u"S3cret"_s));
        // The order matters to the operator: with the store out of reach, no report is begun and
        // not a byte has gone to the device, so the batch can simply be started again.
        QVERIFY(!QFileInfo::exists(report));
        QVERIFY(jig.received().isEmpty());
    }

    // Rows the store missed are written into it later from the report, each once; one whose ID
    // another line holds meanwhile is refused and named.
    void syncWritesWhatTheStoreMissed()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(u"sync.sqlite"_s);
        const QString report = folder.filePath(u"report.csv"_s);
        const QByteArray after = "AA 5C 20 00 00 01 00 01 00 04 00 10 00 00 00 12 00 00";
        const QByteArray header = "time,port,row,version,before,after,result,detail,id\r\n";
        // Rows 1 and 2 carry the mark "记录库没有记下" in their detail, alone in the first and behind a
        // reason in the second. Row 3 has no mark and so is not one the store missed.
        writeFile(report, header + "2026-12-15T08:00:00+08:00,/dev/ttyUSB0,1,1.05,," + after +
                              ",ok,记录库没有记下,2000\r\n"
                              "2026-12-15T08:00:05+08:00,/dev/ttyUSB0,2,1.05,,,failed,"
                              "核对失败；记录库没有记下,2001\r\n"
                              "2026-12-15T08:00:09+08:00,/dev/ttyUSB0,3,1.05,," +
                              after + ",ok,,2002\r\n");
        const QStringList sync{u"records"_s,        u"sync"_s,   report,      u"--records"_s,
                               u"sqlite:"_s + path, u"--line"_s, u"line-s"_s, u"--json"_s};
        const Run first = cli(sync);
        QCOMPARE(first.exitCode, 0);
        // The two marked rows; the third is not counted.
        QCOMPARE(first.json().object().value(u"synced"_s).toInt(), 2);
        // The report is unchanged, so the second sync finds the same two rows again and has to
        // notice that the store holds them. Otherwise each repeat would double the history.
        const Run again = cli(sync);
        QCOMPARE(again.json().object().value(u"synced"_s).toInt(), 0);
        QCOMPARE(again.json().object().value(u"already_kept"_s).toInt(), 2);
        const QJsonArray found = cli({u"records"_s, u"find"_s, u"2000"_s, u"--records"_s,
                                      u"sqlite:"_s + path, u"--json"_s})
                                     .json()[u"records"_s]
                                     .toArray();
        QCOMPARE(found.size(), 1);
        QCOMPARE(found.at(0)[u"result"_s].toString(), u"ok"_s);
        QCOMPARE(found.at(0)[u"line"_s].toString(), u"line-s"_s);
        // The report has no column for the network, yet the record made from it has to name one.
        QCOMPARE(found.at(0)[u"net"_s].toString(), u"0001"_s);
        // The report's 08:00 at +08:00 is midnight UTC, the form in which the JSON gives times.
        QCOMPARE(found.at(0)[u"time"_s].toString(), u"2026-12-15T00:00:00.000Z"_s);
        const QJsonArray failed = cli({u"records"_s, u"find"_s, u"2001"_s, u"--records"_s,
                                       u"sqlite:"_s + path, u"--json"_s})
                                      .json()[u"records"_s]
                                      .toArray();
        // The mark and the "；" before it are gone: "核对失败；记录库没有记下" is kept as "核对失败", since the
        // store no longer lacks the row.
        QCOMPARE(failed.at(0)[u"detail"_s].toString(), u"核对失败"_s);

        // Another line gave 2000 on a store that never heard of this report.
        const QString other = folder.filePath(u"other.sqlite"_s);
        givenByAnotherLine(other, u"2000"_s);
        // The same report against a store where line-x has given 2000: writing the row would have
        // two lines give one ID, so the command fails with 4 and names the other line.
        const Run refused = cli({u"records"_s, u"sync"_s, report, u"--records"_s,
                                 u"sqlite:"_s + other, u"--line"_s, u"line-s"_s});
        QCOMPARE(refused.exitCode, 4);
        QVERIFY2(refused.err.contains(u"line-x"_s), qPrintable(refused.err));
    }

    // Each row gives a command, its exit code and a piece of the message on standard error. In
    // these rows 2 stands for a request that is wrong in itself, 4 for a store or file that could
    // not be reached or read.
    void refusals_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        QTest::newRow("no action") << QStringList{u"records"_s} << 2 << u"find"_s;
        QTest::newRow("unknown action") << QStringList{u"records"_s, u"drop"_s} << 2 << u"drop"_s;
        QTest::newRow("no ID") << QStringList{u"records"_s, u"find"_s} << 2 << u"ID"_s;
        QTest::newRow("bad ID") << QStringList{u"records"_s, u"find"_s, u"12"_s} << 2 << u"12"_s;
        QTest::newRow("bad date") << QStringList{u"records"_s, u"list"_s, u"--since"_s, u"May"_s}
                                  << 2 << u"May"_s;
        QTest::newRow("bad result")
            << QStringList{u"records"_s, u"list"_s, u"--result"_s, u"good"_s} << 2 << u"good"_s;
        QTest::newRow("bad address")
            << QStringList{u"records"_s, u"list"_s, u"--records"_s, u"mysql://x"_s} << 2
            << u"mysql://x"_s;
        // The store cannot be reached: named, its password never shown.
        QTest::newRow("unreachable server")
            << QStringList{u"records"_s, u"list"_s, u"--records"_s,
                           u"postgresql://line:S3cret@/db?host=/nonexistent-socket-dir"_s}
            << 4 << u"postgresql://line:***@"_s;
        // A password written on the command line is seen in the process list: said, once.
        QTest::newRow("a password on the command line")
            << QStringList{u"records"_s, u"list"_s, u"--records"_s,
                           u"postgresql://line:S3cret@/db?host=/nonexistent-socket-dir"_s}
            << 4 << u"PGPASSFILE"_s;
        QTest::newRow("a store in memory")
            << QStringList{u"records"_s, u"list"_s, u"--records"_s, u"sqlite::memory:"_s} << 2
            << u"sqlite::memory:"_s;
        // A folder in a path the operator named is never made.
        QTest::newRow("a store in a folder that is not there")
            << QStringList{u"records"_s, u"sync"_s, u"/dev/null"_s, u"--records"_s,
                           u"sqlite:/nonexistent-folder/r.sqlite"_s}
            << 4 << u"/nonexistent-folder"_s;
        QTest::newRow("sync of what is no report")
            << QStringList{u"records"_s, u"sync"_s, m_notAReport, u"--records"_s, m_address} << 2
            << u"不是批量报告"_s;
        // A file that could not be read, as a missing one is.
        QTest::newRow("sync of a device")
            << QStringList{u"records"_s, u"sync"_s, u"/dev/null"_s, u"--records"_s, m_address} << 4
            << u"/dev/null: 无法读取：是设备，不是文件"_s;
        QTest::newRow("an export to standard output beside --json")
            << QStringList{u"records"_s, u"export"_s,    u"--csv"_s, u"-"_s,
                           u"--json"_s,  u"--records"_s, m_address}
            << 2 << u"quilmar-cli records export：--csv - 与 --json 不能同用：二者都写标准输出"_s;
        // 65 characters, one more than allowed. The name is judged before the report is read, or
        // /dev/null would be refused first with another code.
        QTest::newRow("a line name too long")
            << QStringList{u"records"_s, u"sync"_s, u"/dev/null"_s, u"--line"_s, QString(65, u'x')}
            << 2 << u"生产线名最多 64 个字符"_s;
        QTest::newRow("a line name with a line break")
            << QStringList{u"batch"_s,  u"--plan"_s,    u"p.csv"_s,  u"--report"_s, u"r.csv"_s,
                           u"--port"_s, u"/dev/null"_s, u"--line"_s, u"a\nb"_s}
            << 2 << u"生产线名只能有可打印的字符"_s;
        // With no store and no report there is no place to keep the decision, so the message asks
        // for --report.
        QTest::newRow("settle without a store or a report")
            << QStringList{u"records"_s, u"settle"_s,    u"1000"_s, u"--as"_s,
                           u"free"_s,    u"--records"_s, u"none"_s}
            << 2 << u"--report"_s;
        QTest::newRow("settle as something else")
            << QStringList{u"records"_s, u"settle"_s, u"1000"_s, u"--as"_s, u"lost"_s} << 2
            << u"--as lost"_s;
    }

    void refusals()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        const Run run = cli(arguments);
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        // Checked after every row, not just the one that names the folder, as is the password
        // below: a row added later is covered without more code.
        QVERIFY(!QFileInfo::exists(u"/nonexistent-folder"_s));
        QVERIFY(!run.err.contains(u"S3cret"_s));
    }

private:
    // The order of these members counts: they are initialised from top to bottom, and each path is
    // built from the folder, or from the path, declared above it. The folder and the shared store
    // vanish with the test object.
    QTemporaryDir m_folder;
    QString m_path = m_folder.filePath(u"production.sqlite"_s);
    QString m_address = u"sqlite:"_s + m_path;
    QString m_notAReport = m_folder.filePath(u"notes.csv"_s);
};

// The tests need an application object for their processes but no window, so they run without a
// display.
QTEST_GUILESS_MAIN(TestRecordsCli)
#include "tst_records_cli.moc"
