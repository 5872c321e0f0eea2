#pragma once

#include "protocol/FrameExplanation.h"

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;

// The frame explainer: one frame, byte by byte, with what each byte means and, for the meaningful
// ones, their decoded value. It only shows; everything is recomputed each time it is shown.
class TF_CMD_Memo : public QDialog {
    Q_OBJECT
public:
    // `context` gives the module type at the moment of showing.
    using Context = std::function<ModuleType()>;

    TF_CMD_Memo(Context context, QWidget* parent);

    void setFrameText(const QString& text);

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FormShow();
    void buildByteRows();
    void buildDescriptions();
    void buildResults();

    Context m_context;
    QLabel* SM_ModeType = nullptr;
    QLineEdit* edt_CMD = nullptr;
    QLabel* LC_8 = nullptr;
    QLabel* LC_10 = nullptr;
    QList<QLineEdit*> m_byteFields;
    QList<QLabel*> m_results;
};

// The connector marks between the byte fields and their descriptions.
QPixmap connectorPicture();
