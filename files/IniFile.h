#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <optional>

// A small INI file kept as the bytes it was read from. Section and key names match regardless of
// letter case, values are trimmed, the first of a repeated section or key is the one that counts,
// and a write changes only the line of its key (or adds lines), so every other byte stays as it
// was.
class IniFile {
public:
    // Reads the whole file now, if it is no larger than a settings file may be (InputFiles.h); a
    // missing file reads as empty, and so does one that cannot be read.
    explicit IniFile(QString path);
    // A file already read.
    IniFile(QString path, QByteArray content);

    const QString& path() const { return m_path; }

    QString readString(QStringView section, QStringView key, const QString& defaultValue) const;
    void writeString(QStringView section, QStringView key, QStringView value);

    // Where a section's header, or the key that counts in it, stands (1-based, lines ended by LF),
    // so that a message about a value can point at it; nothing when there is none.
    std::optional<int> lineOf(QStringView section) const;
    std::optional<int> lineOf(QStringView section, QStringView key) const;
    // Where a section's header, or a key in the section that counts, stands a second time: the
    // repetition the rule of the first ignores, for a reader that refuses it.
    std::optional<int> repeatedLineOf(QStringView section) const;
    std::optional<int> repeatedLineOf(QStringView section, QStringView key) const;

    // Why the file could not be read, in words; empty when it was read, or was not there.
    const QString& readProblem() const { return m_readProblem; }

    // Writes the changes, if any, as the one file writer does. Never when the file exists but
    // could not be read: rewriting it would lose what it holds.
    // 0, or an error number: EIO for a file that could not be read at first (readProblem() says
    // why), the writer's when it could not be written now.
    [[nodiscard]] int save() const;

private:
    struct Line {
        qsizetype begin = 0;
        qsizetype end = 0;  // the line's text ends here, before any CR LF
        qsizetype next = 0; // where the following line starts
    };
    struct KeyLine {
        Line line;
        QByteArray value;
    };
    struct SectionSpan {
        qsizetype headerLine = 0;
        qsizetype lastContentLine = 0;
    };

    std::optional<Line> nextLine(qsizetype from) const;
    std::optional<SectionSpan> findSection(const QByteArray& name) const;
    std::optional<KeyLine> findKey(const SectionSpan& section, const QByteArray& name) const;
    // The first line after `after` that is a header of the section.
    std::optional<Line> findHeader(const QByteArray& name, qsizetype after) const;
    // The first line of the key after the line that starts at `after`, up to the next header.
    std::optional<KeyLine> findKeyAfter(const QByteArray& name, qsizetype after) const;
    void insertAfter(qsizetype lineStart, const QByteArray& text);
    int lineNumberAt(qsizetype offset) const;

    QString m_path;
    QByteArray m_content;
    QString m_readProblem;
    bool m_changed = false;
};
