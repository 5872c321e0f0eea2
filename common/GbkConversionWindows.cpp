#include "common/GbkConversion.h"

#include <array>
#include <utility>

#include <windows.h>

// Windows' code page 936 has the same table as the GBK converter Qt takes from ICU; where the two
// part is the handling of what does not convert, which is done here by the rules in
// GbkConversion.h.
namespace {

constexpr UINT kGbk = 936;
constexpr char kUnmappable = '?';
constexpr char16_t kEuroSign = 0x20AC;
constexpr char16_t kLastByteCharacter = 0xF8F5;

// Unicode's Default_Ignorable_Code_Point: none of them is in GBK.
constexpr std::array<std::pair<char32_t, char32_t>, 17> kDefaultIgnorable{{
    {0x00AD, 0x00AD},
    {0x034F, 0x034F},
    {0x061C, 0x061C},
    {0x115F, 0x1160},
    {0x17B4, 0x17B5},
    {0x180B, 0x180F},
    {0x200B, 0x200F},
    {0x202A, 0x202E},
    {0x2060, 0x206F},
    {0x3164, 0x3164},
    {0xFE00, 0xFE0F},
    {0xFEFF, 0xFEFF},
    {0xFFA0, 0xFFA0},
    {0xFFF0, 0xFFF8},
    {0x1BCA0, 0x1BCA3},
    {0x1D173, 0x1D17A},
    {0xE0000, 0xE0FFF},
}};

bool isDefaultIgnorable(char32_t codePoint)
{
    for (const auto& [first, last] : kDefaultIgnorable)
        if (codePoint >= first && codePoint <= last)
            return true;
    return false;
}

const wchar_t* wide(QStringView text)
{
    return reinterpret_cast<const wchar_t*>(text.utf16());
}

// The characters the code page holds, every one of them; false, and nothing added, otherwise.
// A double-byte code page gives at most two bytes for each UTF-16 unit.
bool appendExactly(QByteArray& bytes, QStringView text)
{
    const qsizetype had = bytes.size();
    bytes.resize(had + 2 * text.size());
    BOOL usedDefault = FALSE;
    const int written =
        WideCharToMultiByte(kGbk, WC_NO_BEST_FIT_CHARS, wide(text), int(text.size()),
                            bytes.data() + had, int(text.size() * 2), nullptr, &usedDefault);
    const bool exact = written > 0 && !usedDefault;
    bytes.resize(exact ? had + written : had);
    return exact;
}

// One character, two units for one outside the BMP, that the code page does not hold.
void appendUnmappable(QByteArray& bytes, QStringView character)
{
    const char32_t codePoint = character.size() == 2
                                   ? QChar::surrogateToUcs4(character.at(0), character.at(1))
                                   : char32_t(character.at(0).unicode());
    if (!isDefaultIgnorable(codePoint))
        bytes.append(kUnmappable);
}

// Halves until each part converts or is one character: a long text with a single character GBK
// lacks costs a few calls more, not one per character.
void appendEncoded(QByteArray& bytes, QStringView text)
{
    if (text.isEmpty() || appendExactly(bytes, text))
        return;
    const bool pairFirst =
        text.size() >= 2 && text.at(0).isHighSurrogate() && text.at(1).isLowSurrogate();
    if (text.size() == (pairFirst ? 2 : 1)) {
        appendUnmappable(bytes, text);
        return;
    }
    qsizetype half = text.size() / 2;
    if (text.at(half - 1).isHighSurrogate() && text.at(half).isLowSurrogate())
        ++half; // a surrogate pair stays whole
    appendEncoded(bytes, text.first(half));
    appendEncoded(bytes, text.sliced(half));
}

bool isLeadByte(quint8 byte)
{
    return byte >= 0x81 && byte <= 0xFE;
}

bool isTrailByte(quint8 byte)
{
    return byte >= 0x40 && byte <= 0xFE && byte != 0x7F;
}

// Whole characters, as the walk in gbkDecoded cut them; a pair the system's table lacks is
// U+FFFD.
void appendDecoded(QString& text, QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return;
    const qsizetype had = text.size();
    text.resize(had + bytes.size());
    const int written =
        MultiByteToWideChar(kGbk, MB_ERR_INVALID_CHARS, bytes.data(), int(bytes.size()),
                            reinterpret_cast<wchar_t*>(text.data() + had), int(bytes.size()));
    if (written > 0) {
        text.resize(had + written);
        return;
    }
    text.resize(had);
    for (qsizetype at = 0; at < bytes.size();) {
        const qsizetype length = isLeadByte(quint8(bytes.at(at))) ? 2 : 1;
        wchar_t character = 0;
        const bool converted = MultiByteToWideChar(kGbk, MB_ERR_INVALID_CHARS, bytes.data() + at,
                                                   int(length), &character, 1) == 1;
        text.append(converted ? QChar(character) : QChar(QChar::ReplacementCharacter));
        at += length;
    }
}

} // namespace

QByteArray gbkEncoded(QStringView text)
{
    if (!text.isEmpty() && text.last().isHighSurrogate())
        text.chop(1);
    QByteArray bytes;
    bytes.reserve(2 * text.size());
    appendEncoded(bytes, text);
    return bytes;
}

// Runs of well-formed characters go to the system in one call; what breaks a run is handled here.
QString gbkDecoded(QByteArrayView bytes)
{
    QString text;
    text.reserve(bytes.size());
    qsizetype runStart = 0;
    const auto endRun = [&](qsizetype end, qsizetype next) {
        appendDecoded(text, bytes.sliced(runStart, end - runStart));
        runStart = next;
    };
    for (qsizetype at = 0; at < bytes.size();) {
        const auto byte = quint8(bytes.at(at));
        if (byte < 0x80) {
            ++at;
        } else if (isLeadByte(byte) && at + 1 < bytes.size() &&
                   isTrailByte(quint8(bytes.at(at + 1)))) {
            at += 2;
        } else if (isLeadByte(byte)) {
            endRun(at, at + 1);
            if (at + 1 < bytes.size())
                text.append(QChar(QChar::ReplacementCharacter));
            ++at;
        } else {
            endRun(at, at + 1);
            text.append(QChar(byte == 0x80 ? kEuroSign : kLastByteCharacter));
            ++at;
        }
    }
    endRun(bytes.size(), bytes.size());
    return text;
}
