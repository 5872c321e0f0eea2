#pragma once

#include "cli/StreamWriter.h"
#include "linktest/LinkDiagnosis.h"

#include <QJsonObject>
#include <QString>

class LinkTest;

// What a link test shows while it runs: on a terminal one line redrawn in place (sent, received,
// loss so far, last latency); elsewhere the same as a plain line each second. Then the summary, in
// words or as a JSON document.
class LinkDisplay {
public:
    // On `stream`: standard output, or standard error where standard output carries a file.
    explicit LinkDisplay(const LinkTest& test, std::FILE* stream = stdout);

    // How often `refresh` is worth calling, in milliseconds.
    int refreshMs() const { return m_live ? 200 : 1000; }
    void refresh(qint64 nowUs);
    // Ends the live line, then prints the summary of every direction.
    void summary();

private:
    QString progressLine(qint64 nowUs) const;

    const LinkTest& m_test;
    bool m_live = false;
    bool m_shown = false;
    StreamWriter m_output;
};

// The summary as the JSON document prints it.
QJsonObject linkDocument(const LinkTest& test, const QString& port, const QString& peer,
                         const QList<LinkFinding>& findings);
