/*
 * Reads SVG path data into a QPainterPath, and plain lists of numbers into a vector. Scanner walks
 * the text and hands out letters, numbers and arc flags; PathBuilder takes a letter and reads
 * coordinate groups for it as long as numbers follow. The pen's position, the subpath's start and
 * the last control point carry over between segments, because relative coordinates, closing and
 * smooth curves depend on them. Data that breaks off ends the reading, and what was drawn before
 * it is returned.
 */
#include "app/SvgPathData.h"

#include <QtMath>

#include <cmath>
#include <optional>

namespace {

// Holds a view, not a copy, so the text must outlive the scanner. Each reader skips spaces and
// commas first and moves on only over what it takes, except where number() meets a value out of
// range.
class Scanner {
public:
    explicit Scanner(QStringView text)
        : m_text(text)
    {
    }

    bool atEnd()
    {
        skipSeparators();
        return m_at >= m_text.size();
    }

    // The next command letter, if a letter comes next.
    std::optional<QChar> command()
    {
        skipSeparators();
        if (m_at < m_text.size() && m_text[m_at].isLetter() && m_text[m_at] != u'e' &&
            m_text[m_at] != u'E')
            return m_text[m_at++];
        return std::nullopt;
    }

    bool numberFollows()
    {
        skipSeparators();
        if (m_at >= m_text.size())
            return false;
        const QChar c = m_text[m_at];
        return c.isDigit() || c == u'-' || c == u'+' || c == u'.';
    }

    // Takes the longest number that starts here, so no separator is needed: "10-5" gives 10 and
    // -5, "1.5.5" gives 1.5 and .5.
    std::optional<qreal> number()
    {
        skipSeparators();
        const qsizetype start = m_at;
        if (m_at < m_text.size() && (m_text[m_at] == u'-' || m_text[m_at] == u'+'))
            ++m_at;
        const qsizetype digitsStart = m_at;
        skipDigits();
        if (m_at < m_text.size() && m_text[m_at] == u'.') {
            ++m_at;
            skipDigits();
        }
        // A sign or a dot without digits is no number; the position goes back to where it was.
        if (m_at == digitsStart || (m_at == digitsStart + 1 && m_text[digitsStart] == u'.')) {
            m_at = start;
            return std::nullopt;
        }
        // An 'e' counts as an exponent only with digits after it: "2e3" is 2000, while "2em" gives
        // 2 and leaves "em" unread.
        if (m_at < m_text.size() && (m_text[m_at] == u'e' || m_text[m_at] == u'E')) {
            const qsizetype mantissaEnd = m_at++;
            if (m_at < m_text.size() && (m_text[m_at] == u'-' || m_text[m_at] == u'+'))
                ++m_at;
            const qsizetype exponentStart = m_at;
            skipDigits();
            if (m_at == exponentStart)
                m_at = mantissaEnd;
        }
        bool ok = false;
        const qreal value = m_text.mid(start, m_at - start).toDouble(&ok);
        // A value too large for a qreal, such as 1e999, is refused, so no infinity gets into a
        // path.
        if (!ok || !std::isfinite(value))
            return std::nullopt;
        return value;
    }

    // An arc's flag may stand without a separator before the next number ("a5 5 0 015 5").
    std::optional<bool> flag()
    {
        skipSeparators();
        // Exactly one character, as number() would read "015" as 15; here it gives the flags 0 and
        // 1 and leaves the 5 for the end point.
        if (m_at < m_text.size() && (m_text[m_at] == u'0' || m_text[m_at] == u'1'))
            return m_text[m_at++] == u'1';
        return std::nullopt;
    }

private:
    void skipSeparators()
    {
        while (m_at < m_text.size() && (m_text[m_at].isSpace() || m_text[m_at] == u','))
            ++m_at;
    }
    void skipDigits()
    {
        while (m_at < m_text.size() && m_text[m_at].isDigit())
            ++m_at;
    }

    QStringView m_text;
    qsizetype m_at = 0;
};

// The endpoint arc as cubic curves, a quarter turn at most each.
void addArc(QPainterPath& path, QPointF from, qreal rx, qreal ry, qreal rotationDegrees,
            bool largeArc, bool sweep, QPointF to)
{
    rx = std::abs(rx);
    ry = std::abs(ry);
    if (from == to)
        return;
    if (rx == 0 || ry == 0) {
        path.lineTo(to);
        return;
    }
    const qreal phi = qDegreesToRadians(rotationDegrees);
    const qreal cosPhi = std::cos(phi);
    const qreal sinPhi = std::sin(phi);
    const qreal dx = (from.x() - to.x()) / 2;
    const qreal dy = (from.y() - to.y()) / 2;
    // Half the chord, turned into the ellipse's own axes. There the two ends lie at (x1, y1) and
    // (-x1, -y1) around the chord's middle, which keeps the centre formula short.
    const qreal x1 = cosPhi * dx + sinPhi * dy;
    const qreal y1 = -sinPhi * dx + cosPhi * dy;
    // Above 1 the radii are too small to span both ends, and both grow by the same factor until
    // they just do. From (0,0) to (10,0) with radius 3, x1 is -5 and lambda 25/9, so the radius
    // becomes 5.
    const qreal lambda = (x1 * x1) / (rx * rx) + (y1 * y1) / (ry * ry);
    if (lambda > 1) {
        rx *= std::sqrt(lambda);
        ry *= std::sqrt(lambda);
    }
    const qreal numerator = rx * rx * ry * ry - rx * rx * y1 * y1 - ry * ry * x1 * x1;
    const qreal denominator = rx * rx * y1 * y1 + ry * ry * x1 * x1;
    // Radii that were just scaled up make the numerator 0, which rounding can turn slightly
    // negative; the max keeps the square root from giving NaN.
    qreal factor = std::sqrt(std::max<qreal>(0, numerator / denominator));
    // Two ellipses pass through both ends, with centres on opposite sides of the chord; the sign
    // picks the one that fits the flags.
    if (largeArc == sweep)
        factor = -factor;
    const qreal cx1 = factor * rx * y1 / ry;
    const qreal cy1 = -factor * ry * x1 / rx;
    const QPointF centre(cosPhi * cx1 - sinPhi * cy1 + (from.x() + to.x()) / 2,
                         sinPhi * cx1 + cosPhi * cy1 + (from.y() + to.y()) / 2);
    const qreal start = std::atan2((y1 - cy1) / ry, (x1 - cx1) / rx);
    qreal turn = std::atan2((-y1 - cy1) / ry, (-x1 - cx1) / rx) - start;
    // The difference of two atan2 angles may point the wrong way round. A full turn added or taken
    // off gives it the sign that sweep asks for: -90 degrees with sweep set becomes 270.
    if (sweep && turn < 0)
        turn += 2 * M_PI;
    else if (!sweep && turn > 0)
        turn -= 2 * M_PI;

    const int pieces = std::max(1, static_cast<int>(std::ceil(std::abs(turn) / (M_PI / 2))));
    const qreal step = turn / pieces;
    // Handle length, relative to the radius, that makes a cubic follow an arc of this step: about
    // 0.552 for a quarter turn. It is negative for a negative step, so the handles turn with the
    // direction.
    const qreal k = 4.0 / 3.0 * std::tan(step / 4);
    const auto onEllipse = [&](qreal angle, qreal radiusScale, qreal along) {
        // A point at `angle` plus `along` times the tangent there, rotated into place.
        const qreal x = rx * (std::cos(angle) - along * std::sin(angle)) * radiusScale;
        const qreal y = ry * (std::sin(angle) + along * std::cos(angle)) * radiusScale;
        return QPointF(centre.x() + cosPhi * x - sinPhi * y, centre.y() + sinPhi * x + cosPhi * y);
    };
    qreal angle = start;
    for (int i = 0; i < pieces; ++i) {
        const qreal next = angle + step;
        // The last piece ends on the given point itself, not on a computed one, so rounding leaves
        // no gap before the next segment.
        const QPointF end = i + 1 == pieces ? to : onEllipse(next, 1, 0);
        path.cubicTo(onEllipse(angle, 1, k), onEllipse(next, 1, -k), end);
        angle = next;
    }
}

class PathBuilder {
public:
    explicit PathBuilder(QStringView data)
        : m_scan(data)
    {
    }

    QPainterPath build()
    {
        while (!m_scan.atEnd()) {
            const std::optional<QChar> command = m_scan.command();
            // A number where a letter should stand, an unknown letter and a broken-off group all
            // stop the reading here.
            if (!command || !segmentsOf(*command))
                break;
        }
        return m_path;
    }

private:
    // A missing number sets m_failed, which is not reset, and returns the pen's position. The line
    // commands draw before they look at the flag, so on failure they only draw to where the pen
    // already is.
    QPointF point(bool relative)
    {
        const auto x = m_scan.number();
        const auto y = x ? m_scan.number() : std::nullopt;
        if (!y) {
            m_failed = true;
            return m_current;
        }
        return relative ? m_current + QPointF(*x, *y) : QPointF(*x, *y);
    }

    qreal coordinate(qreal current, bool relative)
    {
        const auto value = m_scan.number();
        if (!value) {
            m_failed = true;
            return current;
        }
        return relative ? current + *value : *value;
    }

    // One command with all the coordinate groups that follow it; false on data that breaks off.
    bool segmentsOf(QChar command)
    {
        const bool relative = command.isLower();
        const char16_t kind = command.toUpper().unicode();
        if (kind == u'Z') {
            m_path.closeSubpath();
            // A relative command after closing counts from the subpath's start: "M10 10h5v5zm20 0"
            // moves to (30, 10).
            m_current = m_start;
            m_lastControl.reset();
            return true;
        }
        bool first = true;
        // The first group is required, so a lone "L" fails; "L1 1 2 2" draws two lines.
        do {
            if (!segment(kind, relative, first))
                return false;
            first = false;
        } while (m_scan.numberFollows());
        return true;
    }

    bool segment(char16_t kind, bool relative, bool first)
    {
        // Stays empty for moves, lines and arcs, so the assignment at the end also forgets the
        // control point of an earlier curve.
        std::optional<QPointF> control;
        switch (kind) {
        case u'M': {
            const QPointF to = point(relative);
            if (m_failed)
                return false;
            if (first) {
                m_path.moveTo(to);
                m_start = to;
            } else {
                m_path.lineTo(to); // pairs after a moveto are lines
            }
            m_current = to;
            break;
        }
        case u'L':
            m_current = point(relative);
            m_path.lineTo(m_current);
            break;
        case u'H':
            m_current.setX(coordinate(m_current.x(), relative));
            m_path.lineTo(m_current);
            break;
        case u'V':
            m_current.setY(coordinate(m_current.y(), relative));
            m_path.lineTo(m_current);
            break;
        case u'C':
        case u'S': {
            // The points are read before m_current moves, because relative ones all count from the
            // start of the segment.
            const QPointF c1 = kind == u'C' ? point(relative) : reflectedControl();
            const QPointF c2 = point(relative);
            const QPointF to = point(relative);
            if (m_failed)
                return false;
            m_path.cubicTo(c1, c2, to);
            control = c2;
            m_current = to;
            break;
        }
        case u'Q':
        case u'T': {
            const QPointF c = kind == u'Q' ? point(relative) : reflectedControl();
            const QPointF to = point(relative);
            if (m_failed)
                return false;
            m_path.quadTo(c, to);
            control = c;
            m_current = to;
            break;
        }
        case u'A': {
            // Each value is read only if the one before it was there, so a sweep that holds a
            // value means all five do.
            const auto rx = m_scan.number();
            const auto ry = rx ? m_scan.number() : std::nullopt;
            const auto rotation = ry ? m_scan.number() : std::nullopt;
            const auto largeArc = rotation ? m_scan.flag() : std::nullopt;
            const auto sweep = largeArc ? m_scan.flag() : std::nullopt;
            if (!sweep)
                return false;
            const QPointF to = point(relative);
            if (m_failed)
                return false;
            addArc(m_path, m_current, *rx, *ry, *rotation, *largeArc, *sweep, to);
            m_current = to;
            break;
        }
        default:
            return false;
        }
        m_lastControl = control;
        return !m_failed;
    }

    QPointF reflectedControl() const
    {
        // Mirrors the last control point through the pen to keep the curve smooth: control (10,0)
        // and pen (20,10) give (30,20). Without a control point the pen itself serves.
        return m_lastControl ? 2 * m_current - *m_lastControl : m_current;
    }

    Scanner m_scan;
    QPainterPath m_path;
    QPointF m_current;
    QPointF m_start;
    std::optional<QPointF> m_lastControl;
    bool m_failed = false;
};

} // namespace

std::vector<qreal> svgNumbers(QStringView text)
{
    Scanner scan(text);
    std::vector<qreal> numbers;
    // Ends at the first thing that is not a number and keeps those before it: "1,2 x 3" gives 1
    // and 2, and an empty text an empty vector.
    while (const auto number = scan.number())
        numbers.push_back(*number);
    return numbers;
}

QPainterPath svgPath(QStringView data)
{
    return PathBuilder(data).build();
}
