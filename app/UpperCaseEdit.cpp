/*
 * A line edit whose validator rewrites all input in capitals and which signals a double-click of
 * the left button.
 */
#include "app/UpperCaseEdit.h"

#include <QMouseEvent>
#include <QValidator>

namespace {

class UpperCaseValidator : public QValidator {
public:
    using QValidator::QValidator;

    State validate(QString& input, int&) const override
    {
        // Changing the text in place and accepting it makes QLineEdit take over the capitals
        // instead of refusing small letters.
        input = input.toUpper();
        return Acceptable;
    }
};

} // namespace

UpperCaseEdit::UpperCaseEdit(const QString& objectName, QWidget* parent)
    : QLineEdit(parent)
{
    setObjectName(objectName);
    setValidator(new UpperCaseValidator(this));
    setCursor(Qt::PointingHandCursor);
}

void UpperCaseEdit::mouseDoubleClickEvent(QMouseEvent* event)
{
    QLineEdit::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        emit doubleClicked();
}
