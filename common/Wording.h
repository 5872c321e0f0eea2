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

// A text as both its readers get it: shown in the operator's language, and recorded in Chinese.
struct WordedText {
    QString shown;
    QString recorded;

    // A source text marked with QT_TRANSLATE_NOOP(context, source), in both wordings.
    static WordedText of(const char* context, const char* source)
    {
        return {worded(Wording::Shown, context, source),
                worded(Wording::Recorded, context, source)};
    }
    // The same for a template whose arguments are worded each way too.
    static WordedText of(const char* context, const char* source, const WordedText& argument)
    {
        return {worded(Wording::Shown, context, source).arg(argument.shown),
                worded(Wording::Recorded, context, source).arg(argument.recorded)};
    }
};
