/*
 * Paints the state of one Jig into a column of labels. The owner calls showJig after a change; it
 * reads the jig afresh, fills the labels through rowText, showResult and showWarning, then joins
 * their texts into the description for screen readers. It carries the failure count from one call
 * to the next, which lets the return value tell a new failure from an old one. readableLabel and
 * countsText also serve BatchSummary.
 */
#include "app/production/JigTile.h"

#include "app/AppFont.h"
#include "common/PrintableText.h"
#include "production/Jig.h"

#include <QCoreApplication>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr int kStatePixels = 30;
constexpr int kRowPixels = 20;
constexpr int kCountPixels = 16;

// A lost jig shows why it was lost in place of its row, even if a row is still in hand, so that
// test comes first.
QString rowText(const Jig& jig)
{
    if (jig.state() == JigState::Lost)
        return printable(jig.lostReason());
    const std::optional<PlanRow>& row = jig.rowInHand();
    if (!row)
        return QStringLiteral("—");
    // A module another batch left in doubt stands for no line of this plan.
    if (row->line <= 0)
        return QStringLiteral("ID ") + row->values.nodeId;
    return QCoreApplication::translate("JigTile", "计划第%1行  ID %2")
        .arg(QString::number(row->line), row->values.nodeId);
}

} // namespace

QLabel* readableLabel(const QString& name, int pixels, bool bold, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    QFont font = songti(pixels);
    font.setBold(bold);
    label->setFont(font);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

QString countsText(int passed, int failed, int inDoubt)
{
    const QString counts = QCoreApplication::translate("JigTile", "通过 %1   失败 %2")
                               .arg(QString::number(passed), QString::number(failed));
    // The third part appears only when something is in doubt: 5, 1 and 0 read "通过 5   失败 1".
    if (inDoubt == 0)
        return counts;
    return QCoreApplication::translate("JigTile", "%1   不明 %2")
        .arg(counts, QString::number(inDoubt));
}

void setResultLook(QLabel& label, ResultLook look)
{
    // Starting from the parent's palette, not the label's own, drops the colours of an earlier
    // result: a label that was red and now gets None returns to the parent's text colour.
    QPalette palette = label.parentWidget() ? label.parentWidget()->palette() : label.palette();
    const auto paint = [&palette](QColor text, QColor background) {
        palette.setColor(QPalette::WindowText, text);
        palette.setColor(QPalette::Window, background);
    };
    switch (look) {
    case ResultLook::Passed:
        paint(QColor(0x1b5e20), QColor(0xc8e6c9));
        break;
    case ResultLook::Failed:
        paint(QColor(0xb71c1c), QColor(0xffcdd2));
        break;
    case ResultLook::InDoubt:
        paint(QColor(0x6d4c00), QColor(0xffe082));
        break;
    case ResultLook::None:
        break;
    }
    // None leaves the background unpainted, so the parent shows through.
    label.setAutoFillBackground(look != ResultLook::None);
    label.setPalette(palette);
}

JigTile::JigTile(const QString& port, QWidget* parent)
    : QGroupBox(port, parent)
    , lbState(readableLabel(QStringLiteral("lbState"), kStatePixels, true, this))
    , lbRow(readableLabel(QStringLiteral("lbRow"), kRowPixels, false, this))
    , lbResult(readableLabel(QStringLiteral("lbResult"), kRowPixels, true, this))
    , lbReason(readableLabel(QStringLiteral("lbReason"), kCountPixels, false, this))
    , lbCounts(readableLabel(QStringLiteral("lbCounts"), kCountPixels, false, this))
    , lbWarning(readableLabel(QStringLiteral("lbWarning"), kCountPixels, true, this))
{
    setObjectName(u"tile:" + port);
    setAccessibleName(port);
    QFont title = songti(kRowPixels);
    title.setBold(true);
    setFont(title);
    for (QLabel* label : {lbState, lbRow, lbResult, lbReason, lbCounts, lbWarning})
        label->setWordWrap(true);
    lbResult->setMargin(6);
    lbWarning->setMargin(4);
    // Set once here, as showWarning changes just the text and visibility.
    setResultLook(*lbWarning, ResultLook::Failed);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(4);
    for (QLabel* label : {lbState, lbRow, lbResult, lbReason, lbCounts, lbWarning})
        layout->addWidget(label);
    layout->addStretch();
    setMinimumWidth(260);
    lbState->setText(tr("未开始"));
    lbRow->setText(QStringLiteral("—"));
    lbCounts->setText(countsText(0, 0, 0));
    lbResult->hide(); // until there is a result: a screen reader meets no empty text
    lbReason->hide();
    lbWarning->hide();
}

// The labels must be filled before the description is built from them. The mark moves with every
// call: with 1 seen, 1 failed and 1 in doubt make 2 and return true, and the next call with the
// same counts returns false. A caller that drops the result loses the notice of that failure.
bool JigTile::showJig(const Jig& jig)
{
    lbState->setText(jigStateName(jig.state()));
    setResultLook(*lbState, jig.state() == JigState::Lost ? ResultLook::Failed : ResultLook::None);
    lbRow->setText(rowText(jig));
    showResult(jig);
    showWarning(jig);
    lbCounts->setText(countsText(jig.passed(), jig.failed(), jig.inDoubt()));
    QString description;
    for (const QString& part :
         {lbState->text(), lbRow->text(), lbResult->text(), lbReason->text(), lbWarning->text()}) {
        // A label with no result, reason or warning to show holds empty text and is left out.
        if (part.isEmpty())
            continue;
        //: Joins the parts of a jig's description that a screen reader reads.
        description = description.isEmpty() ? part : tr("%1；%2").arg(description, part);
    }
    setAccessibleDescription(description);
    const int failures = jig.failed() + jig.inDoubt();
    const bool newFailure = failures > m_failedSeen;
    m_failedSeen = failures;
    return newFailure;
}

namespace {

// An empty reason hides its label; the default value stands for a jig with no result yet.
struct ResultWords {
    QString headline;
    QString reason;
    ResultLook look = ResultLook::None;
};

// What the operator reads of a module's result: what became of it, why, and what to do next.
ResultWords wordsOf(const ReportRow& record)
{
    const QString detail = printable(record.shownDetail);
    switch (record.result) {
    case ModuleResult::Ok:
        return {JigTile::tr("通过 %1").arg(record.id), {}, ResultLook::Passed};
    case ModuleResult::InDoubt:
        return {JigTile::tr("状态不明 %1").arg(record.id),
                JigTile::tr("%1。设置帧已发出而没有核对：把这个模块放回任一工位重新核对；"
                            "找不到它时，这个ID要用 quilmar-cli records settle 处理。")
                    .arg(detail),
                ResultLook::InDoubt};
    case ModuleResult::Taken:
        return {JigTile::tr("未设置 %1").arg(record.id),
                JigTile::tr("%1。模块没有改动，取下一行。").arg(detail), ResultLook::InDoubt};
    // Any result not named above reads as a failure, with the record's detail as the reason.
    default:
        break;
    }
    return {JigTile::tr("失败 %1").arg(record.id), detail, ResultLook::Failed};
}

} // namespace

void JigTile::showResult(const Jig& jig)
{
    const std::optional<ReportRow>& last = jig.lastRecord();
    const ResultWords words = last ? wordsOf(*last) : ResultWords();
    lbResult->setText(words.headline);
    setResultLook(*lbResult, words.look);
    lbResult->setVisible(last.has_value());
    lbReason->setText(words.reason);
    lbReason->setVisible(!words.reason.isEmpty());
    // The reason takes the text colour that setResultLook has just given the result, so this must
    // follow it; no background is painted behind the reason.
    QPalette palette = lbReason->palette();
    palette.setColor(QPalette::WindowText, lbResult->palette().color(QPalette::WindowText));
    lbReason->setPalette(palette);
}

void JigTile::showWarning(const Jig& jig)
{
    // Two in a row show nothing, the third raises the warning. Clearing the text below the limit
    // also keeps it out of the screen reader's description.
    const bool flagged = jig.failedInARow() >= kFailuresFlaggingAJig;
    lbWarning->setText(
        flagged
            ? tr("连续 %1 个模块没有通过：检查这个工位的接线、探针和转接器").arg(jig.failedInARow())
            : QString());
    lbWarning->setVisible(flagged);
}
