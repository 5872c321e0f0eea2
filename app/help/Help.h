#pragma once

#include "protocol/ModuleType.h"

#include <QDialog>

#include <functional>

class QLabel;

// The wiring help: a general wiring picture, and on a click the picture of the current module
// type; another click goes back. It keeps its page between showings.
class TF_Help : public QDialog {
    Q_OBJECT
public:
    using ModeTypeSource = std::function<ModuleType()>;

    TF_Help(ModeTypeSource modeType, QWidget* parent);

    // The page now shown: "img1" to "img4".
    QString visiblePage() const;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void img1Click();
    void backToFirstPage(QLabel* page);

    ModeTypeSource m_modeType;
    QList<QLabel*> m_pages; // img1 to img4
};
