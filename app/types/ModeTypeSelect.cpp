/*
 * Asks for a module model with two pictures in a frameless modal dialog. The constructor puts
 * everything at fixed positions and makes the dialog the event filter of both pictures; a left
 * press on one stores its model and accepts the dialog. Each time it is shown, the window is cut
 * to the white panel and centred on the primary screen. The picture lookup also serves callers
 * outside the dialog, and covers a third model that the dialog does not offer.
 */
#include "app/types/ModeTypeSelect.h"

#include "app/AppFont.h"
#include "app/LeftClick.h"
#include "app/Pictures.h"
#include "app/Placement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>

namespace {

const QColor kLightGrey(0xE0, 0xE0, 0xE0);

QString pictureFile(ModuleType::Model model)
{
    switch (model) {
    case ModuleType::Model::NV80A:
        return QStringLiteral(":/module_nv80a.svg");
    case ModuleType::Model::ARVA:
        return QStringLiteral(":/module_arva.svg");
    // Leaves the switch for the return below, so the function has a result on every path.
    case ModuleType::Model::ARVB:
        break;
    }
    return QStringLiteral(":/module_arvb.svg");
}

QLabel* typeCaption(QWidget* parent, const char* name, const QString& text, QPoint at)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1StringView(name));
    QFont font = songti(16);
    font.setBold(true);
    label->setFont(font);
    setTextColour(label, Qt::red);
    label->setCursor(Qt::PointingHandCursor);
    label->move(at);
    label->adjustSize();
    return label;
}

QLabel* choice(QWidget* parent, const char* name, ModuleType::Model model, const QString& hint,
               QPoint at)
{
    auto* picture = new QLabel(parent);
    picture->setObjectName(QLatin1StringView(name));
    picture->setGeometry(QRect(at, QSize(81, 124)));
    picture->setPixmap(modulePicture(model, picture->size()));
    picture->setCursor(Qt::PointingHandCursor);
    picture->setToolTip(hint);
    return picture;
}

} // namespace

QPixmap modulePicture(ModuleType::Model model, QSize size)
{
    return svgPicture(pictureFile(model), size);
}

TF_ModeTypeSelect::TF_ModeTypeSelect(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("TF_ModeTypeSelect"));
    setWindowTitle(tr("模块类型选择"));
    setModal(true);

    // Created first, so the panel, captions and pictures made after it are stacked above it.
    auto* img3 = new QLabel(this);
    img3->setObjectName(QStringLiteral("img3"));
    img3->setGeometry(0, 0, 457, 305);
    img3->setAutoFillBackground(true);
    QPalette grey = img3->palette();
    grey.setColor(QPalette::Window, kLightGrey);
    img3->setPalette(grey);
    img3->setToolTip(tr("先选择模块类型"));
    img3->setEnabled(false);

    shp1 = new QWidget(this);
    shp1->setObjectName(QStringLiteral("shp1"));
    shp1->setGeometry(0, 0, 425, 185);
    shp1->setStyleSheet(QStringLiteral("#shp1 { background: white; border: 1px solid black; }"));
    shp1->setAttribute(Qt::WA_StyledBackground);

    typeCaption(this, "SM_2", QStringLiteral("NV_80A"), {80, 16});
    typeCaption(this, "SM_1", QStringLiteral("ARV_A"), {304, 16});
    const QString hint = tr("点击选择（%1）模块");
    img2 = choice(this, "img2", ModuleType::Model::NV80A, hint.arg(QStringLiteral("NV_80A")),
                  {72, 38});
    img1 =
        choice(this, "img1", ModuleType::Model::ARVA, hint.arg(QStringLiteral("ARV_A")), {288, 38});
    img2->installEventFilter(this);
    img1->installEventFilter(this);
    resize(457, 305);
}

void TF_ModeTypeSelect::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TF_ModeTypeSelect::FormShow()
{
    shp1->move(0, 0);
    // Shrinks the window from 457 by 305 to the panel's 425 by 185. This precedes the move, which
    // uses the new size: rect().center() is then (212, 92), the offset from the screen's centre to
    // the top left corner.
    setFixedSize(shp1->size());
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

// The chooser has no keys: Escape does not close it.
void TF_ModeTypeSelect::keyPressEvent(QKeyEvent* event)
{
    // QDialog's own handler is deliberately not called, as it would reject the dialog on Escape.
    event->ignore();
}

bool TF_ModeTypeSelect::eventFilter(QObject* watched, QEvent* event)
{
    // Qt reports the second press of a double click as MouseButtonDblClick instead of a press, so
    // both count.
    const bool press = isLeftButton(event, QEvent::MouseButtonPress) ||
                       isLeftButton(event, QEvent::MouseButtonDblClick);
    if (press && watched == img2)
        choose(ModuleType::Model::NV80A);
    else if (press && watched == img1)
        choose(ModuleType::Model::ARVA);
    return QDialog::eventFilter(watched, event);
}

void TF_ModeTypeSelect::choose(ModuleType::Model model)
{
    // Stored before accept, which ends the dialog, so the choice is in place for whoever reacts to
    // that.
    m_chosen = ModuleType(model);
    accept();
}
