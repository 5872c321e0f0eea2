#pragma once

#include "app/ErrorReport.h"
#include "app/ProgramState.h"

#include <QTimer>
#include <QWidget>

class EnterNavigator;
class QCheckBox;
class GroupFrame;
class QLabel;
class QListWidget;
class QPushButton;
class RadioGroup;
class StatusPanels;
class TrafficView;
class UpperCaseEdit;

struct MainWindowOptions {
    QString exeDirectory; // the settings and log files live here
    QString startModeType = kStartModeType.toString();
};

// The one working window. Its construction prepares the program's state, its first showing adapts
// it to the module type, closing it shuts the port, and its destruction writes the diagnostic log.
class TF_NV_80A : public QWidget {
    Q_OBJECT
public:
    static constexpr int kStatusPanel = 5;

    TF_NV_80A(ErrorReport& errors, MainWindowOptions options);
    ~TF_NV_80A() override;

    const ProgramState& state() const { return m_state; }
    StatusPanels* statusBar() const { return stat1; }
    TrafficView* trafficView() const { return mmo1; }
    void setStatusMessage(const QString& text);

    // Writes the adapter mode back to the settings file when it differs from the start value.
    void SaveHardwareMode();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate(const MainWindowOptions& options);
    void FormShow();
    void FormClose();
    void FormDestroy();
    void LoadSettings();
    void btn5Click();
    void M1Timer();
    QString settingsPath() const;

    void buildFrame();
    void buildPortGroup();
    void buildReadGroup();
    void buildDataListGroup();

    ErrorReport& m_errors;
    ProgramState m_state;
    bool m_shown = false;

    GroupFrame* grp_tab01_Port = nullptr;
    GroupFrame* grp_Read = nullptr;
    GroupFrame* grp_Setup = nullptr;
    GroupFrame* grp_MMO = nullptr;
    StatusPanels* stat1 = nullptr;

    QPushButton* btn_OpenPort = nullptr;
    QLabel* LB_1 = nullptr;
    QListWidget* lst1 = nullptr;
    RadioGroup* rg_Port = nullptr;
    RadioGroup* rg_FlowMode = nullptr;
    QLabel* SM_ModeType = nullptr;

    QPushButton* btn2 = nullptr;
    QPushButton* btn3 = nullptr;
    QPushButton* btn6 = nullptr;
    QLabel* lb_Quest = nullptr;

    QLabel* img1 = nullptr;
    UpperCaseEdit* eCmd_1 = nullptr;
    UpperCaseEdit* eCmd_2 = nullptr;
    QCheckBox* chk_Auto = nullptr;
    QPushButton* btn_Sand = nullptr;
    QPushButton* btn5 = nullptr;
    TrafficView* mmo1 = nullptr;

    EnterNavigator* m_enterNavigator = nullptr;
    QTimer M1;
};
