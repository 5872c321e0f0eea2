/*
 * Draws the numbers 1 to 18 as a picture that lines up with hex pairs typed into a line edit.
 * frameRuler asks pairCentre for each position, which adds the font's widths to the text's left
 * edge found by textLeft.
 */
#include "app/FrameRuler.h"

#include <QLineEdit>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

namespace {

constexpr int kLineEditInnerMargin = 2; // what QLineEdit keeps between its frame and its text

int textLeft(const QLineEdit& field)
{
    QStyleOptionFrame option;
    option.initFrom(&field);
    option.rect = field.rect();
    option.lineWidth = field.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &field);
    // The style decides where the text area begins, so it is asked instead of assuming a frame
    // width.
    const QRect contents =
        field.style()->subElementRect(QStyle::SE_LineEditContents, &option, &field);
    return contents.left() + field.textMargins().left() + kLineEditInnerMargin;
}

} // namespace

int pairCentre(const QLineEdit& field, int number)
{
    const QFontMetrics metrics(field.font());
    // Each earlier pair brings its space along. With characters 8 px wide, pair 3 starts 48 px
    // into the text and its centre is 8 px further, at 56.
    const int pairStart = metrics.horizontalAdvance(QStringLiteral("00 ").repeated(number - 1));
    return textLeft(field) + pairStart + metrics.horizontalAdvance(QStringLiteral("00")) / 2;
}

QPixmap frameRuler(const QLineEdit& field, QSize size)
{
    QPixmap ruler(size);
    ruler.fill(field.palette().color(QPalette::Window));
    QPainter painter(&ruler);
    painter.setFont(field.font());
    painter.setPen(field.palette().color(QPalette::WindowText));
    const QFontMetrics metrics(field.font());
    for (int number = 1; number <= 18; ++number) {
        const QString text = QString::number(number);
        const int width = metrics.horizontalAdvance(text);
        const QRect box(pairCentre(field, number) - width / 2, 0, width, size.height());
        painter.drawText(box, Qt::AlignHCenter | Qt::AlignBottom, text);
    }
    return ruler;
}
