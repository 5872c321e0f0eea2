#include "app/TrafficView.h"

#include "app/AppFont.h"
#include "common/GbkText.h"
#include "files/SavedData.h"
#include "files/TrafficLines.h"

#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocumentFragment>

TrafficView::TrafficView(QWidget* parent, int keptCharacters, const QString& spillDirectory)
    : QPlainTextEdit(QStringLiteral("mmo1"), parent)
    , m_keptCharacters(keptCharacters)
    , m_older(spillDirectory)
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
    keepWithinBound();

    // A caret at the end moves along with the text; one the operator put elsewhere is brought back.
    if (!textCursor().atEnd())
        moveCursor(QTextCursor::End);
    scrollToEndSoon();
}

// Down to 31/32 of the bound: lines leave in batches, not one at each append, and a batch small
// enough that moving it out does not hold up the next tick. The newest line stays, however long.
void TrafficView::keepWithinBound()
{
    QTextDocument* text = document();
    if (text->characterCount() <= qMax(m_keptCharacters, m_retryAbove))
        return;
    const int target = m_keptCharacters - m_keptCharacters / 32;
    int remaining = text->characterCount();
    QTextBlock firstKept = text->begin();
    for (; firstKept != text->lastBlock() && remaining > target; firstKept = firstKept.next())
        remaining -= firstKept.length();
    if (firstKept == text->begin())
        return;
    QTextCursor older(text);
    older.setPosition(firstKept.position(), QTextCursor::KeepAnchor);
    // As the save would write them: the text as a whole turns separators and blanks into plain
    // ones, and the selection ends with the break before the first line kept.
    QString olderText = older.selection().toPlainText();
    olderText.chop(1);
    if (!m_older.append(gbkLines(linesOfText(olderText)))) {
        // No room on the disk: the lines stay, and the next try waits for another batch.
        m_retryAbove = text->characterCount() + m_keptCharacters / 32;
        return;
    }
    older.removeSelectedText();
    m_retryAbove = 0;
}

void TrafficView::save(const QString& path) const
{
    saveViewText(path, m_older, toPlainText());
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
