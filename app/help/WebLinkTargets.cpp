#include "app/help/WebLinkTargets.h"

#include "WebLinks.h"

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

QString siteLinkCaption()
{
    return u"官网:" + QLatin1StringView(kSiteHost) + u"  咨询:" + QLatin1StringView(kConsultPhone);
}

QString storeLinkHint()
{
    return u"点击直达官方天猫旗舰店" + QLatin1StringView(kStoreHost);
}
