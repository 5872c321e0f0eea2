#include "cli/Output.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

#ifdef Q_OS_WIN
#include <io.h>
#define isatty _isatty
#define fileno _fileno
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

bool Output::toTerminal()
{
    return isatty(fileno(stdout)) != 0;
}

int Output::terminalColumns()
{
    constexpr int kUsual = 80;
#ifdef Q_OS_WIN
    return kUsual;
#else
    winsize size{};
    if (::ioctl(fileno(stdout), TIOCGWINSZ, &size) != 0 || size.ws_col == 0)
        return kUsual;
    return size.ws_col;
#endif
}
