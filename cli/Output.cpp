#include "cli/Output.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <sys/ioctl.h>
#include <unistd.h>
#endif

namespace {

// A stream whose reader has gone keeps its error mark: nothing more is written to it.
void write(std::FILE* stream, const QString& text)
{
    if (std::ferror(stream))
        return;
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
    std::fflush(stream);
}

} // namespace

void Output::line(const QString& text) const
{
    if (!m_json)
        write(stdout, text + u'\n');
}

void Output::printDocument() const
{
    if (!m_json)
        return;
    const QJsonDocument document = m_document.isArray() ? QJsonDocument(m_document.toArray())
                                                        : QJsonDocument(m_document.toObject());
    write(stdout, QString::fromUtf8(document.toJson(QJsonDocument::Indented)).trimmed() + u'\n');
}

void Output::error(const QString& text)
{
    write(stderr, text + u'\n');
}

// On Windows a console, and one that takes the sequences that redraw a line (ConsoleSetup asks for
// them): a device such as NUL is no terminal there, though the C library calls it one.
bool Output::toTerminal()
{
#ifdef Q_OS_WIN
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) &&
           (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
#else
    return isatty(fileno(stdout)) != 0;
#endif
}

// The console's window, not its buffer, which is as wide as the longest line it ever kept.
int Output::terminalColumns()
{
    constexpr int kUsual = 80;
#ifdef Q_OS_WIN
    CONSOLE_SCREEN_BUFFER_INFO console{};
    if (!GetConsoleScreenBufferInfo(GetStdHandle(STD_OUTPUT_HANDLE), &console))
        return kUsual;
    const int columns = console.srWindow.Right - console.srWindow.Left + 1;
    return columns > 0 ? columns : kUsual;
#else
    winsize size{};
    if (::ioctl(fileno(stdout), TIOCGWINSZ, &size) != 0 || size.ws_col == 0)
        return kUsual;
    return size.ws_col;
#endif
}
