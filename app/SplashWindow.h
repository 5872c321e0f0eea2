#pragma once

#include <QRegion>
#include <QTimer>
#include <QWidget>

class QFrame;
class QLabel;

// The start-up splash: a logo sliding along a line. White is see-through, so only the logo and
// the line show on the desktop. Hidden for good once the logo has slid far enough.
class TF_splash : public QWidget {
    Q_OBJECT
public:
    explicit TF_splash(QWidget* parent = nullptr);

    // Switches the animation on and shows the splash at once.
    void start();

    void M1Timer();
    bool animating() const { return M1.isActive(); }

private:
    void updateMask();

    QLabel* img1 = nullptr;
    QFrame* shp1 = nullptr;
    QRegion m_logoShape;
    QTimer M1;
};
