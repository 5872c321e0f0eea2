/*
 * Builds the text of the traffic view's lines; clock times have a fixed 24-hour form except in the
 * error line, which follows the locale.
 */
#include "files/TrafficLines.h"

#include <QRegularExpression>

namespace {

// The locale's long time form without a time zone, as the desktop shows a clock time.
QString longTimeFormat(const QLocale& locale)
{
    // Takes the blanks around the zone as well: "h:mm:ss AP t" becomes "h:mm:ss AP".
    static const QRegularExpression timeZone(QStringLiteral("\\s*t+\\s*"));
    return locale.timeFormat(QLocale::LongFormat).remove(timeZone).trimmed();
}

} // namespace

QString timeOfDay(QTime time)
{
    return time.toString(u"hh:mm:ss");
}

QString sendLine(QTime time, QStringView frameText)
{
    return timeOfDay(time) + u" Send:" + frameText;
}

QString receiveLine(QTime time, QStringView spacedReply)
{
    return timeOfDay(time) + u"█Rec:" + spacedReply;
}

QString ringLine()
{
    return QStringLiteral("Ring");
}

QString errorLine(const QDateTime& when, const QLocale& locale)
{
    QString text = u"Error:" + locale.toString(when.date(), QLocale::ShortFormat);
    if (when.time() != QTime(0, 0))
        text += u' ' + locale.toString(when.time(), longTimeFormat(locale));
    return text;
}

QString sumLine(qint64 sum)
{
    return u"总和" + QString::number(sum);
}

QString remainderLine(int remainder)
{
    return u"余数" + QString::number(remainder);
}

QString checksumLine(int remainder)
{
    // Only the low byte is shown, always as two digits: 382 (0x17E) gives 7E, and 5 gives 05.
    return u"校验码:" + QString::number(remainder & 0xFF, 16).toUpper().rightJustified(2, u'0');
}
