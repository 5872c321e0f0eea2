#include "common/FileVersion.h"

QString fileVersionTextFrom(std::optional<QStringView> buildFileVersion)
{
    if (!buildFileVersion)
        return QStringLiteral("NoVer.");
    return buildFileVersion->toString();
}

QString GetFileVersionText()
{
#ifdef QUILMAR_FILE_VERSION
    return fileVersionTextFrom(QStringView(u"" QUILMAR_FILE_VERSION));
#else
    return fileVersionTextFrom(std::nullopt);
#endif
}
