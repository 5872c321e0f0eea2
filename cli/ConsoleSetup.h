#pragma once

#include <QtGlobal>

#include <optional>

// quilmar-cli's standard output and error for its whole run. A pipe or a file gets the same bytes
// as on Linux (UTF-8, lines ending in LF). On Windows a console shows them as UTF-8 and, where it
// can, takes the terminal sequences that redraw a line; it is left as it was found, since the
// shell that started the program shares it. Elsewhere there is nothing to do.
class ConsoleSetup {
public:
    ConsoleSetup();
    ~ConsoleSetup();
    ConsoleSetup(const ConsoleSetup&) = delete;
    ConsoleSetup& operator=(const ConsoleSetup&) = delete;

#ifdef Q_OS_WIN
private:
    std::optional<unsigned int> m_codePage;    // the console's output code page before
    std::optional<unsigned long> m_outputMode; // the console's mode before, standard output's
#endif
};
