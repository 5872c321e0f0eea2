/*
 * Turns a text naming the records store into a RecordsAddress, and an address back into text fit
 * to show. recordsAddressFrom takes the option, else the environment, else builds the default;
 * parse chooses by scheme and leaves a PostgreSQL address to PostgresqlReader, which splits it at
 * its delimiters first and percent-decodes the pieces afterwards. A text that fails goes to
 * refuse, which masks the raw text because there may be no usable fields yet. A parsed address is
 * shown by rebuilding it from its fields, with a mask in place of the password.
 */
#include "production/store/RecordsAddress.h"

#include "common/PrintableText.h"
#include "production/store/internal/PercentCoding.h"
#include "common/WorkflowError.h"

#include <QCoreApplication>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

constexpr QLatin1StringView kSqliteScheme("sqlite:");
constexpr QLatin1StringView kPostgresqlSchemes[] = {QLatin1StringView("postgresql://"),
                                                    QLatin1StringView("postgres://")};
const QString kMask = u"***"_s;

// A refused address need not parse, so what may be a password is masked generously: everything
// between the first colon after "//" and the last "@"; with no "@", a "port" that is no number (a
// password whose "@host" was forgotten); and every `password=` value.
QString masked(const QString& text)
{
    QString shown = text;
    const qsizetype start = shown.indexOf(u"://"_s);
    const qsizetype at = shown.lastIndexOf(u'@');
    qsizetype colon = start < 0 ? -1 : shown.indexOf(u':', start + 3);
    if (colon >= 0 && at > colon) {
        shown.replace(colon + 1, at - colon - 1, kMask);
    } else if (colon >= 0) {
        // An IPv6 host's colons are no password's.
        if (QStringView(shown).mid(start + 3).startsWith(u'[')) {
            const qsizetype close = shown.indexOf(u']', start);
            colon = close < 0 ? -1 : shown.indexOf(u':', close);
        }
        static const QRegularExpression portOrSecret(u"^:([^/?]*)"_s);
        static const QRegularExpression digits(u"^\\d*$"_s);
        const QRegularExpressionMatch match =
            colon < 0 ? QRegularExpressionMatch() : portOrSecret.match(shown.mid(colon));
        if (match.hasMatch() && !digits.match(match.captured(1)).hasMatch())
            shown.replace(colon + 1, match.capturedLength(1), kMask);
    }
    static const QRegularExpression password(u"([?&]password=)[^&]*"_s,
                                             QRegularExpression::CaseInsensitiveOption);
    // This runs whichever branch was taken above, since a query can carry a password too; "\\1"
    // puts the key back before the mask.
    shown.replace(password, u"\\1"_s + kMask);
    return printable(shown);
}

// Callers mark the reason with QT_TRANSLATE_NOOP and it is translated only here, so its context
// must stay "RecordsStore" in both places.
[[noreturn]] void refuse(const QString& text, const char* reason)
{
    throw WorkflowError(
        FailureKind::Input,
        QCoreApplication::translate("RecordsStore", "记录库地址 %1 无效：%2")
            .arg(masked(text), QCoreApplication::translate("RecordsStore", reason)));
}

// The listed characters would read as delimiters in a shown address, so a user name such as "a@b"
// must not keep its "@" bare.
QString authorityPart(QStringView part)
{
    return percentEncoded(part, u":@/?#[]&=");
}

// A query value may hold "/" and ":" unescaped, so the list is shorter and a socket folder stays
// readable.
QString queryPart(QStringView part)
{
    return percentEncoded(part, u"&=#");
}

// Reads the part of a PostgreSQL address after its "scheme://".
class PostgresqlReader {
public:
    PostgresqlReader(const QString& text, QStringView rest)
        : m_text(text)
        , m_rest(rest)
    {
        m_address.kind = RecordsAddress::Kind::Postgresql;
    }

    RecordsAddress read()
    {
        qsizetype end = 0;
        // The authority ends at the first "/" or "?" of the raw text; one that belongs to a
        // password has to be percent-encoded to get past this.
        while (end < m_rest.size() && m_rest[end] != u'/' && m_rest[end] != u'?')
            ++end;
        readAuthority(m_rest.left(end));
        QStringView tail = m_rest.mid(end);
        if (tail.startsWith(u'/')) {
            const qsizetype query = tail.indexOf(u'?');
            // For "/db?x=1" the "?" is at 3, so mid(1, 2) gives "db"; without a query, -1 takes
            // all the rest.
            m_address.database = decoded(tail.mid(1, query < 0 ? -1 : query - 1));
            tail = query < 0 ? QStringView() : tail.mid(query);
        }
        if (tail.startsWith(u'?'))
            readQuery(tail.mid(1));
        return m_address;
    }

private:
    void readAuthority(QStringView authority)
    {
        const qsizetype at = authority.lastIndexOf(u'@');
        if (at >= 0) {
            const QStringView userInfo = authority.left(at);
            const qsizetype colon = userInfo.indexOf(u':');
            // Without a colon the index is -1, and left() with a negative length returns the whole
            // view, so "ann" is all user name. The host below relies on the same.
            m_address.user = decoded(userInfo.left(colon));
            if (colon >= 0)
                m_address.password = decoded(userInfo.mid(colon + 1));
            authority = authority.mid(at + 1);
        }
        QStringView port;
        if (authority.startsWith(u'[')) {
            const qsizetype close = authority.indexOf(u']');
            const QStringView after = close < 0 ? QStringView() : authority.mid(close + 1);
            // Only a port may follow the bracket: "[::1]:5432" gives host "::1" and port "5432",
            // while "[::1]x" is refused.
            if (close < 0 || (!after.isEmpty() && !after.startsWith(u':')))
                refuse(m_text, QT_TRANSLATE_NOOP("RecordsStore", "主机名无效"));
            m_address.host = decoded(authority.mid(1, close - 1));
            port = after.mid(1);
        } else {
            const qsizetype colon = authority.indexOf(u':');
            m_address.host = decoded(authority.left(colon));
            port = colon < 0 ? QStringView() : authority.mid(colon + 1);
        }
        readPort(port);
    }

    void readPort(QStringView text)
    {
        if (text.isEmpty())
            return;
        // The digits are checked by hand because toInt() would also accept a sign, as in "+5432".
        // Five digits cannot overflow an int, and 65536 then fails the range check.
        const bool digits = text.size() <= 5 && std::all_of(text.begin(), text.end(), [](QChar c) {
                                return c >= u'0' && c <= u'9';
                            });
        const int port = digits ? text.toInt() : 0;
        if (port < 1 || port > 65535)
            refuse(m_text, QT_TRANSLATE_NOOP("RecordsStore", "端口应为 1 到 65535 的数"));
        m_address.port = port;
    }

    // Keys that name a part of the address set that part, as in libpq, where they win over the
    // address's own: `host=/run/postgresql` is how a socket folder is named.
    void readQuery(QStringView query)
    {
        for (const QStringView pair : query.split(u'&', Qt::SkipEmptyParts)) {
            const qsizetype equals = pair.indexOf(u'=');
            // Refuses a pair with no "=" and one with an empty name; an empty value, as in
            // "sslmode=", is allowed.
            if (equals <= 0)
                refuse(m_text, QT_TRANSLATE_NOOP("RecordsStore", "参数应为 名称=值"));
            const QString key = decoded(pair.left(equals));
            const QString value = decoded(pair.mid(equals + 1));
            if (key == u"host")
                m_address.host = value;
            else if (key == u"port")
                readPort(value);
            else if (key == u"user")
                m_address.user = value;
            else if (key == u"password")
                m_address.password = value;
            else if (key == u"dbname")
                m_address.database = value;
            else
                m_address.parameters.append({key, value});
        }
    }

    QString decoded(QStringView part) const
    {
        // Called on pieces already split off, so an encoded delimiter is plain data: "%40" in a
        // password becomes "@" without moving the host.
        std::optional<QString> text = percentDecoded(part);
        if (!text)
            refuse(m_text, QT_TRANSLATE_NOOP("RecordsStore", "百分号编码无效"));
        return *text;
    }

    // A reference and a view, not copies: the caller's text must outlive the reader, as it does in
    // parse(), which reads within one expression.
    const QString& m_text;
    QStringView m_rest;
    RecordsAddress m_address;
};

QString shownPostgresql(const RecordsAddress& address)
{
    QString shown = u"postgresql://"_s;
    // A password without a user name still needs this part, shown as ":***@".
    if (!address.user.isEmpty() || !address.password.isEmpty()) {
        shown += authorityPart(address.user);
        if (!address.password.isEmpty())
            shown += u":"_s + kMask;
        shown += u'@';
    }
    // A socket folder cannot stand where a host name does; libpq takes it from the query.
    const bool socket = address.host.startsWith(u'/');
    if (!socket && address.host.contains(u':'))
        shown += u"["_s + percentEncoded(address.host, u"/?#[]@") + u"]"_s;
    else if (!socket)
        shown += authorityPart(address.host);
    if (address.port != 0)
        shown += u":"_s + QString::number(address.port);
    if (!address.database.isEmpty())
        shown += u"/"_s + authorityPart(address.database);
    QStringList query;
    if (socket)
        query.append(u"host="_s + queryPart(address.host));
    // readQuery moves a "password" key into its own field, but the parameters are a public list
    // that other code can fill, so the key is masked here too.
    for (const auto& [key, value] : address.parameters)
        query.append(queryPart(key) + u"="_s + (key == u"password" ? kMask : queryPart(value)));
    if (!query.isEmpty())
        shown += u"?"_s + query.join(u'&');
    return printable(shown);
}

} // namespace

QString RecordsAddress::shown() const
{
    switch (kind) {
    case Kind::None:
        return u"none"_s;
    case Kind::Sqlite:
        return printable(QString(QString(kSqliteScheme) + path));
    case Kind::Postgresql:
        return shownPostgresql(*this);
    }
    return {};
}

RecordsAddress RecordsAddress::parse(const QString& text)
{
    if (text.compare(u"none", Qt::CaseInsensitive) == 0)
        return {};
    if (text.startsWith(kSqliteScheme, Qt::CaseInsensitive)) {
        RecordsAddress address;
        address.kind = Kind::Sqlite;
        address.path = text.mid(kSqliteScheme.size());
        if (address.path.isEmpty())
            refuse(text, QT_TRANSLATE_NOOP("RecordsStore", "sqlite: 后应有文件路径"));
        // SQLite's own names for a store in memory: records that vanish with the program.
        if (address.path.startsWith(u':'))
            refuse(text, QT_TRANSLATE_NOOP("RecordsStore", "记录必须存在文件中"));
        return address;
    }
    for (const QLatin1StringView scheme : kPostgresqlSchemes) {
        if (text.startsWith(scheme, Qt::CaseInsensitive))
            return PostgresqlReader(text, QStringView(text).mid(scheme.size())).read();
    }
    refuse(text, QT_TRANSLATE_NOOP("RecordsStore", "应为 none、sqlite:文件路径 或 postgresql://…"));
}

RecordsAddress recordsAddressFrom(const QString& option, const QProcessEnvironment& environment,
                                  const QString& defaultPath)
{
    // The option wins even when it is invalid: parse() throws, and the environment is not tried in
    // its place.
    if (!option.isEmpty())
        return RecordsAddress::parse(option);
    // An empty variable is one left unset in effect, as shells and service files often leave it.
    const QString fromEnvironment = environment.value(u"QUILMAR_RECORDS"_s);
    if (!fromEnvironment.isEmpty())
        return RecordsAddress::parse(fromEnvironment);
    // The default path goes in directly, without parse() and its checks. Only this branch sets
    // madeWhereNeeded, so the same path named by the operator does not get its folder made.
    RecordsAddress address;
    address.kind = RecordsAddress::Kind::Sqlite;
    address.path = defaultPath;
    address.madeWhereNeeded = true;
    return address;
}
