// The interface font compiled into the program. Its coverage is told apart from the system's
// fonts only where there are none: ctest runs this test a second time with FONTCONFIG_FILE naming
// a configuration without font folders.
#include "app/AppFont.h"
#include "font/InterfaceFont.h"
#include "protocol/CommandFrame.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "ShownWindow.h"

using namespace Qt::StringLiterals;

namespace {

struct ShownText {
    QString where;
    QString text;
    QFont font;
};

// What a control shows in its own words: its text, caption, title or items.
QStringList textsOf(const QWidget* control)
{
    if (const auto* label = qobject_cast<const QLabel*>(control))
        return {label->text()};
    if (const auto* button = qobject_cast<const QAbstractButton*>(control))
        return {button->text()};
    if (const auto* edit = qobject_cast<const QLineEdit*>(control))
        return {edit->text(), edit->placeholderText()};
    if (const auto* group = qobject_cast<const QGroupBox*>(control))
        return {group->title()};
    if (const auto* combo = qobject_cast<const QComboBox*>(control)) {
        QStringList items;
        for (int i = 0; i < combo->count(); ++i)
            items.append(combo->itemText(i));
        return items;
    }
    return {};
}

QList<ShownText> shownTexts(const QWidget& window)
{
    QList<ShownText> shown{{u"title"_s, window.windowTitle(), window.font()}};
    for (const QWidget* control : window.findChildren<QWidget*>()) {
        const QString where = control->objectName().isEmpty()
                                  ? QString::fromLatin1(control->metaObject()->className())
                                  : control->objectName();
        for (const QString& text : textsOf(control))
            shown.append({where, text, control->font()});
    }
    return shown;
}

// The characters of `text` that no font `font` falls back on can draw; controls need none.
QString undrawable(const QString& text, const QFont& font)
{
    const QFontMetricsF metrics(font);
    QString missing;
    for (const char32_t character : text.toUcs4()) {
        if (QChar::category(character) != QChar::Other_Control && !metrics.inFontUcs4(character))
            missing += QString::fromUcs4(&character, 1);
    }
    return missing;
}

} // namespace

class TestInterfaceFont : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QApplication::setApplicationName(u"Quilmar"_s);
        // Before any window asks for the design font, only the system's fonts can draw.
        const QFontMetricsF system(QApplication::font());
        m_systemHasFonts = system.inFontUcs4(U'A') || system.inFontUcs4(U'模');
    }

    void theDesignFontIsTheInterfaceFont_data()
    {
        QTest::addColumn<int>("pixelSize");
        QTest::addColumn<bool>("bold");
        QTest::newRow("13 px, the explainer") << 13 << false;
        QTest::newRow("14 px, the traffic") << 14 << false;
        QTest::newRow("16 px, the main window") << 16 << false;
        QTest::newRow("16 px bold, the chooser") << 16 << true;
        QTest::newRow("29 px bold, the question mark") << 29 << true;
    }

    // Chosen before any installed copy of the face it is cut from, and with that face's widths:
    // half-width Latin letters beside full-width Chinese ones, which the design boxes assume.
    void theDesignFontIsTheInterfaceFont()
    {
        QFETCH(int, pixelSize);
        QFETCH(bool, bold);
        QFont font = songti(pixelSize);
        font.setBold(bold);
        QVERIFY(!interfaceFontFamily().isEmpty());
        const QFontInfo resolved(font);
        QCOMPARE(resolved.family(), interfaceFontFamily());
#ifdef Q_OS_WIN
        // Windows' font database names no styles; the weight is the face's.
        QCOMPARE(resolved.weight(), bold ? QFont::Bold : QFont::Normal);
#else
        QCOMPARE(resolved.styleName(), bold ? u"Bold"_s : u"Regular"_s); // a face, not smeared
#endif
        const QFontMetricsF metrics(font);
        // Advances are whole pixels when hinted: at odd sizes a Latin letter is half a pixel off.
        const qreal latin = metrics.horizontalAdvance(u"M"_s);
        QVERIFY(qAbs(metrics.horizontalAdvance(u"模"_s) - 2 * latin) <= 1);
        QCOMPARE(metrics.horizontalAdvance(u"ID:"_s), 3 * metrics.horizontalAdvance(u"i"_s));
    }

    void everyShownTextIsInTheInterfaceFont_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("moduleType");
        QTest::addColumn<QString>("frame");
        for (const QString& type : {u"ARV_B"_s, u"ARV_A"_s, u"NV_80A"_s}) {
            const QByteArray name = type.toLatin1();
            QTest::addRow("main window, %s", name.constData())
                << u"main window"_s << type << QString();
            QTest::addRow("help, %s", name.constData()) << u"help"_s << type << QString();
            for (const QStringView frame : {kQueryFrame, kVersionFrame, kFactoryResetFrame})
                QTest::addRow("explainer, %s, %s", name.constData(),
                              frame.left(5).toLatin1().constData())
                    << u"explainer"_s << type << frame.toString();
            QTest::addRow("explainer, %s, a version reply", name.constData())
                << u"explainer"_s << type << u"01 00 05 "_s;
        }
        QTest::newRow("chooser") << u"chooser"_s << u"ARV_B"_s << QString();
    }

    // Without system fonts every character a window shows is drawn, so it is drawn from the
    // interface font.
    void everyShownTextIsInTheInterfaceFont()
    {
        if (m_systemHasFonts)
            QSKIP("the system's fonts would draw what the interface font lacks");
        QFETCH(QString, window);
        QFETCH(QString, moduleType);
        QFETCH(QString, frame);
        Fixture f;
        f.options.startModeType = ModuleType(moduleType);
        const QList<ShownText> shown = shownTexts(shownWindow(f, window, frame));
        QVERIFY(shown.size() > 1);
        for (const ShownText& text : shown) {
            const QString missing = undrawable(text.text, text.font);
            QVERIFY2(missing.isEmpty(),
                     qPrintable(text.where + u": "_s + text.text + u" lacks "_s + missing));
        }
    }

private:
    bool m_systemHasFonts = false;
};

QTEST_MAIN(TestInterfaceFont)
#include "tst_interface_font.moc"
