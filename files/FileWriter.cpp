#include "files/FileWriter.h"

#include "common/AppError.h"
#include "common/GbkText.h"
#include "common/PrintableText.h"
#include "common/WorkflowError.h"
#include "files/WriteAll.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cerrno>

// Asked of the system itself: Qt keeps no error number, and the calls it makes after the one that
// failed overwrite the system's.
int creationRefusal(const QString& path)
{
    // The temporary file goes beside the file the links end at, as QSaveFile puts it.
    const QFileInfo target(finalPathOf(path));
    if (target.isDir())
        return EISDIR;
    if (!target.dir().exists())
        return ENOENT;
#ifndef Q_OS_WIN
    if (::access(QFile::encodeName(target.absolutePath()).constData(), W_OK) != 0)
        return errno;
    if (target.exists() && ::access(QFile::encodeName(target.filePath()).constData(), W_OK) != 0)
        return errno;
#endif
    return 0;
}

FileWriter::FileWriter(const QString& path, Dash dash)
    : m_target(path, dash)
{
    if (m_target.error() != 0)
        fail(m_target.error());
    else if (m_target.kind() == OutputTarget::Kind::File)
        if (const int refusal = creationRefusal(path))
            fail(refusal);
}

// Qt keeps no error number; the system's is still there right after the call that failed.
void FileWriter::fail(int error)
{
    m_ok = false;
    if (m_error == 0)
        m_error = error != 0 ? error : (errno != 0 ? errno : EIO);
}

bool FileWriter::append(QByteArrayView bytes)
{
    if (m_ok && !m_readerGone) {
        const bool stream = m_target.kind() == OutputTarget::Kind::Stream;
        if (!(stream ? appendToStream(bytes) : appendToFile(bytes)))
            return false;
    }
    return m_ok;
}

// Unbuffered: QSaveFile flushes its own buffer inside commit() and does not report that flush
// failing, so a full disk would put a short file in place of the old one. Without the buffer every
// failing write shows in append().
bool FileWriter::openFile()
{
    if (m_file)
        return true;
    m_file = std::make_unique<QSaveFile>(path());
    errno = 0;
    if (m_file->open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return true;
    const int refusal = creationRefusal(path());
    fail(refusal != 0 ? refusal : EIO);
    return false;
}

bool FileWriter::appendToFile(QByteArrayView bytes)
{
    if (!openFile())
        return false;
    errno = 0;
    if (m_file->write(bytes.data(), bytes.size()) != bytes.size())
        fail();
    return m_ok;
}

bool FileWriter::appendToStream(QByteArrayView bytes)
{
    const int error = writeAll(m_target.descriptor(), bytes);
    // Standard output keeps its convention: a reader that went away ends the printing, not the
    // command.
    if (error == EPIPE && m_target.isStandardOutput())
        m_readerGone = true;
    else if (error != 0)
        fail(error);
    return m_ok;
}

bool FileWriter::commit()
{
    const bool stream = m_target.kind() == OutputTarget::Kind::Stream;
    return stream ? commitStream() : commitFile();
}

bool FileWriter::commitFile()
{
    errno = 0;
    if (!m_ok || !openFile() || !reachedTheDisk()) {
        fail();
        if (m_file)
            m_file->cancelWriting();
        return false;
    }
    if (!m_file->commit()) {
        fail();
        return false;
    }
    return true;
}

// A pipe or a device has no disk to reach; a file handed over as a descriptor has.
bool FileWriter::commitStream()
{
    if (!m_ok)
        return false;
#ifndef Q_OS_WIN
    struct stat status {};
    if (::fstat(m_target.descriptor(), &status) == 0 && S_ISREG(status.st_mode) &&
        ::fsync(m_target.descriptor()) != 0)
        fail();
#endif
    if (const int error = m_target.close())
        fail(error);
    return m_ok;
}

// Some file systems (network ones, those with delayed allocation) report a full disk only when the
// data is forced out, and QSaveFile ignores the outcome of its own sync.
bool FileWriter::reachedTheDisk()
{
    if (!m_file->flush())
        return false;
    return syncToDisk(*m_file);
}

bool syncToDisk(QFileDevice& file)
{
#ifdef Q_OS_WIN
    return ::_commit(file.handle()) == 0;
#else
    int result = 0;
    do
        result = ::fsync(file.handle());
    while (result != 0 && errno == EINTR);
    return result == 0;
#endif
}

int writeWholeFile(const QString& path, QByteArrayView bytes)
{
    FileWriter writer(path);
    writer.append(bytes);
    return writer.commit() ? 0 : writer.error();
}

QString withSystemReason(const QString& text, int error)
{
    return error == 0 ? text : text + u": " + outputErrorText(error);
}

void throwCannotCreate(const QString& path, int error)
{
    throw AppError(
        withSystemReason(u"Cannot create file " + QDir::toNativeSeparators(path), error));
}

void throwCannotWrite(const FileWriter& writer)
{
    throw WorkflowError(FailureKind::File,
                        printable(QDir::toNativeSeparators(writer.path())) + u": " +
                            QCoreApplication::translate("WorkflowError", "%1：%2")
                                .arg(QCoreApplication::translate("WorkflowError", "无法写入"),
                                     outputErrorText(writer.error())));
}

void writeFileOrThrow(const QString& path, QByteArrayView bytes)
{
    if (const int error = writeWholeFile(path, bytes); error != 0)
        throwCannotCreate(path, error);
}

void writeTextFileOrThrow(const QString& path, const QStringList& lines)
{
    writeFileOrThrow(path, gbkLines(lines));
}
