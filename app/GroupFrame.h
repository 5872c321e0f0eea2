#pragma once

#include <QGroupBox>

// A group box drawn as on the desktop the design comes from: an etched frame whose top line runs
// through the middle of the caption, with controls placed freely inside.
class GroupFrame : public QGroupBox {
    Q_OBJECT
public:
    GroupFrame(const QString& caption, QWidget* parent);

    // Where the items of a group start: just under the caption.
    int captionBottom() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};
