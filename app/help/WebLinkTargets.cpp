/*
 * Builds the site and store addresses through one helper, so both carry the same source tag, while
 * the texts show the bare host.
 */
#include "app/help/WebLinkTargets.h"

#include "WebLinks.h"

#include <QCoreApplication>

namespace {

QUrl withSourceTag(QStringView scheme, const char* host)
{
    return QUrl(scheme + u"://" + QLatin1StringView(host) + u"/?WelComeSource=" +
                QLatin1StringView(kSourceTag));
}

} // namespace

QUrl siteAddress()
{
    return withSourceTag(u"http", kSiteHost);
}

QUrl storeAddress()
{
    return withSourceTag(u"https", kStoreHost);
}

// The two-argument arg() fills both places in one pass, so a "%2" inside the first value would
// stay as it is.
QString siteLinkCaption()
{
    return QCoreApplication::translate("WebLinkTargets", "官网:%1  咨询:%2")
        .arg(QLatin1StringView(kSiteHost), QLatin1StringView(kConsultPhone));
}

QString storeLinkHint()
{
    return QCoreApplication::translate("WebLinkTargets", "点击直达官方天猫旗舰店%1")
        .arg(QLatin1StringView(kStoreHost));
}
