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
#include <unistd.h>
#endif

namespace {

void print(std::FILE* stream, const QString& text)
{
    const QByteArray bytes = text.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
    std::fflush(stream);
}

} // namespace

void Output::line(const QString& text) const
{
    if (!m_json)
        print(stdout, text);
}

void Output::printDocument() const
{
    if (!m_json)
        return;
    const QJsonDocument document = m_document.isArray() ? QJsonDocument(m_document.toArray())
                                                        : QJsonDocument(m_document.toObject());
    print(stdout, QString::fromUtf8(document.toJson(QJsonDocument::Indented)).trimmed());
}

void Output::error(const QString& text)
{
    print(stderr, text);
}

bool Output::toTerminal()
{
    return isatty(fileno(stdout)) != 0;
}
