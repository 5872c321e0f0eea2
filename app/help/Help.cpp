/*
 * Shows one of four wiring pictures in a small fixed dialog. The constructor draws the pictures
 * into labels, and FormCreate stacks them all at the same spot with just the first visible. Clicks
 * reach the dialog through an event filter: one on the first page asks for the module type at that
 * moment and opens the matching picture, one on another page leads back. Which label is hidden is
 * the whole state, so the page survives closing and reopening.
 */
#include "app/help/Help.h"

#include "app/LeftClick.h"
#include "app/Pictures.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

namespace {

// The room the design gives the frame and title bar around the first picture.
constexpr QSize kFrameAllowance(10, 25);

// The captions of the wiring pictures, in the operator's language when drawn.
constexpr const char* kPictureCaptions[] = {
    QT_TRANSLATE_NOOP("HelpPictures", "设置模式接线"),
    QT_TRANSLATE_NOOP("HelpPictures", "NV_80A 模块设置模式接线"),
    QT_TRANSLATE_NOOP("HelpPictures", "ARV_A 模块设置模式接线"),
    QT_TRANSLATE_NOOP("HelpPictures", "ARV_B 模块设置模式接线"),
    QT_TRANSLATE_NOOP("HelpPictures", "3.3V 电源"),
    QT_TRANSLATE_NOOP("HelpPictures", "电源 VCC"),
    QT_TRANSLATE_NOOP("HelpPictures", "LED 常亮：模块处于设置模式"),
    QT_TRANSLATE_NOOP("HelpPictures", "LED 闪烁：模块正在传输数据"),
    QT_TRANSLATE_NOOP("HelpPictures", "SET 悬空为高电平，"),
    QT_TRANSLATE_NOOP("HelpPictures", "低电平有效"),
    QT_TRANSLATE_NOOP("HelpPictures", "SET、CS 接地后上电，模块进入设置模式"),
    QT_TRANSLATE_NOOP("HelpPictures", "USB-TTL 的 Rx"),
    QT_TRANSLATE_NOOP("HelpPictures", "USB-TTL 的 Tx"),
    QT_TRANSLATE_NOOP("HelpPictures", "单片机 40 脚"),
    QT_TRANSLATE_NOOP("HelpPictures", "无线模块"),
    QT_TRANSLATE_NOOP("HelpPictures", "模块 RXD 接单片机 TXD，模块 TXD 接单片机 RXD"),
    QT_TRANSLATE_NOOP("HelpPictures", "红色连线为模块进入设置模式必须连接的线"),
    QT_TRANSLATE_NOOP("HelpPictures", "正面"),
    QT_TRANSLATE_NOOP("HelpPictures", "背面"),
};

// A wiring picture with its captions in the operator's language.
QPixmap wiringPicture(const QString& file)
{
    // A picture that cannot be opened goes on as empty data; no error is raised here.
    QFile picture(file);
    QByteArray svg = picture.open(QIODevice::ReadOnly) ? picture.readAll() : QByteArray();
    for (const char* caption : kPictureCaptions) {
        const QString shown = QCoreApplication::translate("HelpPictures", caption);
        // The enclosing > and < make a caption match only as the whole text of an element. Without
        // them "设置模式接线" would also be replaced inside "NV_80A 模块设置模式接线".
        const QByteArray source = '>' + QByteArray(caption) + '<';
        // Escaped because it goes into XML: a translation with "&" must become "&amp;" or the
        // picture no longer parses.
        const QByteArray words = '>' + shown.toHtmlEscaped().toUtf8() + '<';
        svg.replace(source, words);
    }
    return svgPictureOf(svg, {}, Qt::white);
}

} // namespace

// Captions are translated here, once, so a translator installed later does not change pictures
// already drawn.
TF_Help::TF_Help(ModeTypeSource modeType, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint)
    , m_modeType(std::move(modeType))
{
    setObjectName(QStringLiteral("TF_Help"));
    setWindowTitle(tr("模块设置接线提示"));
    setModal(true);
    // The order fixes the page numbers img1Click uses: 1 for NV80A, 2 for ARVB, 3 for ARVA.
    const char* files[] = {":/help_wiring.svg", ":/help_nv80a.svg", ":/help_arvb.svg",
                           ":/help_arva.svg"};
    for (int i = 0; i < 4; ++i) {
        auto* page = new QLabel(this);
        page->setObjectName(u"img" + QString::number(i + 1));
        page->setPixmap(wiringPicture(QString::fromLatin1(files[i])));
        page->setCursor(Qt::PointingHandCursor);
        page->installEventFilter(this);
        m_pages.append(page);
    }
    FormCreate();
}

// Needs m_pages filled. The first picture alone sets the size: 600 x 400 gives 610 x 425.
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
    // Measured after the base class has handled the show. With a 600 x 400 picture and a frame
    // taking 2 x 30, the client area becomes 608 x 395, which expandedTo raises to 608 x 400 so
    // that the picture is not cut. Starting from the picture, not the current size, keeps repeated
    // showings from shrinking the dialog.
    const QSize frame = frameGeometry().size() - size();
    setFixedSize(
        (m_pages.first()->size() + kFrameAllowance - frame).expandedTo(m_pages.first()->size()));
    // The distance between the two centres is added to pos(), as move() places the frame's corner,
    // not its centre.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - frameGeometry().center() + pos());
}

// Asks isHidden(), the page's own flag, since isVisible() would be false for every page while the
// dialog is closed. Empty if all are hidden.
QString TF_Help::visiblePage() const
{
    for (const QLabel* page : m_pages)
        if (!page->isHidden())
            return page->objectName();
    return QString();
}

// Acts on the release of the left button and still hands the event on to the base class. A watched
// object that is no label casts to null, which m_pages does not contain.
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
    // An index into m_pages; a known model other than NV80A and ARVB gets page 3.
    int page = 3;
    if (*model == ModuleType::Model::NV80A)
        page = 1;
    else if (*model == ModuleType::Model::ARVB)
        page = 2;
    // Shown before the first is hidden, so the dialog is at no moment without a page.
    m_pages.at(page)->show();
    m_pages.first()->hide();
}

void TF_Help::backToFirstPage(QLabel* page)
{
    m_pages.first()->show();
    page->hide();
}
