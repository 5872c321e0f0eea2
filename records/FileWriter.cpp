#include "records/FileWriter.h"

#include "common/AppError.h"
#include "common/GbkText.h"

#include <QDir>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <cerrno>
#include <unistd.h>
#endif

// Unbuffered: QSaveFile flushes its own buffer inside commit() and does not report that flush
// failing, so a full disk would put a short file in place of the old one. Without the buffer every
// failing write shows in append().
AtomicFileWriter::AtomicFileWriter(const QString& path)
    : m_file(path)
{
    m_ok = m_file.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

bool AtomicFileWriter::append(QByteArrayView bytes)
{
    if (m_ok && m_file.write(bytes.data(), bytes.size()) != bytes.size())
        m_ok = false;
    return m_ok;
}

bool AtomicFileWriter::commit()
{
    if (!m_ok || !reachedTheDisk()) {
        m_file.cancelWriting();
        m_ok = false;
        return false;
    }
    return m_file.commit();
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

bool writeFileAtomically(const QString& path, QByteArrayView bytes)
{
    AtomicFileWriter writer(path);
    writer.append(bytes);
    return writer.commit();
}

void throwCannotCreate(const QString& path)
{
    throw AppError(u"Cannot create file " + QDir::toNativeSeparators(path));
}

void writeFileOrThrow(const QString& path, QByteArrayView bytes)
{
    if (!writeFileAtomically(path, bytes))
        throwCannotCreate(path);
}

void writeTextFileOrThrow(const QString& path, const QStringList& lines)
{
    writeFileOrThrow(path, gbkLines(lines));
}
