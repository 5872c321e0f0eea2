#pragma once

#include "files/OutputTarget.h"

#include <QByteArrayView>
#include <QSaveFile>
#include <QString>
#include <QStringList>

#include <memory>

// The one way the program writes a file, to whatever its path names (see OutputTarget). A regular
// file is written all or nothing: the pieces go to a temporary file beside it, which replaces it
// only once every byte is known to be on the disk; a failed write leaves any earlier file as it
// was and no temporary file behind. A stream (a pipe, a device, standard output) takes the pieces
// as they come, in place.
//
// The target is looked at, and a stream opened, when the writer is made: a long job makes its
// writers at its start, so that a path that cannot be written is refused before the job begins.
// A stream that cannot take more for now (a pipe whose reader is slow) is waited for until a stop
// signal comes: StopRequested.
class FileWriter {
public:
    using Dash = OutputTarget::Dash;

    explicit FileWriter(const QString& path, Dash dash = Dash::Name);
    FileWriter(FileWriter&&) noexcept = default;
    FileWriter& operator=(FileWriter&&) noexcept = default;

    const QString& path() const { return m_target.path(); }
    bool toStandardOutput() const { return m_target.isStandardOutput(); }
    // A pipe, a device or standard output: written in place, as it comes.
    bool toStream() const { return m_target.kind() == OutputTarget::Kind::Stream; }
    bool sameFileAs(const FileWriter& other) const { return m_target.sameFileAs(other.m_target); }

    // Adds a piece. False once any piece has failed: the later ones are not written.
    bool append(QByteArrayView bytes);

    // Puts the file in place, or ends the stream. False when any piece failed or the disk did not
    // take the file.
    [[nodiscard]] bool commit();

    // Why it failed, or why it would: the first step's error number (EIO when the system gave
    // none), OutputTarget::kNeitherFileNorStream for a target written neither way; 0 while none
    // has. Worded by outputErrorText.
    int error() const { return m_error; }

private:
    bool openFile();
    bool appendToFile(QByteArrayView bytes);
    bool appendToStream(QByteArrayView bytes);
    bool commitFile();
    bool commitStream();
    bool reachedTheDisk();
    void fail(int error = 0);

    OutputTarget m_target;
    std::unique_ptr<QSaveFile> m_file; // a regular file's, made with its first piece
    bool m_ok = true;
    bool m_readerGone = false; // standard output's reader went away: the rest is dropped
    int m_error = 0;
};

// Forces what was written to `file` out to the disk; false when the disk did not take it (some
// file systems report a full disk only here).
bool syncToDisk(QFileDevice& file);

// Why the system would refuse to make the file `path` (a folder in its place, no such folder, no
// right to write the folder or the file); 0 when it shows no reason.
int creationRefusal(const QString& path);

// The whole file at once. Returns 0, or the error number when the file could not be written.
[[nodiscard]] int writeWholeFile(const QString& path, QByteArrayView bytes);

// The same, reporting a failure as the operator's error "Cannot create file <path>".
void writeFileOrThrow(const QString& path, QByteArrayView bytes);
void writeTextFileOrThrow(const QString& path, const QStringList& lines);

// That error, for a file written piece by piece, with the reason when one is known.
[[noreturn]] void throwCannotCreate(const QString& path, int error = 0);
// A File WorkflowError "<path>: 无法写入：<reason>", the path "-" being standard output.
[[noreturn]] void throwCannotWrite(const FileWriter& writer);
// "<text>: <the reason>", or the text alone for no error number.
QString withSystemReason(const QString& text, int error);
