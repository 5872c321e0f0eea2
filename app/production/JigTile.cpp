#include "app/production/JigTile.h"

#include "app/AppFont.h"
#include "common/PrintableText.h"
#include "workflows/Jig.h"

#include <QCoreApplication>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr int kStatePixels = 30;
constexpr int kRowPixels = 20;
constexpr int kCountPixels = 16;

QString rowText(const Jig& jig)
{
    if (jig.state() == JigState::Lost)
        return printable(jig.lostReason());
    const std::optional<PlanRow>& row = jig.rowInHand();
    if (!row)
        return QStringLiteral("—");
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

QString countsText(int passed, int failed)
{
    return QCoreApplication::translate("JigTile", "通过 %1   失败 %2")
        .arg(QString::number(passed), QString::number(failed));
}

void setResultLook(QLabel& label, ResultLook look)
{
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
    case ResultLook::None:
        break;
    }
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
{
    setObjectName(u"tile:" + port);
    setAccessibleName(port);
    QFont title = songti(kRowPixels);
    title.setBold(true);
    setFont(title);
    for (QLabel* label : {lbState, lbRow, lbResult, lbReason, lbCounts})
        label->setWordWrap(true);
    lbResult->setMargin(6);
    auto* layout = new QVBoxLayout(this);
    for (QLabel* label : {lbState, lbRow, lbResult, lbReason, lbCounts})
        layout->addWidget(label);
    layout->addStretch();
    setMinimumWidth(260);
    lbState->setText(tr("未开始"));
    lbRow->setText(QStringLiteral("—"));
    lbCounts->setText(countsText(0, 0));
    lbResult->hide(); // until there is a result: a screen reader meets no empty text
    lbReason->hide();
}

bool JigTile::showJig(const Jig& jig)
{
    lbState->setText(jigStateName(jig.state()));
    setResultLook(*lbState, jig.state() == JigState::Lost ? ResultLook::Failed : ResultLook::None);
    lbRow->setText(rowText(jig));
    showResult(jig);
    lbCounts->setText(countsText(jig.passed(), jig.failed()));
    QString description;
    for (const QString& part :
         {lbState->text(), lbRow->text(), lbResult->text(), lbReason->text()}) {
        if (part.isEmpty())
            continue;
        //: Joins the parts of a jig's description that a screen reader reads.
        description = description.isEmpty() ? part : tr("%1；%2").arg(description, part);
    }
    setAccessibleDescription(description);
    const bool newFailure = jig.failed() > m_failedSeen;
    m_failedSeen = jig.failed();
    return newFailure;
}

void JigTile::showResult(const Jig& jig)
{
    const std::optional<ModuleRecord>& last = jig.lastRecord();
    const bool failed = last && !last->ok();
    lbResult->setText(!last      ? QString()
                      : last->ok() ? tr("通过 %1").arg(last->id)
                                 : tr("失败 %1").arg(last->id));
    setResultLook(*lbResult,
                  !last ? ResultLook::None : (last->ok() ? ResultLook::Passed : ResultLook::Failed));
    lbResult->setVisible(last.has_value());
    lbReason->setText(failed ? printable(last->shownDetail) : QString());
    lbReason->setVisible(failed);
    QPalette palette = lbReason->palette();
    palette.setColor(QPalette::WindowText, lbResult->palette().color(QPalette::WindowText));
    lbReason->setPalette(palette);
}
