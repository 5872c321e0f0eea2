#include "common/FileVersion.h"

#ifdef Q_OS_WIN
#include <string>
#include <vector>

#include <windows.h>
#endif

QString fileVersionTextFrom(std::optional<QStringView> buildFileVersion)
{
    if (!buildFileVersion)
        return QStringLiteral("NoVer.");
    return buildFileVersion->toString();
}

QString fileVersionKey(quint32 translation)
{
    const auto hex4 = [](quint32 value) {
        return QStringLiteral("%1").arg(value & 0xFFFF, 4, 16, QLatin1Char('0')).toUpper();
    };
    return u"\\StringFileInfo\\" + hex4(translation) + hex4(translation >> 16) + u"\\FileVersion";
}

#ifdef Q_OS_WIN

namespace {

std::wstring executablePath()
{
    std::vector<wchar_t> path(MAX_PATH);
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
        if (length < path.size())
            return std::wstring(path.data(), length);
        path.resize(path.size() * 2); // cut short: a longer path than MAX_PATH
    }
}

// The executable's version information: the file version of its first translation, an empty text
// when there is no translation or no file version for it; none when there is no version
// information at all.
std::optional<QString> executableFileVersion()
{
    const std::wstring path = executablePath();
    DWORD unused = 0;
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &unused);
    if (size == 0)
        return std::nullopt;
    std::vector<char> information(size);
    if (!GetFileVersionInfoW(path.c_str(), 0, size, information.data()))
        return std::nullopt;
    void* translations = nullptr;
    UINT translationsSize = 0;
    if (!VerQueryValueW(information.data(), L"\\VarFileInfo\\Translation", &translations,
                        &translationsSize) ||
        translationsSize < sizeof(DWORD))
        return QString();
    const QString key = fileVersionKey(*static_cast<const DWORD*>(translations));
    void* version = nullptr;
    UINT versionLength = 0;
    if (!VerQueryValueW(information.data(), reinterpret_cast<const wchar_t*>(key.utf16()), &version,
                        &versionLength))
        return QString();
    // The length may count the string's end mark, or not.
    const auto* text = static_cast<const wchar_t*>(version);
    qsizetype length = 0;
    while (length < qsizetype(versionLength) && text[length] != L'\0')
        ++length;
    return QString::fromWCharArray(text, length);
}

} // namespace

QString GetFileVersionText()
{
    const std::optional<QString> version = executableFileVersion();
    return fileVersionTextFrom(version ? std::optional<QStringView>(*version) : std::nullopt);
}

#else

QString GetFileVersionText()
{
#ifdef QUILMAR_FILE_VERSION
    return fileVersionTextFrom(QStringView(u"" QUILMAR_FILE_VERSION));
#else
    return fileVersionTextFrom(std::nullopt);
#endif
}

#endif
