#include "common/UiLanguage.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocale>
#include <QTranslator>

namespace {

// Where the build puts the compiled catalogues (qt_add_translations' resource prefix).
const QString kCatalogues = QStringLiteral(":/i18n");

QString messagesLocale(const QProcessEnvironment& environment)
{
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const QString value = environment.value(QLatin1StringView(name)); !value.isEmpty())
            return value;
    return {};
}

bool isProgramsOwn(const QString& locale)
{
    return locale.isEmpty() || locale == u"C" || locale == u"POSIX" || locale.startsWith(u"C.");
}

} // namespace

UiLanguage uiLanguageOf(const QProcessEnvironment& environment)
{
    QString locale = messagesLocale(environment);
#ifdef Q_OS_WIN
    // Windows keeps its display language in its own settings; the environment rarely names one.
    if (locale.isEmpty())
        locale = QLocale::system().uiLanguages().value(0);
#endif
    if (isProgramsOwn(locale))
        return UiLanguage::Chinese;
    // As gettext goes down LANGUAGE to the first language it has: Chinese, its own, or English;
    // a language it has neither of gives way to the next.
    const QStringList preferred =
        environment.value(QStringLiteral("LANGUAGE")).split(u':', Qt::SkipEmptyParts);
    for (const QString& language : preferred) {
        if (language.startsWith(u"zh"))
            return UiLanguage::Chinese;
        if (language.startsWith(u"en"))
            return UiLanguage::English;
    }
    return locale.startsWith(u"zh") ? UiLanguage::Chinese : UiLanguage::English;
}

bool installUiLanguage(QCoreApplication& application, UiLanguage language)
{
    if (language == UiLanguage::Chinese)
        return true;
    const QStringList catalogues =
        QDir(kCatalogues).entryList({QStringLiteral("*_en.qm")}, QDir::Files, QDir::Name);
    bool loaded = !catalogues.isEmpty();
    for (const QString& catalogue : catalogues) {
        auto* translator = new QTranslator(&application);
        if (translator->load(catalogue, kCatalogues))
            QCoreApplication::installTranslator(translator);
        else
            loaded = false;
    }
    return loaded;
}
