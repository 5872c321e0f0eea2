#pragma once

#include <QByteArrayView>
#include <QSaveFile>
#include <QString>
#include <QStringList>

// The one way the program writes a file: all or nothing. The pieces go to a temporary file beside
// the target, which replaces the target only once every byte is known to be on the disk; a failed
// write leaves any earlier file as it was and no temporary file behind.
class AtomicFileWriter {
public:
    explicit AtomicFileWriter(const QString& path);
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // Adds a piece. False once any piece has failed: the later ones are not written.
    bool append(QByteArrayView bytes);

    // Puts the file in place. False when any piece failed or the disk did not take the file.
    [[nodiscard]] bool commit();

    // Why it failed: the system's error number of the first step that did (EIO when the system
    // gave none).
    int error() const { return m_error; }

private:
    bool reachedTheDisk();
    void fail();

    QSaveFile m_file;
    bool m_ok = false;
    int m_error = 0;
};

// Forces what was written to `file` out to the disk; false when the disk did not take it (some
// file systems report a full disk only here).
bool syncToDisk(QFileDevice& file);

// Why the system would refuse to make the file `path` (a folder in its place, no such folder, no
// right to write the folder or the file); 0 when it shows no reason. A file written at the end of
// a long job is checked with it at the start.
int creationRefusal(const QString& path);

// The whole file at once. Returns 0, or the system's error number when the file could not be
// written.
[[nodiscard]] int writeFileAtomically(const QString& path, QByteArrayView bytes);

// The same, reporting a failure as the operator's error "Cannot create file <path>".
void writeFileOrThrow(const QString& path, QByteArrayView bytes);
void writeTextFileOrThrow(const QString& path, const QStringList& lines);

// That error, for a file written piece by piece, with the system's reason when one is known.
[[noreturn]] void throwCannotCreate(const QString& path, int systemError = 0);
// "<text>: <the system's reason>", or the text alone for no error number.
QString withSystemReason(const QString& text, int systemError);
