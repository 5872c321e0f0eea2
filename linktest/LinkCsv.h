#pragma once

#include <QByteArray>
#include <QString>

class FileWriter;
class LinkTest;

// A link test's packets, one CSV line each in the order they were sent: number (from 1),
// direction, sent and received time in milliseconds from the test's start (received empty for
// one that never arrived whole), and what became of it.
QByteArray linkCsv(const LinkTest& test);
// Writes it to the writer opened for it when the test began (a file whole or not at all, a stream
// as it goes); a WorkflowError (file) when it cannot be written.
void writeLinkCsv(const LinkTest& test, FileWriter& file);
