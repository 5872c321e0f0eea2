#include "app/AppFont.h"

#include "font/InterfaceFont.h"

#include <QFontDatabase>
#include <QStringList>

namespace {

const QString kSongti = QStringLiteral("宋体");

void mapSongtiOnce()
{
    if (!QFont::substitutes(kSongti).isEmpty() || QFontDatabase::hasFamily(kSongti))
        return;
    // The design's pixel sizes assume half-width Latin letters (8 px at 16 px) beside full-width
    // Chinese ones; the monospaced CJK family keeps that, so texts fit their design boxes. The
    // interface font is that family's subset: it comes first so that the system's full copies,
    // tens of megabytes each, are opened only for characters no window shows by itself.
    QStringList families;
    if (const QString own = interfaceFontFamily(); !own.isEmpty())
        families.append(own);
    families += {QStringLiteral("Noto Sans Mono CJK SC"), QStringLiteral("Noto Sans CJK SC"),
                 QStringLiteral("AR PL UMing CN")};
    QFont::insertSubstitutions(kSongti, families);
}

} // namespace

QFont songti(int pixelSize)
{
    mapSongtiOnce();
    QFont font(kSongti);
    font.setPixelSize(pixelSize);
    return font;
}
