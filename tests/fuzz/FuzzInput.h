#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

// How the fuzz targets turn libFuzzer's bytes into what the code under test takes, and how they
// report a broken property: an abort is a crash to libFuzzer, which keeps the input that caused it.
namespace fuzz {

inline void require(bool holds, const char* property)
{
    if (holds)
        return;
    std::fprintf(stderr, "property violated: %s\n", property);
    std::abort();
}

inline QByteArrayView bytesOf(const std::uint8_t* data, std::size_t size)
{
    return {data, static_cast<qsizetype>(size)};
}

// Texts reach the code as UTF-16, from the keyboard, from a module's reply or from a command
// line. The low bit of the first byte picks how the rest is read: UTF-8 (readable seeds, bad
// sequences replaced) or raw UTF-16 (any code unit, lone surrogates included).
inline QString textOf(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return {};
    const QByteArrayView rest = bytes.sliced(1);
    if ((static_cast<std::uint8_t>(bytes.front()) & 1u) == 0)
        return QString::fromUtf8(rest);
    QString text;
    text.reserve(rest.size() / 2);
    for (qsizetype i = 0; i + 1 < rest.size(); i += 2)
        text += QChar(static_cast<char16_t>(static_cast<std::uint8_t>(rest[i]) |
                                            static_cast<std::uint8_t>(rest[i + 1]) << 8));
    return text;
}

// Four bytes, little-endian, as any int, the extremes included; missing bytes read as zero.
inline int intAt(QByteArrayView bytes, qsizetype offset)
{
    std::uint32_t value = 0;
    for (qsizetype i = 3; i >= 0; --i)
        value = value << 8 |
                (offset + i < bytes.size() ? static_cast<std::uint8_t>(bytes[offset + i]) : 0u);
    return static_cast<int>(value);
}

} // namespace fuzz
