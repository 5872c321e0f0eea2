#include "common/PrintableText.h"

namespace {

// Control characters, line and paragraph separators, and the invisible ones that change how a
// terminal shows the text around them (right-to-left overrides, zero-width spaces).
bool isControl(char16_t c)
{
    return c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0x2028 || c == 0x2029 ||
           QChar::category(c) == QChar::Other_Format;
}

} // namespace

QString printable(QStringView text)
{
    QString shown;
    shown.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (!isControl(u)) {
            shown += c;
        } else if (u == u'\n') {
            shown += u"\\n";
        } else if (u == u'\r') {
            shown += u"\\r";
        } else if (u == u'\t') {
            shown += u"\\t";
        } else {
            shown += (u > 0xFF ? u"\\u" : u"\\x") +
                     QString::number(u, 16).rightJustified(u > 0xFF ? 4 : 2, u'0');
        }
    }
    return shown;
}
