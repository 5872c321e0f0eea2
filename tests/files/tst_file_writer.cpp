// The one file writer on every kind of target: a regular file replaced whole (through a link too,
// as an editor does), streams written in place (a pipe with a reader, a device, an open
// descriptor, standard output), what is neither refused and left as it was; two names of one
// file known as one; a wait on a pipe ended by a stop signal.
#include "FileContents.h"
#include "SpecialFiles.h"
#include "common/StopSignals.h"
#include "files/FileWriter.h"
#include "files/SameFile.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// targets() switches on this twice: first to set up what stands at the path, then to read back
// what arrived. A value without its own case in the second switch is read back as a file.
enum class Target {
    NewFile,
    OldFile,
    LinkToFile,
    PipeWithReader,
    NullDevice,
    Descriptor,
    StandardOutput,
    DashAsAName,
    Socket,
    Folder,
    NoFolder,
};

// A pipe's two ends, closed when done with.
struct Pipe {
    int read = -1;
    int write = -1;

    Pipe()
    {
        int ends[2] = {-1, -1};
        if (::pipe(ends) == 0) {
            read = ends[0];
            write = ends[1];
        }
    }
    ~Pipe()
    {
        closeWrite();
        if (read >= 0)
            ::close(read);
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;

    // Setting the end back to -1 lets the destructor call this again after a test has closed it; a
    // second ::close could hit a descriptor number given out anew.
    void closeWrite()
    {
        if (write >= 0)
            ::close(write);
        write = -1;
    }

    // All that comes until the last writer closes its end.
    QByteArray drain() const
    {
        QByteArray bytes;
        char buffer[4096];
        // ::read waits while the pipe is empty and a write end is open, and gives 0 once the last
        // one is closed. A caller still holding `write` must call closeWrite() first, or the loop
        // does not end.
        for (ssize_t count = 0; (count = ::read(read, buffer, sizeof buffer)) > 0;)
            bytes.append(buffer, count);
        return bytes;
    }
};

// Standard output sent into a pipe for as long as it lives.
class CapturedOutput {
public:
    CapturedOutput()
        : m_saved(::dup(STDOUT_FILENO))
    {
        // Text still in stdio's buffer belongs to the real output; left there, it would later be
        // flushed into the pipe and mix with the captured bytes.
        std::fflush(stdout);
        ::dup2(m_pipe.write, STDOUT_FILENO);
        // Descriptor 1 is now a write end as well. With the first one closed, restore() takes away
        // the last, and drain() can come to its end.
        m_pipe.closeWrite();
    }
    ~CapturedOutput() { restore(); }
    CapturedOutput(const CapturedOutput&) = delete;
    CapturedOutput& operator=(const CapturedOutput&) = delete;

    QByteArray bytes()
    {
        restore();
        return m_pipe.drain();
    }

private:
    void restore()
    {
        if (m_saved < 0)
            return;
        ::dup2(m_saved, STDOUT_FILENO);
        ::close(m_saved);
        m_saved = -1;
    }

    Pipe m_pipe;
    int m_saved;
};

} // namespace

class TestFileWriter : public QObject {
    Q_OBJECT

private slots:
    void targets_data()
    {
        QTest::addColumn<Target>("target");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("error");
        QTest::addColumn<mode_t>("kind"); // what stands at the path afterwards; 0: not asked
        QTest::addColumn<int>("entries"); // in the test's folder afterwards: no temporary file

        const QByteArray text = "number,result\r\n1,ok\r\n";
        // More than a pipe holds: the writer waits for its reader to make room.
        const QByteArray large = QByteArray("0123456789abcdef").repeated(64 * 1024);
        QTest::newRow("a new file") << Target::NewFile << text << 0 << mode_t(S_IFREG) << 1;
        QTest::newRow("a file replaced") << Target::OldFile << text << 0 << mode_t(S_IFREG) << 1;
        // The two entries are the link and the file it leads to. S_IFLNK at the path shows that
        // the link itself was not replaced by a regular file.
        QTest::newRow("a link: its file replaced, the link kept")
            << Target::LinkToFile << text << 0 << mode_t(S_IFLNK) << 2;
        QTest::newRow("a pipe with a reader")
            << Target::PipeWithReader << text << 0 << mode_t(S_IFIFO) << 1;
        QTest::newRow("a pipe with a reader, more than it holds")
            << Target::PipeWithReader << large << 0 << mode_t(S_IFIFO) << 1;
        QTest::newRow("a device") << Target::NullDevice << text << 0 << mode_t(S_IFCHR) << 0;
        // This row and the next use the short text because nothing reads their pipes until
        // commit() has returned: the large one would fill the pipe and block the test for good.
        QTest::newRow("an open descriptor") << Target::Descriptor << text << 0 << mode_t(0) << 0;
        QTest::newRow("standard output") << Target::StandardOutput << text << 0 << mode_t(0) << 0;
        QTest::newRow("a file named -") << Target::DashAsAName << text << 0 << mode_t(S_IFREG) << 1;
        QTest::newRow("a socket") << Target::Socket << text
                                  << int(OutputTarget::kNeitherFileNorStream) << mode_t(S_IFSOCK)
                                  << 1;
        QTest::newRow("a folder") << Target::Folder << text << EISDIR << mode_t(S_IFDIR) << 1;
        QTest::newRow("no such folder") << Target::NoFolder << text << ENOENT << mode_t(0) << 0;
    }

    void targets()
    {
        QFETCH(Target, target);
        QFETCH(QByteArray, bytes);
        QFETCH(int, error);
        QFETCH(mode_t, kind);
        QFETCH(int, entries);
        QTemporaryDir dir;
        const QString home = QDir::currentPath();
        QString path = dir.filePath(u"out.csv"_s);
        QString written = path; // where a file's bytes are read back
        FileWriter::Dash dash = FileWriter::Dash::StandardOutput;
        std::unique_ptr<PipeReader> reader;
        std::optional<CapturedOutput> output;
        Pipe pipe;
        int socket = -1;
        switch (target) {
        case Target::NewFile:
            break;
        case Target::OldFile:
            // These are 26 bytes against the 21 of the short text: writing over the start without
            // cutting the rest would leave 5 old bytes at the end and fail the comparison.
            writeFile(path, "an older and longer file\r\n");
            break;
        case Target::LinkToFile:
            written = dir.filePath(u"kept.csv"_s);
            writeFile(written, "an older and longer file\r\n");
            QVERIFY(QFile::link(written, path));
            break;
        case Target::PipeWithReader:
            QVERIFY(makePipe(path));
            // The writer is built on this thread and needs a reader at the other end of the pipe
            // to go on, so the reader comes first.
            reader = std::make_unique<PipeReader>(path);
            break;
        case Target::NullDevice:
            path = u"/dev/null"_s;
            break;
        case Target::Descriptor:
            path = u"/dev/fd/%1"_s.arg(pipe.write);
            break;
        case Target::StandardOutput:
            path = u"-"_s;
            output.emplace();
            break;
        case Target::DashAsAName:
            dash = FileWriter::Dash::Name;
            // The name "-" is relative, so the working folder must be the temporary one until
            // commit() is done.
            QVERIFY(QDir::setCurrent(dir.path()));
            path = u"-"_s;
            written = dir.filePath(u"-"_s);
            break;
        case Target::Socket:
            socket = boundSocket(path);
            QVERIFY(socket >= 0);
            break;
        case Target::Folder:
            QVERIFY(QDir().mkpath(path));
            break;
        case Target::NoFolder:
            path = dir.filePath(u"none/out.csv"_s);
            break;
        }

        FileWriter writer(path, dash);
        // A refusal has to be known as soon as the writer is built. The appends and commit() are
        // still called on a refused writer, and must leave its first error unchanged.
        QCOMPARE(writer.error(), error);
        writer.append(bytes.first(bytes.size() / 2));
        writer.append(bytes.sliced(bytes.size() / 2));
        QCOMPARE(writer.commit(), error == 0);
        QCOMPARE(writer.error(), error);
        QDir::setCurrent(home);
        if (socket >= 0)
            ::close(socket);

        QByteArray arrived;
        switch (target) {
        case Target::PipeWithReader:
            arrived = reader->bytes();
            break;
        // /dev/null gives nothing back, so the bytes are taken as arrived and this row rests on
        // the error, the kind and the empty folder.
        case Target::NullDevice:
            arrived = bytes;
            break;
        case Target::Descriptor:
            // drain() reads to the end of the pipe, which does not come while this test holds a
            // write end.
            pipe.closeWrite();
            arrived = pipe.drain();
            break;
        case Target::StandardOutput:
            arrived = output->bytes();
            break;
        default:
            arrived = error == 0 ? contentOf(written) : QByteArray();
        }
        QCOMPARE(arrived, error == 0 ? bytes : QByteArray());
        // The working folder is `home` again by now, so a relative "-" would be looked for there;
        // the full path in `written` is used instead.
        if (kind != 0)
            QCOMPARE(kindAt(target == Target::DashAsAName ? written : path), kind);
        // Hidden takes in a temporary file whose name starts with a dot; System takes in pipes,
        // sockets and broken links, which QDir leaves out unless asked.
        const auto all = QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System;
        QCOMPARE(QDir(dir.path()).entryList(all).size(), entries);
    }

    void twoNamesOfOneFile_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("same");
        QTest::newRow("one path twice") << u"x.svg"_s << u"x.svg"_s << true;
        QTest::newRow("through a folder's ..") << u"x.svg"_s << u"sub/../x.svg"_s << true;
        // The test does not create x.svg, so there is no inode to compare: the link has to be
        // followed to the name it leads to.
        QTest::newRow("a link to a file not there yet") << u"link.svg"_s << u"x.svg"_s << true;
        // Neither name leads to the other, so it takes the identity of the file on disk to show
        // them to be one.
        QTest::newRow("a hard link") << u"old.csv"_s << u"hard.csv"_s << true;
        QTest::newRow("standard output, and by its descriptor")
            << u"-"_s << u"/dev/stdout"_s << true;
        QTest::newRow("two files") << u"x.csv"_s << u"x.svg"_s << false;
        QTest::newRow("a file and a folder's file of its name")
            << u"x.svg"_s << u"sub/x.svg"_s << false;
        QTest::newRow("a link to a device") << u"null.csv"_s << u"/dev/null"_s << true;
        QTest::newRow("a file, and a name not there yet") << u"old.csv"_s << u"new.csv"_s << false;
    }

    void twoNamesOfOneFile()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(bool, same);
        QTemporaryDir dir;
        QVERIFY(QDir().mkpath(dir.filePath(u"sub"_s)));
        QVERIFY(QFile::link(u"x.svg"_s, dir.filePath(u"link.svg"_s)));
        QVERIFY(QFile::link(u"/dev/null"_s, dir.filePath(u"null.csv"_s)));
        writeFile(dir.filePath(u"old.csv"_s), "kept\r\n");
        QVERIFY(::link(QFile::encodeName(dir.filePath(u"old.csv"_s)).constData(),
                       QFile::encodeName(dir.filePath(u"hard.csv"_s)).constData()) == 0);
        const QString home = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir.path()));
        const FileWriter a(first, FileWriter::Dash::StandardOutput);
        const FileWriter b(second, FileWriter::Dash::StandardOutput);
        // Told by the names alone too, before anything is opened.
        const bool named = sameFile(first, second, FileWriter::Dash::StandardOutput);
        // The rows' names are relative, so the writers and sameFile() got them inside the
        // temporary folder. The move back comes before the checks because a failed QCOMPARE
        // returns at once. sameFileAs() is thus asked from another folder and has to answer from
        // what was settled at construction.
        QDir::setCurrent(home);
        QCOMPARE(a.sameFileAs(b), same);
        QCOMPARE(b.sameFileAs(a), same);
        QCOMPARE(named, same);
    }

    // A stop signal ends every wait on a pipe, one that came before the wait began too: there is
    // no telling when an operator presses Ctrl+C.
    void aStopSignalEndsTheWait_data()
    {
        QTest::addColumn<bool>("reader");
        QTest::newRow("for a reader to come") << false;
        QTest::newRow("for a reader that reads nothing") << true;
    }

    void aStopSignalEndsTheWait()
    {
        QFETCH(bool, reader);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"out.csv"_s);
        QVERIFY(makePipe(path));
        // O_NONBLOCK lets a pipe be opened for reading with no writer there. The descriptor is
        // then left unread, so the writer finds a reader but no more room once the pipe is full.
        const int idle =
            reader ? ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK) : -1;
        // This must exist before the signal is raised: by default SIGTERM ends the process.
        StopSignals stopSignals;
        std::raise(SIGTERM);
        try {
            FileWriter writer(path);
            // A pipe holds far less than 1 MiB by default (64 KiB on Linux), so with the idle
            // reader this cannot finish and has to wait.
            writer.append(QByteArray(1024 * 1024, 'x'));
            QFAIL("not stopped");
        } catch (const StopRequested& stopped) {
            QCOMPARE(stopped.signal(), SIGTERM);
        }
        if (idle >= 0)
            ::close(idle);
        QCOMPARE(kindAt(path), mode_t(S_IFIFO));
    }
};

QTEST_GUILESS_MAIN(TestFileWriter)
#include "tst_file_writer.moc"
