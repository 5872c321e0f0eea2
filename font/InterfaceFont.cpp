/*
 * Registers the font files built into the program with Qt and hands out the family name of the
 * first one that loads.
 */
#include "font/InterfaceFont.h"

#include <QFontDatabase>
#include <QStringList>

#include <array>

namespace {

// Made at build time (packaging/font); the bold face is there for the bold captions.
constexpr std::array kInterfaceFontFiles{":/fonts/QuilmarMonoCJK-Regular.otf",
                                         ":/fonts/QuilmarMonoCJK-Bold.otf"};

QString registerInterfaceFont()
{
    QString family;
    for (const char* file : kInterfaceFontFiles) {
        const int id = QFontDatabase::addApplicationFont(QLatin1StringView(file));
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        // A file that fails is skipped; the other can still give the family.
        if (families.isEmpty())
            qWarning("the interface font %s could not be loaded", file);
        else if (family.isEmpty())
            family = families.first();
    }
    return family;
}

} // namespace

QString interfaceFontFamily()
{
    // The static runs the registration once and keeps its result, so an empty family is not tried
    // again.
    static const QString family = registerInterfaceFont();
    return family;
}
