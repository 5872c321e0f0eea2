#pragma once

#include "app/explainer/CmdMemo.h"
#include "app/help/Help.h"
#include "app/types/ModeTypeSelect.h"

#include "MainWindowFixture.h"

// The window a test row names ("main window", "explainer" showing `frame`, "help", "chooser"),
// built as the program builds it and shown.
inline QWidget& shownWindow(Fixture& f, const QString& window, QStringView frame = {})
{
    QWidget* shown = &f.window();
    if (window == u"explainer") {
        f.window().explainer().setFrameText(frame.toString());
        shown = &f.window().explainer();
    } else if (window == u"help") {
        shown = &f.window().help();
    } else if (window == u"chooser") {
        shown = new TF_ModeTypeSelect(&f.window());
    }
    shown->show();
    return *shown;
}
