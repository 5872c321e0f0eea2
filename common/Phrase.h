#pragma once

#include "common/Wording.h"

#include <QByteArray>
#include <QList>
#include <QString>

// A text kept so that it can be worded later, in whatever language its reader reads: a source text
// marked with QT_TRANSLATE_NOOP(context, source) and its arguments, each a phrase itself; or a
// text no language changes (a number, a device, the system's own reason); or one worded already,
// both ways, when that is all there is. A record keeps it beside its Chinese, so that a listing
// years later speaks the operator's language.
class Phrase {
public:
    Phrase() = default;
    static Phrase of(const char* context, const char* source, QList<Phrase> arguments = {});
    static Phrase text(const QString& text);
    static Phrase worded(const QString& shown, const QString& recorded);
    // The items one after another, the separator (a marked source text) between them.
    static Phrase joined(QList<Phrase> items, const char* context, const char* separator);

    bool isEmpty() const;
    QString words(Wording wording) const;

    // As a record keeps it; `fromJson` of what is no phrase gives an empty one.
    QString toJson() const;
    static Phrase fromJson(const QString& json);

    friend bool operator==(const Phrase&, const Phrase&) = default;

private:
    enum class Kind { Empty, Source, Text, Worded, Joined };

    Kind m_kind = Kind::Empty;
    QByteArray m_context;
    QByteArray m_source; // the source text, or the joined items' separator
    QString m_shown;     // of a text, and of one worded already
    QString m_recorded;
    QList<Phrase> m_arguments;
};

// A text as both its readers get it: shown in the operator's language, and recorded in Chinese;
// and the phrase that words it again, later, in any language.
struct WordedText {
    QString shown;
    QString recorded;
    Phrase phrase = {};

    static WordedText of(const Phrase& phrase)
    {
        return {phrase.words(Wording::Shown), phrase.words(Wording::Recorded), phrase};
    }
    // A source text marked with QT_TRANSLATE_NOOP(context, source), in both wordings.
    static WordedText of(const char* context, const char* source)
    {
        return of(Phrase::of(context, source));
    }
    // The same for a template whose argument is worded each way too.
    static WordedText of(const char* context, const char* source, const WordedText& argument)
    {
        return of(Phrase::of(context, source, {argument.asPhrase()}));
    }
    // Its phrase, or its two wordings as one where it has none.
    Phrase asPhrase() const { return phrase.isEmpty() ? Phrase::worded(shown, recorded) : phrase; }
};
