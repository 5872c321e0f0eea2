// The one reader of the operator's files: a file or a pipe within its limit, a device refused
// unopened, a file or pipe beyond the limit refused having read no more than a byte past it, and a
// wait for a pipe's writer ended by a stop signal.
#include "FileContents.h"
#include "SpecialFiles.h"
#include "common/StopSignals.h"
#include "common/WorkflowError.h"
#include "files/InputFiles.h"

#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The rows stand on both sides of it: 1000 bytes are read, 1001 are refused.
constexpr qint64 kLimit = 1000;

// For File and the two pipes the test makes the input in its own folder from the row's bytes; for
// Path it makes nothing and reads the row's path.
enum class Source { File, Pipe, EndlessPipe, Path };

} // namespace

class TestInputFiles : public QObject {
    Q_OBJECT

private slots:
    void reads_data()
    {
        QTest::addColumn<Source>("source");
        QTest::addColumn<QString>("path"); // Source::Path: read as it is
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<InputRead::Refusal>("refusal");
        QTest::addColumn<int>("error");

        const QByteArray full(kLimit, 'x');
        const auto none = InputRead::Refusal::None;
        const auto tooLarge = InputRead::Refusal::TooLarge;
        const auto device = InputRead::Refusal::Device;
        const auto system = InputRead::Refusal::System;
        QTest::newRow("a file") << Source::File << QString() << "id,net\n"_ba << none << 0;
        QTest::newRow("a file as large as the limit")
            << Source::File << QString() << full << none << 0;
        QTest::newRow("a file a byte larger")
            << Source::File << QString() << full + 'x' << tooLarge << 0;
        QTest::newRow("an empty file") << Source::File << QString() << QByteArray() << none << 0;
        QTest::newRow("a pipe") << Source::Pipe << QString() << "id,net\n"_ba << none << 0;
        QTest::newRow("a pipe as large as the limit")
            << Source::Pipe << QString() << full << none << 0;
        QTest::newRow("a pipe a byte larger")
            << Source::Pipe << QString() << full + 'x' << tooLarge << 0;
        // An end with no byte before it is an empty input, as an empty file is, not an error.
        QTest::newRow("a pipe whose writer writes nothing")
            << Source::Pipe << QString() << QByteArray() << none << 0;
        // The end of this pipe does not come, so readInput has to give up by counting bytes;
        // waiting for the end first would hang the test.
        QTest::newRow("a pipe that never ends")
            << Source::EndlessPipe << QString() << "id,net\n"_ba << tooLarge << 0;
        QTest::newRow("a device that never ends")
            << Source::Path << u"/dev/zero"_s << QByteArray() << device << 0;
        // Reading it would end at once with no bytes, just like an empty file, so the refusal has
        // to go by the kind of the path and not by what it yields.
        QTest::newRow("a device that holds nothing")
            << Source::Path << u"/dev/null"_s << QByteArray() << device << 0;
        // A System refusal carries the errno; in the rows with another refusal, or none, error is
        // 0.
        QTest::newRow("a folder") << Source::Path << u"."_s << QByteArray() << system << EISDIR;
        QTest::newRow("no such file")
            << Source::Path << u"/nonexistent/plan.csv"_s << QByteArray() << system << ENOENT;
    }

    void reads()
    {
        QFETCH(Source, source);
        QFETCH(QString, path);
        QFETCH(QByteArray, bytes);
        QFETCH(InputRead::Refusal, refusal);
        QFETCH(int, error);
        QTemporaryDir dir;
        // Declared after `dir`, so it is destroyed first, while the pipe's folder still stands,
        // and it lives through the read.
        std::unique_ptr<PipeWriter> writer;
        if (source != Source::Path)
            path = dir.filePath(u"plan.csv"_s);
        if (source == Source::File)
            writeFile(path, bytes);
        else if (source != Source::Path) {
            QVERIFY(makePipe(path));
            // readInput waits on this thread until a writer opens the pipe, so the writer has to
            // be made before the call.
            writer = std::make_unique<PipeWriter>(path, bytes, source == Source::EndlessPipe);
        }

        const InputRead read = readInput(path, kLimit);
        QCOMPARE(read.refusal, refusal);
        QCOMPARE(read.error, error);
        // A refused read hands over no bytes, not even the first 1000 of an input that is too
        // large.
        QCOMPARE(read.bytes, refusal == InputRead::Refusal::None ? bytes : QByteArray());
        QCOMPARE(read.limit, refusal == InputRead::Refusal::TooLarge ? kLimit : 0);
        QCOMPARE(read.missing(), error == ENOENT);
    }

    // The refusals as the operator reads them; each is a file that could not be read, as a
    // missing one is.
    void refusalsInWords_data()
    {
        // "%1" stands for the path, which for "big" is known only once the temporary folder
        // exists. arg() leaves a message without it unchanged.
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("message");
        QTest::newRow("a device") << u"/dev/zero"_s << u"/dev/zero: 无法读取：是设备，不是文件"_s;
        QTest::newRow("too large") << u"big"_s << u"%1: 无法读取：大于 1 MB"_s;
        // The expected text stops at the colon: the system's own reason follows, and its wording
        // can differ, so the test compares the start alone.
        QTest::newRow("no such file")
            << u"/nonexistent/plan.csv"_s << u"/nonexistent/plan.csv: 无法读取："_s;
    }

    void refusalsInWords()
    {
        QFETCH(QString, path);
        QFETCH(QString, message);
        QTemporaryDir dir;
        if (path == u"big") {
            path = dir.filePath(path);
            // One byte beyond the limit is enough to be refused.
            writeFile(path, QByteArray(kLargestSettingsBytes + 1, ';'));
        }
        try {
            readInputOrThrow(path, kLargestSettingsBytes);
            QFAIL("no refusal");
        } catch (const WorkflowError& refusal) {
            QVERIFY2(refusal.message().startsWith(message.arg(path)),
                     qPrintable(refusal.message()));
            QCOMPARE(refusal.kind(), FailureKind::File);
        }
    }

    // Whether the signal came before the wait or during it: there is no telling when an operator
    // presses Ctrl+C.
    void aStopSignalEndsTheWaitForAWriter()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"plan.csv"_s);
        QVERIFY(makePipe(path));
        // Made before the raise, as SIGHUP ends a process by default. The signal has thus already
        // come when the wait begins.
        StopSignals stopSignals;
        std::raise(SIGHUP);
        try {
            // No writer opens this pipe, so without the signal the call would not return.
            readInput(path, kLimit);
            QFAIL("not stopped");
        } catch (const StopRequested& stopped) {
            QCOMPARE(stopped.signal(), SIGHUP);
        }
        QCOMPARE(kindAt(path), mode_t(S_IFIFO));
    }
};

QTEST_GUILESS_MAIN(TestInputFiles)
#include "tst_input_files.moc"
