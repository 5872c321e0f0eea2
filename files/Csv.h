#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QStringList>

#include <functional>

// The records of a CSV text (UTF-8), fed piece by piece, each handed over with the line it starts
// on once the line break that ends it is there. Quoted fields keep their commas and line breaks,
// "" in them is one quote. A record longer than `longest` bytes is handed over empty: it is no
// record of ours, and is never held whole.
class CsvReader {
public:
    enum class Tail { Complete, InRecord, InQuotes };
    using Handler = std::function<void(const QStringList& fields, int line)>;

    CsvReader(Handler complete, qsizetype longest);

    void feed(QByteArrayView text);
    // How the text ended; a last record without its line break goes to `partial`.
    Tail end(const Handler& partial);

private:
    void take(char c);
    void endField();

    Handler m_complete;
    qsizetype m_longest;
    QStringList m_record;
    QByteArray m_field;
    qsizetype m_recordBytes = 0;
    bool m_quotes = false;
    bool m_quoteInQuotes = false; // a quote inside quotes: an escaped one, or the closing one
    bool m_started = false;
    int m_modulePort = 1;
    int m_recordLine = 1;
};

// One CSV record as the programs write them: fields quoted where they hold a comma, a quote or a
// line break, then CR LF. A field a spreadsheet would take for a formula (=, +, -, @, a tab or a
// CR first) gets a quote in front, which CsvReader takes off again.
QByteArray csvLine(const QStringList& fields);

QString spreadsheetSafe(const QString& cell);
QString fromSpreadsheetSafe(const QString& cell);
