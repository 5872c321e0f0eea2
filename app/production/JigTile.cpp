#include "app/production/JigTile.h"

#include "app/AppFont.h"
#include "common/PrintableText.h"
#include "workflows/Jig.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr int kStatePixels = 30;
constexpr int kRowPixels = 20;
constexpr int kCountPixels = 16;

QLabel* tileLabel(const QString& name, int pixels, bool bold, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    QFont font = songti(pixels);
    font.setBold(bold);
    label->setFont(font);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    return label;
}

QString rowText(const Jig& jig)
{
    if (jig.state() == JigState::Lost)
        return printable(jig.lostReason());
    const std::optional<PlanRow>& row = jig.rowInHand();
    if (!row)
        return QStringLiteral("—");
    return u"计划第" + QString::number(row->line) + u"行  ID " + row->values.nodeId;
}

} // namespace

void setResultLook(QLabel& label, ResultLook look)
{
    QPalette palette = label.parentWidget() ? label.parentWidget()->palette() : label.palette();
    const auto paint = [&palette](QColor text, QColor background) {
        palette.setColor(QPalette::WindowText, text);
        palette.setColor(QPalette::Window, background);
    };
    switch (look) {
    case ResultLook::Passed:
        paint(QColor(0x1b, 0x5e, 0x20), QColor(0xc8, 0xe6, 0xc9));
        break;
    case ResultLook::Failed:
        paint(QColor(0xb7, 0x1c, 0x1c), QColor(0xff, 0xcd, 0xd2));
        break;
    case ResultLook::Warning:
        paint(QColor(0x7a, 0x4a, 0x00), QColor(0xff, 0xe0, 0xb2));
        break;
    case ResultLook::None:
        break;
    }
    label.setAutoFillBackground(look != ResultLook::None);
    label.setPalette(palette);
}

JigTile::JigTile(const QString& port, QWidget* parent)
    : QGroupBox(port, parent)
    , lbState(tileLabel(QStringLiteral("lbState"), kStatePixels, true, this))
    , lbRow(tileLabel(QStringLiteral("lbRow"), kRowPixels, false, this))
    , lbResult(tileLabel(QStringLiteral("lbResult"), kRowPixels, true, this))
    , lbCounts(tileLabel(QStringLiteral("lbCounts"), kCountPixels, false, this))
{
    setObjectName(u"tile:" + port);
    setAccessibleName(port);
    QFont title = songti(kRowPixels);
    title.setBold(true);
    setFont(title);
    lbResult->setMargin(6);
    auto* layout = new QVBoxLayout(this);
    for (QLabel* label : {lbState, lbRow, lbResult, lbCounts})
        layout->addWidget(label);
    layout->addStretch();
    setMinimumWidth(260);
    lbState->setText(QStringLiteral("未开始"));
}

bool JigTile::showJig(const Jig& jig)
{
    lbState->setText(jigStateName(jig.state()));
    setResultLook(*lbState, jig.state() == JigState::Lost ? ResultLook::Failed : ResultLook::None);
    lbRow->setText(rowText(jig));
    showResult(jig);
    lbCounts->setText(u"通过 " + QString::number(jig.passed()) + u"   失败 " +
                      QString::number(jig.failed()));
    setAccessibleDescription(
        QStringList{lbState->text(), lbRow->text(), lbResult->text()}.join(u'；'));
    const bool newFailure = jig.failed() > m_failedSeen;
    m_failedSeen = jig.failed();
    return newFailure;
}

void JigTile::showResult(const Jig& jig)
{
    const std::optional<ModuleRecord>& last = jig.lastRecord();
    if (!last) {
        lbResult->setText(QString());
        setResultLook(*lbResult, ResultLook::None);
        return;
    }
    if (last->ok) {
        lbResult->setText(u"通过 " + last->id);
        setResultLook(*lbResult, ResultLook::Passed);
    } else {
        lbResult->setText(u"失败 " + last->id + u"：" + printable(last->detail));
        setResultLook(*lbResult, ResultLook::Failed);
    }
}
