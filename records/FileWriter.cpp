#include "records/FileWriter.h"

#include "common/AppError.h"
#include "common/GbkText.h"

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
AtomicFileWriter::AtomicFileWriter(const QString& path)
    : m_file(path)
{
    errno = 0;
    m_ok = m_file.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    // Qt refuses a folder itself, before the system has a say.
    if (!m_ok && QFileInfo(path).isDir())
        m_error = EISDIR;
    if (!m_ok)
        fail();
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

void throwCannotCreate(const QString& path)
{
    throw AppError(u"Cannot create file " + QDir::toNativeSeparators(path));
}

void writeFileOrThrow(const QString& path, QByteArrayView bytes)
{
    if (writeFileAtomically(path, bytes) != 0)
        throwCannotCreate(path);
}

void writeTextFileOrThrow(const QString& path, const QStringList& lines)
{
    writeFileOrThrow(path, gbkLines(lines));
}
