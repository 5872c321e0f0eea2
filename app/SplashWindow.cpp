/*
 * Slides a logo to the right along a thin line, in a frameless window whose mask cuts away
 * everything else. The constructor builds the label and the line and takes the logo's outline
 * once. start() runs the timer; each tick moves the label, then rebuilds the mask from its new
 * position, until the logo is past the last left edge.
 */
#include "app/SplashWindow.h"

#include "app/Pictures.h"

#include <QBitmap>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

namespace {

constexpr QSize kClientSize(375, 86);
constexpr QRect kLogoStart(16, 16, 41, 41);
constexpr QRect kLine(16, 59, 341, 1);
constexpr int kStepPixels = 10;
// From x = 16 in steps of 10 the logo is at 806 on the 79th tick, after about 2.4 seconds, long
// after leaving the 375-pixel window.
constexpr int kLastLeftEdge = 800;
constexpr std::chrono::milliseconds kTick(30);

} // namespace

TF_splash::TF_splash(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("TF_splash"));
    setFixedSize(kClientSize);
    // Closing the main window ends the program, also while the logo still slides.
    setAttribute(Qt::WA_QuitOnClose, false);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    const QPixmap logo = svgPicture(QStringLiteral(":/logo.svg"), kLogoStart.size(), Qt::white);
    img1 = new QLabel(this);
    img1->setObjectName(QStringLiteral("img1"));
    img1->setGeometry(kLogoStart);
    img1->setPixmap(logo);
    img1->setScaledContents(true);
    // The non-white pixels in the logo's own coordinates, so that a step only has to shift this
    // region.
    m_logoShape = QRegion(logo.createMaskFromColor(Qt::white, Qt::MaskInColor));

    shp1 = new QFrame(this);
    shp1->setObjectName(QStringLiteral("shp1"));
    shp1->setGeometry(kLine);
    shp1->setAutoFillBackground(true);
    QPalette black = shp1->palette();
    black.setColor(QPalette::Window, Qt::black);
    shp1->setPalette(black);

    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());

    M1.setInterval(kTick);
    M1.setTimerType(Qt::PreciseTimer);
    connect(&M1, &QTimer::timeout, this, &TF_splash::M1Timer);
    updateMask();
}

void TF_splash::start()
{
    M1.start();
    show();
    repaint();
}

void TF_splash::M1Timer()
{
    img1->move(img1->x() + kStepPixels, img1->y());
    if (img1->x() > kLastLeftEdge) {
        M1.stop();
        hide();
        return;
    }
    updateMask();
}

void TF_splash::updateMask()
{
    setMask(m_logoShape.translated(img1->pos()) + QRegion(kLine));
}
