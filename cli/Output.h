#pragma once

#include <QJsonValue>
#include <QString>

#include <optional>

// What a command says: plain lines of text, or, with --json, one JSON document on standard output
// once the command is done. Errors go to standard error either way. A stream that was closed
// (a pager quit, `| head`) is written to no more; the command goes on.
class Output {
public:
    explicit Output(bool json)
        : m_json(json)
    {
    }

    bool json() const { return m_json; }
    // A line of text; nothing in JSON mode.
    void line(const QString& text) const;
    // The document printed in JSON mode.
    void setDocument(const QJsonValue& document) { m_document = document; }
    void printDocument() const;

    static void error(const QString& text);
    // Whether standard output is a terminal a line may be redrawn on.
    static bool toTerminal();
    // How wide that terminal is, in columns.
    static int terminalColumns();

private:
    bool m_json = false;
    QJsonValue m_document;
};

// A text for a JSON document, null when there is none.
inline QJsonValue textOrNull(const std::optional<QString>& text)
{
    return text ? QJsonValue(*text) : QJsonValue(QJsonValue::Null);
}
