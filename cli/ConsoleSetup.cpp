#include "cli/ConsoleSetup.h"

#ifdef Q_OS_WIN

#include <cstdio>

#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace {

// Room for the longest text the program prints at once: it reaches the console whole.
constexpr size_t kConsoleBuffer = 64 * 1024;

bool isConsole(HANDLE handle)
{
    DWORD mode = 0;
    return GetConsoleMode(handle, &mode) != 0;
}

// The C library turns LF into CR LF on a stream in text mode; the programs' own line ends are
// LF, as everywhere. A stream the system did not hand over is left alone: the library has no
// descriptor for it. Written to a console, a character's UTF-8 bytes must come in one write: a
// stream left without a buffer there may be written a byte at a time (Wine's library does so),
// and the console shows each byte of a character as a stranger. The programs flush each text.
void writeAsIs(DWORD standardHandle, std::FILE* stream)
{
    const HANDLE handle = GetStdHandle(standardHandle);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE)
        return;
    _setmode(_fileno(stream), _O_BINARY);
    if (isConsole(handle))
        std::setvbuf(stream, nullptr, _IOFBF, kConsoleBuffer);
}

} // namespace

ConsoleSetup::ConsoleSetup()
{
    writeAsIs(STD_OUTPUT_HANDLE, stdout);
    writeAsIs(STD_ERROR_HANDLE, stderr);
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    if (isConsole(output) || isConsole(GetStdHandle(STD_ERROR_HANDLE))) {
        m_codePage = GetConsoleOutputCP();
        SetConsoleOutputCP(CP_UTF8);
    }
    DWORD mode = 0;
    if (GetConsoleMode(output, &mode)) {
        m_outputMode = mode;
        // Refused by a console too old for the sequences: lines are then printed, never redrawn.
        SetConsoleMode(output, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
    }
}

ConsoleSetup::~ConsoleSetup()
{
    std::fflush(stdout);
    std::fflush(stderr);
    if (m_outputMode)
        SetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), *m_outputMode);
    if (m_codePage)
        SetConsoleOutputCP(*m_codePage);
}

#else

ConsoleSetup::ConsoleSetup() = default;
ConsoleSetup::~ConsoleSetup() = default;

#endif
