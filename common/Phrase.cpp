/*
 * Keeps a text as a small tree and words it on demand. Each factory sets the kind and the fields
 * that kind uses; words() goes down through the arguments in one wording, and toJson and fromJson
 * carry the tree through a record. The JSON names no kind: phraseOf infers it from the keys
 * present, so the writer and the reader have to change together.
 */
#include "common/Phrase.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace {

// Keys kept short: a record holds one phrase of a few of these.
const QString kContext = u"c"_s;
const QString kSource = u"s"_s;
const QString kArguments = u"a"_s;
const QString kShown = u"w"_s;
const QString kRecorded = u"r"_s;
// Written in place of kSource for joined items, and the one thing that tells the two kinds apart
// when read back.
const QString kSeparator = u"j"_s;
// Arguments nest at most this deep in what the programs make; deeper is no phrase of ours.
constexpr int kDeepest = 8;

QString wordsOf(Wording wording, const QByteArray& context, const QByteArray& source)
{
    return worded(wording, context.constData(), source.constData());
}

// %1 … %9 replaced in one pass, as QString::arg with several arguments does: an argument's own
// "%2" stays as it is.
QString withArguments(const QString& text, const QStringList& arguments)
{
    QString result;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const int number = c == u'%' && i + 1 < text.size() ? text.at(i + 1).digitValue() : -1;
        // Only one digit is read, and a number without an argument stays as text: with the single
        // argument "a", "%12" gives "a2", while "%0" and "%2" are kept.
        if (number >= 1 && number <= arguments.size()) {
            result += arguments.at(number - 1);
            ++i;
        } else {
            result += c;
        }
    }
    return result;
}

} // namespace

Phrase Phrase::of(const char* context, const char* source, QList<Phrase> arguments)
{
    Phrase phrase;
    phrase.m_kind = Kind::Source;
    // The byte arrays copy the characters, so a caller may pass pointers into temporaries, as
    // phraseOf does.
    phrase.m_context = context;
    phrase.m_source = source;
    phrase.m_arguments = std::move(arguments);
    return phrase;
}

Phrase Phrase::text(const QString& text)
{
    Phrase phrase;
    phrase.m_kind = Kind::Text;
    phrase.m_shown = text;
    return phrase;
}

Phrase Phrase::worded(const QString& shown, const QString& recorded)
{
    Phrase phrase;
    phrase.m_kind = Kind::Worded;
    phrase.m_shown = shown;
    phrase.m_recorded = recorded;
    return phrase;
}

Phrase Phrase::joined(QList<Phrase> items, const char* context, const char* separator)
{
    Phrase phrase;
    phrase.m_kind = Kind::Joined;
    phrase.m_context = context;
    phrase.m_source = separator;
    phrase.m_arguments = std::move(items);
    return phrase;
}

bool Phrase::isEmpty() const
{
    // Goes by the kind alone: a Text phrase holding no characters is not empty, and toJson still
    // writes an object for it.
    return m_kind == Kind::Empty;
}

QString Phrase::words(Wording wording) const
{
    switch (m_kind) {
    case Kind::Empty:
        return {};
    case Kind::Text:
        return m_shown;
    case Kind::Worded:
        return wording == Wording::Shown ? m_shown : m_recorded;
    case Kind::Joined: {
        QStringList items;
        for (const Phrase& item : m_arguments)
            items.append(item.words(wording));
        // The separator is worded too, so a list's punctuation follows the language of its items.
        return items.join(wordsOf(wording, m_context, m_source));
    }
    case Kind::Source:
        break;
    }
    // Arguments are worded first and in the same wording, so one sentence never mixes the shown
    // and the recorded form.
    QStringList arguments;
    for (const Phrase& argument : m_arguments)
        arguments.append(argument.words(wording));
    return withArguments(wordsOf(wording, m_context, m_source), arguments);
}

QString Phrase::toJson() const
{
    if (isEmpty())
        return {};
    QJsonObject object;
    switch (m_kind) {
    case Kind::Text:
        object.insert(kShown, m_shown);
        break;
    case Kind::Worded:
        object.insert(kShown, m_shown);
        object.insert(kRecorded, m_recorded);
        break;
    case Kind::Source:
    case Kind::Joined: {
        object.insert(kContext, QString::fromUtf8(m_context));
        object.insert(m_kind == Kind::Joined ? kSeparator : kSource, QString::fromUtf8(m_source));
        QJsonArray arguments;
        // An empty argument gives no JSON and so goes in as {}, which reads back as empty;
        // dropping it would shift the numbers of those after it.
        for (const Phrase& argument : m_arguments)
            arguments.append(QJsonDocument::fromJson(argument.toJson().toUtf8()).object());
        object.insert(kArguments, arguments);
        break;
    }
    case Kind::Empty:
        break;
    }
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

namespace {

Phrase phraseOf(const QJsonObject& object, int depth)
{
    // The outermost phrase is depth 0, so arguments are read down to depth 8; one at depth 9
    // becomes empty while the phrases around it are kept.
    if (depth > kDeepest)
        return {};
    const auto text = [&](const QString& key) { return object.value(key).toString(); };
    if (object.contains(kContext)) {
        QList<Phrase> arguments;
        for (const QJsonValue& argument : object.value(kArguments).toArray())
            arguments.append(phraseOf(argument.toObject(), depth + 1));
        const QByteArray context = text(kContext).toUtf8();
        if (object.contains(kSeparator))
            return Phrase::joined(arguments, context.constData(),
                                  text(kSeparator).toUtf8().constData());
        return Phrase::of(context.constData(), text(kSource).toUtf8().constData(), arguments);
    }
    // Tested before kShown because a worded phrase has both keys: the other way round it would
    // come back as plain text and lose its recorded wording.
    if (object.contains(kRecorded))
        return Phrase::worded(text(kShown), text(kRecorded));
    if (object.contains(kShown))
        return Phrase::text(text(kShown));
    return {};
}

} // namespace

Phrase Phrase::fromJson(const QString& json)
{
    // Malformed JSON gives a null document, which is no object and so ends as an empty phrase.
    const QJsonDocument document = QJsonDocument::fromJson(json.toUtf8());
    return document.isObject() ? phraseOf(document.object(), 0) : Phrase();
}
