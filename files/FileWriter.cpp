#include "files/FileWriter.h"

#include "common/AppError.h"
#include "common/GbkText.h"
#include "common/SystemError.h"

#include <QDir>
#include <QFileInfo>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

#include <cerrno>

// Unbuffered: QSaveFile flushes its own buffer inside commit() and does not report that flush
// failing, so a full disk would put a short file in place of the old one. Without the buffer every
// failing write shows in append().
namespace {

// Why no file could be made at `path`: the system's own reason where it shows one.
int creationError(const QString& path)
{
    const int refusal = creationRefusal(path);
    return refusal != 0 ? refusal : EIO;
}

} // namespace

// Asked of the system itself: Qt keeps no error number, and the calls it makes after the one that
// failed overwrite the system's.
int creationRefusal(const QString& path)
{
    const QFileInfo target(path);
    if (target.isDir())
        return EISDIR;
    if (!target.dir().exists())
        return ENOENT;
#ifndef Q_OS_WIN
    if (::access(QFile::encodeName(target.absolutePath()).constData(), W_OK) != 0)
        return errno;
    if (target.exists() && ::access(QFile::encodeName(path).constData(), W_OK) != 0)
        return errno;
#endif
    return 0;
}

AtomicFileWriter::AtomicFileWriter(const QString& path)
    : m_file(path)
{
    m_ok = m_file.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    if (!m_ok)
        m_error = creationError(path);
}

// Qt keeps no error number; the system's is still there right after the call that failed.
void AtomicFileWriter::fail()
{
    m_ok = false;
    if (m_error == 0)
        m_error = errno != 0 ? errno : EIO;
}

bool AtomicFileWriter::append(QByteArrayView bytes)
{
    errno = 0;
    if (m_ok && m_file.write(bytes.data(), bytes.size()) != bytes.size())
        fail();
    return m_ok;
}

bool AtomicFileWriter::commit()
{
    errno = 0;
    if (!m_ok || !reachedTheDisk()) {
        fail();
        m_file.cancelWriting();
        return false;
    }
    if (!m_file.commit()) {
        fail();
        return false;
    }
    return true;
}

// Some file systems (network ones, those with delayed allocation) report a full disk only when the
// data is forced out, and QSaveFile ignores the outcome of its own sync.
bool AtomicFileWriter::reachedTheDisk()
{
    if (!m_file.flush())
        return false;
    return syncToDisk(m_file);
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

int writeFileAtomically(const QString& path, QByteArrayView bytes)
{
    AtomicFileWriter writer(path);
    writer.append(bytes);
    return writer.commit() ? 0 : writer.error();
}

QString withSystemReason(const QString& text, int systemError)
{
    return systemError == 0 ? text : text + u": " + systemErrorText(systemError);
}

void throwCannotCreate(const QString& path, int systemError)
{
    throw AppError(
        withSystemReason(u"Cannot create file " + QDir::toNativeSeparators(path), systemError));
}

void writeFileOrThrow(const QString& path, QByteArrayView bytes)
{
    if (const int error = writeFileAtomically(path, bytes); error != 0)
        throwCannotCreate(path, error);
}

void writeTextFileOrThrow(const QString& path, const QStringList& lines)
{
    writeFileOrThrow(path, gbkLines(lines));
}
