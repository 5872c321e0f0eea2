#include "app/help/Help.h"

#include "app/LeftClick.h"
#include "app/Pictures.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

namespace {

// The room the design gives the frame and title bar around the first picture.
constexpr QSize kFrameAllowance(10, 25);

} // namespace

TF_Help::TF_Help(ModeTypeSource modeType, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint)
    , m_modeType(std::move(modeType))
{
    setObjectName(QStringLiteral("TF_Help"));
    setWindowTitle(tr("模块设置接线提示"));
    setModal(true);
    const char* files[] = {":/help_wiring.svg", ":/help_nv80a.svg", ":/help_arvb.svg",
                           ":/help_arva.svg"};
    for (int i = 0; i < 4; ++i) {
        auto* page = new QLabel(this);
        page->setObjectName(u"img" + QString::number(i + 1));
        page->setPixmap(svgPicture(QString::fromLatin1(files[i]), {}, Qt::white));
        page->setCursor(Qt::PointingHandCursor);
        page->installEventFilter(this);
        m_pages.append(page);
    }
    FormCreate();
}

void TF_Help::FormCreate()
{
    QLabel* first = m_pages.first();
    first->move(0, 0);
    first->adjustSize();
    setFixedSize(first->size() + kFrameAllowance);
    for (QLabel* page : m_pages) {
        page->move(0, 0);
        page->adjustSize();
        page->setVisible(page == first);
    }
}

// The outer size is the design's; what the window system's frame takes comes off the client area.
void TF_Help::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    const QSize frame = frameGeometry().size() - size();
    setFixedSize(
        (m_pages.first()->size() + kFrameAllowance - frame).expandedTo(m_pages.first()->size()));
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - frameGeometry().center() + pos());
}

QString TF_Help::visiblePage() const
{
    for (const QLabel* page : m_pages)
        if (!page->isHidden())
            return page->objectName();
    return QString();
}

bool TF_Help::eventFilter(QObject* watched, QEvent* event)
{
    if (isLeftButton(event, QEvent::MouseButtonRelease)) {
        if (watched == m_pages.first())
            img1Click();
        else if (auto* page = qobject_cast<QLabel*>(watched); m_pages.contains(page))
            backToFirstPage(page);
    }
    return QDialog::eventFilter(watched, event);
}

void TF_Help::img1Click()
{
    const std::optional<ModuleType::Model> model = m_modeType().model();
    if (!model)
        return; // any other identifier keeps the general page
    int page = 3;
    if (*model == ModuleType::Model::NV80A)
        page = 1;
    else if (*model == ModuleType::Model::ARVB)
        page = 2;
    m_pages.at(page)->show();
    m_pages.first()->hide();
}

void TF_Help::backToFirstPage(QLabel* page)
{
    m_pages.first()->show();
    page->hide();
}
