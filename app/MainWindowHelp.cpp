// The frame explainer, the wiring help and the maker's web links, as the main window opens them.
#include "app/AppFont.h"
#include "app/GroupFrame.h"
#include "app/LeftClick.h"
#include "app/MainWindow.h"
#include "app/Pictures.h"
#include "app/Placement.h"
#include "app/UpperCaseEdit.h"
#include "app/explainer/CmdMemo.h"
#include "app/help/Help.h"
#include "app/help/WebLinkTargets.h"

#include <QDesktopServices>
#include <QEvent>
#include <QLabel>

void defaultUrlOpener(const QUrl& address)
{
    QDesktopServices::openUrl(address); // a link that cannot be opened fails silently
}

void TF_NV_80A::buildWebLinks()
{
    lb_httpToSite =
        placed(new QLabel(siteLinkCaption(), grp_Setup), "lb_httpToSite", {120, 0, 328, 16});
    setTextColour(lb_httpToSite, Qt::red);
    lb_httpToSite->setCursor(Qt::PointingHandCursor);
    lb_httpToSite->setToolTip(tr("点击直达Quilmar官网"));
    lb_httpToSite->installEventFilter(this);

    img3 = placed(new QLabel(grp_Setup), "img3", {328, 72, 105, 105});
    img3->setPixmap(svgPicture(QStringLiteral(":/logo.svg"), img3->size()));
    img3->setCursor(Qt::PointingHandCursor);
    img3->setToolTip(storeLinkHint());
    img3->setAccessibleName(tr("点击直达官方天猫旗舰店"));
    img3->installEventFilter(this);

    lb_Quest->installEventFilter(this);
    connect(eCmd_1, &UpperCaseEdit::doubleClicked, this,
            [this] { guarded(&TF_NV_80A::eCmd_1DblClick); });
    connect(eCmd_2, &UpperCaseEdit::doubleClicked, this,
            [this] { guarded(&TF_NV_80A::eCmd_2DblClick); });
}

bool TF_NV_80A::clickOn(QObject* watched, QEvent* event)
{
    if (!isLeftButton(event, QEvent::MouseButtonRelease))
        return false;
    if (watched == lb_Quest)
        guarded(&TF_NV_80A::lb_QuestClick);
    else if (watched == lb_httpToSite)
        m_openUrl(siteAddress());
    else if (watched == img3)
        m_openUrl(storeAddress());
    else
        return false;
    return true;
}

// The explainer and the help are made when first asked for and kept for the rest of the run:
// nothing of them is needed to start.
TF_CMD_Memo& TF_NV_80A::explainer()
{
    if (!m_explainer) {
        m_explainer = new TF_CMD_Memo([this] { return m_state.pub_ModeType; }, this);
    }
    return *m_explainer;
}

TF_Help& TF_NV_80A::help()
{
    if (!m_help)
        m_help = new TF_Help([this] { return m_state.pub_ModeType; }, this);
    return *m_help;
}

void TF_NV_80A::explain(const QString& frameText)
{
    explainer().setFrameText(frameText);
    explainer().exec();
}

void TF_NV_80A::eCmd_1DblClick()
{
    explain(eCmd_1->text());
}

void TF_NV_80A::eCmd_2DblClick()
{
    explain(eCmd_2->text());
}

void TF_NV_80A::lb_QuestClick()
{
    help().exec();
}
