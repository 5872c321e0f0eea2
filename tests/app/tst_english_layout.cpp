// The windows of fixed layout keep it in English: every label, button, check box, group title and
// list item needs no more width than its place gives it, in the window's own font, so no text is
// cut. The same holds for the Chinese texts the places were drawn for.
#include "common/UiLanguage.h"
#include "protocol/CommandFrame.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QTranslator>

#include "ShownWindow.h"

using namespace Qt::StringLiterals;

namespace {

int widestLine(const QFontMetrics& metrics, const QString& text)
{
    int widest = 0;
    for (const QString& line : text.split(u'\n'))
        widest = qMax(widest, metrics.horizontalAdvance(QString(line).remove(u'&')));
    return widest;
}

// The width a control gives its text: the style's contents rectangle of a button, check box or
// radio button; a group's title a little less than its width; a label its contents.
int textPlace(const QWidget& control)
{
    const QStyle& style = *control.style();
    QStyleOptionButton option;
    option.initFrom(&control);
    if (const auto* check = qobject_cast<const QCheckBox*>(&control)) {
        option.text = check->text();
        return style.subElementRect(QStyle::SE_CheckBoxContents, &option, &control).width();
    }
    if (const auto* radio = qobject_cast<const QRadioButton*>(&control)) {
        option.text = radio->text();
        return style.subElementRect(QStyle::SE_RadioButtonContents, &option, &control).width();
    }
    if (qobject_cast<const QPushButton*>(&control))
        return style.subElementRect(QStyle::SE_PushButtonContents, &option, &control).width();
    if (qobject_cast<const QGroupBox*>(&control))
        return control.width() - 16;
    if (const auto* combo = qobject_cast<const QComboBox*>(&control)) {
        QStyleOptionComboBox box;
        box.initFrom(combo);
        box.editable = combo->isEditable();
        return style.subControlRect(QStyle::CC_ComboBox, &box, QStyle::SC_ComboBoxEditField, combo)
            .width();
    }
    return control.contentsRect().width();
}

std::optional<QString> shownText(const QWidget& control)
{
    if (const auto* combo = qobject_cast<const QComboBox*>(&control)) {
        QStringList items; // the widest decides
        for (int i = 0; i < combo->count(); ++i)
            items.append(combo->itemText(i));
        return items.isEmpty() ? std::nullopt : std::optional(items.join(u'\n'));
    }
    if (const auto* label = qobject_cast<const QLabel*>(&control)) {
        if (label->wordWrap() || label->text().isEmpty() || label->textFormat() == Qt::RichText)
            return std::nullopt;
        return label->text();
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(&control))
        return button->text().isEmpty() ? std::nullopt : std::optional(button->text());
    if (const auto* group = qobject_cast<const QGroupBox*>(&control))
        return group->title().isEmpty() ? std::nullopt : std::optional(group->title());
    return std::nullopt;
}

struct Need {
    QString text;
    int needs = 0; // px its text needs
    int has = 0;   // px its place gives
};

// The texts of a window's controls and what they need, by control.
QHash<QString, Need> needsOf(const QWidget& window)
{
    QHash<QString, Need> needs;
    int unnamed = 0;
    for (const QWidget* control : window.findChildren<QWidget*>()) {
        const std::optional<QString> text = shownText(*control);
        if (!text || !control->isVisibleTo(&window))
            continue;
        const QString key = control->objectName().isEmpty()
                                ? QString::number(++unnamed) + u' ' +
                                      QLatin1StringView(control->metaObject()->className())
                                : control->objectName();
        needs.insert(
            key, {*text, widestLine(QFontMetrics(control->font()), *text), textPlace(*control)});
    }
    return needs;
}

void useLanguage(UiLanguage language)
{
    for (QTranslator* translator : qApp->findChildren<QTranslator*>()) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
    installUiLanguage(*qApp, language);
}

} // namespace

class TestEnglishLayout : public QObject {
    Q_OBJECT

private slots:
    void noTextIsCut_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("moduleType");
        for (const QString& type : {u"ARV_B"_s, u"ARV_A"_s, u"NV_80A"_s})
            QTest::addRow("main window, %s", qPrintable(type)) << u"main window"_s << type;
        for (const QString& window : {u"help"_s, u"explainer"_s, u"chooser"_s})
            QTest::addRow("%s", qPrintable(window)) << window << u"ARV_B"_s;
    }

    // An English text needs no more than its place, or than the Chinese text the place was drawn
    // for (a CJK glyph's blank side may stand over the place's edge without anything cut).
    void noTextIsCut()
    {
        QFETCH(QString, window);
        QFETCH(QString, moduleType);
        const auto needsIn = [&](UiLanguage language) {
            useLanguage(language);
            Fixture f;
            f.options.startModeType = ModuleType(moduleType);
            return needsOf(shownWindow(f, window, kQueryFrame));
        };
        const QHash<QString, Need> chinese = needsIn(UiLanguage::Chinese);
        const QHash<QString, Need> english = needsIn(UiLanguage::English);
        useLanguage(UiLanguage::Chinese);
        QCOMPARE(english.size(), chinese.size());
        QStringList cut;
        for (auto it = english.cbegin(); it != english.cend(); ++it) {
            const Need& need = it.value();
            if (need.needs > qMax(need.has, chinese.value(it.key()).needs))
                cut.append(u"%1: %2 (needs %3 px, has %4)"_s.arg(
                    it.key(), need.text, QString::number(need.needs), QString::number(need.has)));
        }
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u'\n')));
    }
};

QTEST_MAIN(TestEnglishLayout)
#include "tst_english_layout.moc"
