#pragma once

#include <QLineEdit>

// A single-line field that shows its letters in upper case, however they were typed, pasted or
// set. A double-click is announced for the frame explainer.
class UpperCaseEdit : public QLineEdit {
    Q_OBJECT
public:
    UpperCaseEdit(const QString& objectName, QWidget* parent);

signals:
    void doubleClicked();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};
