#include "app/AppFont.h"

#include <QFontDatabase>
#include <QStringList>

#include <array>

namespace {

const QString kSongti = QStringLiteral("宋体");

// Made at build time (packaging/font); the bold face is there for the bold captions.
constexpr std::array kInterfaceFontFiles{":/fonts/QuilmarMonoCJK-Regular.otf",
                                         ":/fonts/QuilmarMonoCJK-Bold.otf"};

QString registerInterfaceFont()
{
    QString family;
    for (const char* file : kInterfaceFontFiles) {
        const int id = QFontDatabase::addApplicationFont(QLatin1StringView(file));
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        if (families.isEmpty())
            qWarning("the interface font %s could not be loaded", file);
        else if (family.isEmpty())
            family = families.first();
    }
    return family;
}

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

QString interfaceFontFamily()
{
    static const QString family = registerInterfaceFont();
    return family;
}

QFont songti(int pixelSize)
{
    mapSongtiOnce();
    QFont font(kSongti);
    font.setPixelSize(pixelSize);
    return font;
}
