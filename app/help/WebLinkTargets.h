#pragma once

#include <QString>
#include <QUrl>

// The maker's web site, over HTTP, and its store page, over HTTPS, each with the one source tag.
QUrl siteAddress();
QUrl storeAddress();

// "官网:" + the site's address + two blanks + "咨询:" + the phone number.
QString siteLinkCaption();
QString storeLinkHint();
