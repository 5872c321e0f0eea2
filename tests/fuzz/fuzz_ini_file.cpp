// Writing one key of the settings file must keep everything else in it as the operator, or
// another copy of the program, left it: the value reads back as written, other keys keep their
// values, and every other line stays byte for byte (a write may only add its key line, and its
// section header when the section is missing).
//
// Input: a byte choosing the key (modulo 3), the value up to the first LF, then the file.

#include "FuzzInput.h"
#include "files/IniFile.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QTemporaryDir>

#include <array>

using namespace Qt::StringLiterals;

namespace {

constexpr QStringView kSection = u"POPSetup";
constexpr std::array<QStringView, 3> kKeys{u"Port", u"Debug", u"HardwareMode"};
// Not ASCII, so never a value written here: reading it back means the key went missing.
const QString kMissing = u"∅"_s;

// What the program writes: ASCII, one line, trimmed.
QString valueOf(QByteArrayView bytes)
{
    QByteArray value;
    for (const char byte : bytes)
        if (static_cast<unsigned char>(byte) < 0x80 && byte != '\r')
            value += byte;
    return QString::fromLatin1(value.trimmed());
}

// The lines as IniFile reads them: split at LF, a CR before the LF (or before the end) left
// out, and nothing after a final LF.
QList<QByteArray> linesOf(const QByteArray& content)
{
    QList<QByteArray> lines = content.split('\n');
    if (lines.last().isEmpty())
        lines.removeLast();
    for (QByteArray& line : lines)
        if (line.endsWith('\r'))
            line.chop(1);
    return lines;
}

// The write changed one place: at most the key's own line was replaced, or lines were added.
void requireOneChange(const QList<QByteArray>& before, const QList<QByteArray>& after)
{
    qsizetype head = 0;
    while (head < before.size() && head < after.size() && before[head] == after[head])
        ++head;
    qsizetype tail = 0;
    while (head + tail < before.size() && head + tail < after.size() &&
           before[before.size() - 1 - tail] == after[after.size() - 1 - tail])
        ++tail;
    const qsizetype removed = before.size() - head - tail;
    const qsizetype added = after.size() - head - tail;
    fuzz::require(removed == 0 || (removed == 1 && added == 1 && before[head].contains('=')),
                  "only the key's own line is replaced");
    fuzz::require(added <= 2, "at most a section header and a key line are added");
}

QString writtenFile(QByteArrayView content)
{
    // In memory where the machine has it: every run saves the file, and a disk would make each
    // save's sync cost more than the rest of the run.
    static const QTemporaryDir folder(QDir(u"/dev/shm"_s).exists()
                                          ? u"/dev/shm/quilmar-fuzz-XXXXXX"_s
                                          : QDir::tempPath() + u"/quilmar-fuzz-XXXXXX"_s);
    const QString path = folder.filePath(u"settings.ini"_s);
    QFile file(path);
    fuzz::require(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "temporary file opens");
    fuzz::require(file.write(content.data(), content.size()) == content.size(),
                  "temporary file written");
    return path;
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    fuzz::require(file.open(QIODevice::ReadOnly), "the written file opens");
    return file.readAll();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView input = fuzz::bytesOf(data, size);
    if (input.isEmpty())
        return 0;
    const QStringView key = kKeys[static_cast<std::uint8_t>(input.front()) % kKeys.size()];
    const QByteArrayView rest = input.sliced(1);
    const qsizetype lineEnd = rest.indexOf('\n');
    const QString value = valueOf(lineEnd < 0 ? rest : rest.first(lineEnd));
    const QByteArrayView content = lineEnd < 0 ? QByteArrayView() : rest.sliced(lineEnd + 1);

    const QString path = writtenFile(content);
    IniFile ini(path);
    const QByteArray before = content.toByteArray();
    std::array<QString, kKeys.size()> valuesBefore;
    for (std::size_t i = 0; i < kKeys.size(); ++i)
        valuesBefore[i] = ini.readString(kSection, kKeys[i], kMissing);

    ini.writeString(kSection, key, value);

    fuzz::require(ini.readString(kSection, key, kMissing) == value, "the value reads back");
    for (std::size_t i = 0; i < kKeys.size(); ++i)
        if (kKeys[i] != key)
            fuzz::require(ini.readString(kSection, kKeys[i], kMissing) == valuesBefore[i],
                          "other keys keep their values");
    fuzz::require(ini.save() == 0, "the file is written");
    requireOneChange(linesOf(before), linesOf(readFile(path)));
    return 0;
}
