#pragma once

#include <QString>

#include <optional>

// What a path names to a writer, found out when the writer is opened, before the first byte:
// - a regular file, or none yet: replaced all or nothing at the end (a symbolic link is followed
//   and its target replaced, as an editor does);
// - a pipe, a character device, an open descriptor (/dev/fd/N, /dev/stdout) or, where the writer
//   takes it, "-" for standard output: a stream, opened now and written in place; nothing is ever
//   renamed over it. A pipe without a reader yet is waited for until one comes or a stop signal
//   ends the wait (StopRequested).
// Anything else (a block device, a socket) is written neither way.
class OutputTarget {
public:
    enum class Kind { File, Stream };
    // Whether "-" names standard output or a file of that name.
    enum class Dash { Name, StandardOutput };

    // What error() holds for a target that is neither a file to replace nor a stream to write.
    static constexpr int kNeitherFileNorStream = -2;

    OutputTarget(const QString& path, Dash dash);
    ~OutputTarget();
    OutputTarget(OutputTarget&& other) noexcept;
    OutputTarget& operator=(OutputTarget&& other) noexcept;
    OutputTarget(const OutputTarget&) = delete;
    OutputTarget& operator=(const OutputTarget&) = delete;

    const QString& path() const { return m_path; }
    Kind kind() const { return m_kind; }
    bool isStandardOutput() const { return m_standardOutput; }
    // 0, or why the target cannot be written: the system's error number or kNeitherFileNorStream.
    int error() const { return m_error; }
    // A stream's open descriptor; -1 for a file or once closed.
    int descriptor() const { return m_fd; }
    // Closes a stream: 0, or the system's error number.
    int close();

    // Whether the two name one file: the same device and inode where the file is there, else the
    // same path once links and relative parts are resolved.
    bool sameFileAs(const OutputTarget& other) const;

private:
    struct Identity {
        quint64 device = 0;
        quint64 inode = 0;
    };

    void takeOver(int descriptor);
    void lookAt();
    void openStream(int mode);
    void takeDescriptor(int fd);
    void takeIdentity();

    QString m_path;
    Kind m_kind = Kind::File;
    bool m_standardOutput = false;
    int m_error = 0;
    int m_fd = -1;
    std::optional<Identity> m_identity;
    QString m_canonicalPath;
};

// Where the bytes written to `path` end up: the path at the end of its symbolic links, followed
// as far as they lead, whether the file is there or not.
QString finalPathOf(const QString& path);

// The words for a writer's error number: the system's own, or ours for what it has none for.
QString outputErrorText(int error);
