#include "production/Profile.h"

#include "common/GbkText.h"
#include "common/PrintableText.h"
#include "common/WorkflowError.h"
#include "files/FileWriter.h"
#include "files/IniFile.h"
#include "files/InputFiles.h"
#include "protocol/FieldChecks.h"

#include <QCoreApplication>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QString kSection = u"Module"_s;

// A key of the profile that cannot be used, at the line that holds it.
struct KeyError {
    int line = 0;
    QString key;
    QString reason;
};

QString notATypeReason()
{
    const QStringList names = ModuleType::identifiers();
    // The list's separator is the language's own, as its word for "or" is.
    return QCoreApplication::translate("Profile", "不是模块类型 %1 或 %2")
        .arg(names.mid(0, names.size() - 1).join(QCoreApplication::translate("Profile", "、")),
             names.last());
}

QString repeatedReason(int firstLine)
{
    return QCoreApplication::translate("Profile", "重复，第 %1 行已有").arg(firstLine);
}

class ProfileReader {
public:
    ProfileReader(const QString& path, QByteArray content)
        : m_ini(path, std::move(content))
    {
    }

    // The key's value; nothing, and the key reported, when it is missing. A key written twice is
    // reported at its second line: which of the two the writer meant is not for us to guess.
    std::optional<QString> text(const QString& key)
    {
        const std::optional<int> line = m_ini.lineOf(kSection, key);
        if (!line) {
            fail(key, QCoreApplication::translate("Profile", "缺少此项"));
            return std::nullopt;
        }
        if (const std::optional<int> again = m_ini.repeatedLineOf(kSection, key))
            m_errors.append({*again, key, repeatedReason(*line)});
        return m_ini.readString(kSection, key, QString());
    }

    // A second [Module] section, reported at its header, whatever it holds.
    void refuseRepeatedSection()
    {
        if (const std::optional<int> again = m_ini.repeatedLineOf(kSection))
            m_errors.append(
                {*again, u'[' + kSection + u']', repeatedReason(*m_ini.lineOf(kSection))});
    }

    std::optional<int> index(const QString& key)
    {
        const auto value = text(key);
        if (!value)
            return std::nullopt;
        const auto number = decimalInteger(*value);
        if (!number)
            fail(key, QCoreApplication::translate("Profile", "不是十进制整数"));
        return number;
    }

    void fail(const QString& key, const QString& reason)
    {
        const int line = m_ini.lineOf(kSection, key).value_or(m_ini.lineOf(kSection).value_or(1));
        m_errors.append({line, key, reason});
    }

    void throwIfFailed() const
    {
        if (m_errors.isEmpty())
            return;
        QList<KeyError> errors = m_errors;
        std::stable_sort(errors.begin(), errors.end(),
                         [](const KeyError& a, const KeyError& b) { return a.line < b.line; });
        QStringList lines;
        for (const KeyError& error : errors)
            lines.append(m_ini.path() + u':' + QString::number(error.line) + u": " + error.key +
                         u": " + error.reason);
        throw WorkflowError(FailureKind::Input, lines.join(u'\n'));
    }

private:
    IniFile m_ini;
    QList<KeyError> m_errors;
};

// Without a type only the checks that are the same for every type can be made.
bool checkedWithoutType(const QString& field)
{
    return field == u"id" || field == u"net" || field == u"user";
}

} // namespace

void saveProfile(FileWriter& file, const Profile& profile)
{
    const ParameterFields& values = profile.values;
    // The file's keys and values are the same in every language: a profile saved in one is
    // loaded in another.
    const QByteArray content = gbkLines(
        {u'[' + kSection + u']', u"type=" + profile.type.identifier(), u"id=" + values.nodeId,
         u"net=" + values.netId, u"power=" + QString::number(values.powerIndex),
         u"baud=" + QString::number(values.baudIndex), u"channel=" + values.channel,
         u"user=" + values.userData});
    file.append(content);
    if (!file.commit())
        throwCannotWrite(file);
}

void saveProfile(const QString& path, const Profile& profile)
{
    FileWriter file(path);
    saveProfile(file, profile);
}

Profile loadProfile(const QString& path)
{
    ProfileReader reader(path, readInputOrThrow(path, kLargestSettingsBytes));
    reader.refuseRepeatedSection();
    Profile profile;
    const auto typeText = reader.text(u"type"_s);
    const auto type = typeText ? ModuleType::parse(*typeText) : std::nullopt;
    if (typeText && !type)
        reader.fail(u"type"_s, notATypeReason());
    if (type)
        profile.type = *type;

    // Only the values that were read are checked: a missing or unreadable one is reported already.
    QStringList read;
    ParameterFields& values = profile.values;
    const auto hex = [&](const QString& key, QString& value) {
        if (const auto text = reader.text(key)) {
            value = text->toUpper();
            read.append(key);
        }
    };
    const auto index = [&](const QString& key, int& value) {
        if (const auto number = reader.index(key)) {
            value = *number;
            read.append(key);
        }
    };
    hex(u"id"_s, values.nodeId);
    hex(u"net"_s, values.netId);
    index(u"power"_s, values.powerIndex);
    index(u"baud"_s, values.baudIndex);
    hex(u"channel"_s, values.channel);
    hex(u"user"_s, values.userData);
    for (const ParameterError& error : parameterErrors(values, profile.type))
        if (read.contains(error.field) && (type || checkedWithoutType(error.field)))
            reader.fail(error.field, error.message);
    reader.throwIfFailed();
    return profile;
}
