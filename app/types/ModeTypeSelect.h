#pragma once

#include "protocol/ModuleType.h"

#include <QDialog>

class QLabel;

// The module-type chooser: two clickable module pictures, NV_80A and ARV_A, on a white body. No
// cancel and no keys; closed without a choice it leaves the type unchosen.
class TF_ModeTypeSelect : public QDialog {
    Q_OBJECT
public:
    explicit TF_ModeTypeSelect(QWidget* parent = nullptr);

    // The chosen type, or "-" when none was chosen.
    const ModuleType& chosenType() const { return m_chosen; }

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormShow();
    void choose(ModuleType::Model model);

    ModuleType m_chosen;
    QLabel* img1 = nullptr;
    QLabel* img2 = nullptr;
    QWidget* shp1 = nullptr;
};

// A module's picture at a size, from the pictures compiled into the program.
QPixmap modulePicture(ModuleType::Model model, QSize size);
