#pragma once

#include <QCoreApplication>
#include <QString>

// Whom a text is for: the screen or the terminal, in the operator's language, or a file the
// programs write (a batch's report), which keeps the Chinese source text whatever the language.
enum class Wording { Shown, Recorded };

// A source text marked with QT_TRANSLATE_NOOP(context, source), worded for its reader.
inline QString worded(Wording wording, const char* context, const char* source)
{
    return wording == Wording::Shown ? QCoreApplication::translate(context, source)
                                     : QString::fromUtf8(source);
}
