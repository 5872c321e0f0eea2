#pragma once

// What the program tells whoever watches it: a line at a time, flushed at once, for a test or a
// person reading along. Standard output follows the module; standard error says what went wrong.
#include "common/HelpText.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdio>

inline void printLine(const char* line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

// "WORD 0A 1B ...": bytes that passed, in upper-case hex.
inline void printBytes(const char* word, QByteArrayView bytes)
{
    std::printf("%s %s\n", word, bytes.toByteArray().toHex(' ').toUpper().constData());
    std::fflush(stdout);
}

inline void say(const QString& text)
{
    printText(stderr, text + u'\n');
}
