#include "app/TrafficView.h"

#include "app/AppFont.h"
#include "files/TrafficLines.h"

#include <QScrollBar>

TrafficView::TrafficView(QWidget* parent)
    : QPlainTextEdit(QStringLiteral("mmo1"), parent)
{
    setObjectName(QStringLiteral("mmo1"));
    // Traffic is Latin letters, digits and plain Chinese: no shaping needed, and appends get
    // markedly cheaper without it.
    QFont font = songti(14);
    font.setStyleStrategy(QFont::PreferNoShaping);
    font.setKerning(false);
    setFont(font);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true);
    // Hours of appended lines would otherwise pile up in the undo history.
    setUndoRedoEnabled(false);
    viewport()->setCursor(Qt::PointingHandCursor); // the design's hand, also over the text
}

void TrafficView::appendLine(const QString& line)
{
    QTextCursor end(document());
    end.beginEditBlock();
    end.movePosition(QTextCursor::End);
    if (!document()->isEmpty())
        end.insertBlock();
    end.insertText(line);
    end.endEditBlock();

    // A caret at the end moves along with the text; one the operator put elsewhere is brought back.
    if (!textCursor().atEnd())
        moveCursor(QTextCursor::End);
    scrollToEndSoon();
}

// Lines often come several at a time (a reply, the checksum tool's three lines): the view
// scrolls once for all of them, before it is next painted.
void TrafficView::scrollToEndSoon()
{
    if (m_scrollPending)
        return;
    m_scrollPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_scrollPending = false;
            verticalScrollBar()->setValue(verticalScrollBar()->maximum());
        },
        Qt::QueuedConnection);
}

void TrafficView::addSendLine(QStringView frameText)
{
    appendLine(sendLine(QTime::currentTime(), frameText));
}

void TrafficView::addReceiveLine(QStringView spacedReply)
{
    appendLine(receiveLine(QTime::currentTime(), spacedReply));
}

void TrafficView::addRingLine()
{
    appendLine(ringLine());
}

void TrafficView::addErrorLine()
{
    appendLine(errorLine(QDateTime::currentDateTime()));
}

void TrafficView::addSumLine(qint64 sum)
{
    appendLine(sumLine(sum));
}

void TrafficView::addRemainderLine(int remainder)
{
    appendLine(remainderLine(remainder));
}

void TrafficView::addChecksumLine(int remainder)
{
    appendLine(checksumLine(remainder));
}
