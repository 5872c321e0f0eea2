// The programs' language follows the environment as gettext programs do, and the English
// catalogues are compiled into them.
#include "common/UiLanguage.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTest>

using namespace Qt::StringLiterals;

// The first test builds a whole environment for each row and asks which language it selects; the
// second loads the catalogues into a real application.
class TestUiLanguage : public QObject {
    Q_OBJECT

private slots:
    void chosenAsGettextChooses_data()
    {
        QTest::addColumn<QStringList>("variables"); // NAME=value
        QTest::addColumn<bool>("english");
#ifdef Q_OS_WIN
        // Windows' display language, which the environment does not carry.
        QTest::newRow("nothing set")
            << QStringList{} << !QLocale::system().uiLanguages().value(0).startsWith(u"zh"_s);
#else
        QTest::newRow("nothing set") << QStringList{} << false;
#endif
        QTest::newRow("C") << QStringList{u"LANG=C"_s} << false;
        QTest::newRow("POSIX") << QStringList{u"LC_ALL=POSIX"_s} << false;
        QTest::newRow("C.UTF-8") << QStringList{u"LANG=C.UTF-8"_s} << false;
        QTest::newRow("a Chinese locale") << QStringList{u"LANG=zh_CN.UTF-8"_s} << false;
        QTest::newRow("Taiwan's Chinese") << QStringList{u"LANG=zh_TW.UTF-8"_s} << false;
        QTest::newRow("English") << QStringList{u"LANG=en_US.UTF-8"_s} << true;
        // A locale that is neither Chinese nor English gets English, while C and POSIX above do
        // not.
        QTest::newRow("German") << QStringList{u"LANG=de_DE.UTF-8"_s} << true;
        QTest::newRow("LC_ALL over LANG")
            << QStringList{u"LANG=zh_CN.UTF-8"_s, u"LC_ALL=en_GB.UTF-8"_s} << true;
        QTest::newRow("LC_MESSAGES over LANG")
            << QStringList{u"LANG=en_US.UTF-8"_s, u"LC_MESSAGES=zh_CN.UTF-8"_s} << false;
        QTest::newRow("LC_ALL over LC_MESSAGES")
            << QStringList{u"LC_MESSAGES=en_US.UTF-8"_s, u"LC_ALL=zh_CN.UTF-8"_s} << false;
        QTest::newRow("an empty LC_ALL counts as unset")
            << QStringList{u"LC_ALL="_s, u"LANG=fr_FR.UTF-8"_s} << true;
        QTest::newRow("LANGUAGE first")
            << QStringList{u"LANG=en_US.UTF-8"_s, u"LANGUAGE=zh_CN:en"_s} << false;
        // de is passed over, and zh_CN decides before en is reached.
        QTest::newRow("LANGUAGE's first language the programs have decides")
            << QStringList{u"LANG=en_US.UTF-8"_s, u"LANGUAGE=de:zh_CN:en"_s} << false;
        // Neither de nor fr can be served, so LANG decides, and zh_CN means not English.
        QTest::newRow("LANGUAGE without Chinese or English leaves it to the locale")
            << QStringList{u"LANG=zh_CN.UTF-8"_s, u"LANGUAGE=de:fr"_s} << false;
        QTest::newRow("English in LANGUAGE over a Chinese locale")
            << QStringList{u"LANG=zh_CN.UTF-8"_s, u"LANGUAGE=fr:en_GB"_s} << true;
        QTest::newRow("LANGUAGE ignored under C")
            << QStringList{u"LANG=C"_s, u"LANGUAGE=en"_s} << false;
    }

    void chosenAsGettextChooses()
    {
        QFETCH(QStringList, variables);
        QFETCH(bool, english);
        // Starts empty, so the variables of the machine that runs the test cannot change a row's
        // result.
        QProcessEnvironment environment;
        // Only the first = separates name from value. "LC_ALL=" is therefore inserted with an
        // empty value instead of being left out, which is the case its row needs.
        for (const QString& variable : variables)
            environment.insert(variable.section(u'=', 0, 0), variable.section(u'=', 1));
        QCOMPARE(uiLanguageOf(environment) == UiLanguage::English, english);
    }

    void theEnglishCataloguesAreCompiledIn()
    {
        // QTEST_APPLESS_MAIN creates no application, so the test makes its own. QCoreApplication
        // keeps a reference to argc and uses argv for its whole life; declared before it, both
        // outlive it.
        int argc = 1;
        char name[] = "tst_ui_language";
        char* argv[] = {name, nullptr};
        QCoreApplication application(argc, argv);
        QVERIFY(installUiLanguage(application, UiLanguage::English));
        // The second call on the same application: changing over from English must succeed too.
        QVERIFY(installUiLanguage(application, UiLanguage::Chinese));
    }
};

QTEST_APPLESS_MAIN(TestUiLanguage)
#include "tst_ui_language.moc"
