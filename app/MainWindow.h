#pragma once

#include "app/ErrorReport.h"
#include "app/ProgramState.h"
#include "common/TickClock.h"
#include "protocol/FieldChecks.h"
#include "serial/PortFault.h"
#include "session/ModuleSession.h"

#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <optional>

class QCheckBox;
class QComboBox;
class GroupFrame;
class QLabel;
class QListWidget;
class QPushButton;
class RadioGroup;
class StatusPanels;
class TF_CMD_Memo;
class TF_Help;
class TrafficView;
class UpperCaseEdit;

// Asks the desktop to open an address with its default handler, without waiting.
void defaultUrlOpener(const QUrl& address);

struct MainWindowOptions {
    QString dataDirectory{};     // the logs and the saved traffic live here
    QString settingsDirectory{}; // Quilmar.ini lives here; empty: beside the others
    // --type: the module type over the settings file's ModeType, for this run only.
    std::optional<ModuleType> startModeType{};
    MsClock clock = systemMsClock();
    std::shared_ptr<const PortMapping> portMapping = std::make_shared<SystemPortMapping>();
    std::function<PortPlatform()> portPlatform = platformPort;
    bool runPollTimer = true; // tests drive M1Timer themselves
    std::function<void(const QUrl&)> openUrl = defaultUrlOpener;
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
    // The status message; `reason`, the system's word on a failure, shows when the pointer rests
    // on it.
    void setStatusMessage(const QString& text, const QString& reason = {});

    TComPort& comPort() const { return m_session->port(); }
    const ModuleSession& session() const { return *m_session; }
    TF_CMD_Memo& explainer();
    TF_Help& help();

    // Writes the adapter mode back to the settings file when it differs from the start value.
    void SaveHardwareMode();

    // The poll tick, every 100 ms for the whole run.
    void M1Timer();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate(const MainWindowOptions& options);
    void FormShow();
    void FormClose();
    void FormDestroy();
    void LoadSettings();
    void btn5Click();
    QString settingsPath() const;
    QString statusMessage() const;
    void guarded(void (TF_NV_80A::*handler)());

    // port connection
    void btn_OpenPortClick();
    void openConfiguredPort(quint8 speedCode);
    void searchPorts(quint8 speedCode);
    void openSelectedPort(quint8 speedCode);
    // Opens the port as quilmar-cli does; why it did not open, in the operator's language.
    std::optional<PortFault> openPortNamed(const QString& name, quint8 speedCode);
    void lst1DblClick();
    bool portListDoubleClickOn(QObject* watched, QEvent* event);
    void fillPortList(const QStringList& names);
    void enableRequestControls();

    // requests
    void btn2Click();
    void btn3Click();
    void btn6Click();
    void btn_SandClick();
    void chk_AutoClick(bool checked);
    void sendRequest(Request request, const QList<QLabel*>& labelsToReset, QStringView logText);

    // receive path and reply engine
    void pollTick();
    void showTickResult(const TickResult& result);
    void cmPort1RxChar(qint32 total);
    void cmPort1Ring();
    void cmPort1Error();
    void cmPort1Lost(const QString& message);

    void buildFrame();
    void buildPortGroup();
    void buildReadGroup();
    void buildDataListGroup();
    void buildSetupGroup();
    void buildModulePictures();

    // parameter entry, composition and module types
    bool checkFieldOn(QObject* watched, QEvent* event);
    void checkField(CheckedField field, const QString& text);
    void btn4Click();
    void btn7Click();
    void adaptToModuleType();

    // explainer, help and web links
    void buildWebLinks();
    bool clickOn(QObject* watched, QEvent* event);
    void explain(const QString& frameText);
    void eCmd_1DblClick();
    void eCmd_2DblClick();
    void lb_QuestClick();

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
    QLabel* lb_A = nullptr;
    QLabel* lb_B = nullptr;
    QLabel* lb_C = nullptr;
    QLabel* lb_D = nullptr;
    QLabel* lb_E = nullptr;
    QLabel* lb_F = nullptr;

    QCheckBox* chk_PowerSave = nullptr;
    UpperCaseEdit* edt_NodeID = nullptr;
    UpperCaseEdit* edt_NetID = nullptr;
    QComboBox* cbb_Power = nullptr;
    QComboBox* cbb_BaudRate = nullptr;
    UpperCaseEdit* edt_XD = nullptr;
    QLabel* lb_14 = nullptr;
    UpperCaseEdit* edt_UserDef = nullptr;
    QPushButton* btn4 = nullptr;
    QPushButton* btn7 = nullptr;

    QLabel* lb_httpToSite = nullptr;
    QLabel* img3 = nullptr;

    QLabel* img1 = nullptr;
    UpperCaseEdit* eCmd_1 = nullptr;
    UpperCaseEdit* eCmd_2 = nullptr;
    QCheckBox* chk_Auto = nullptr;
    QPushButton* btn_Sand = nullptr;
    QPushButton* btn5 = nullptr;
    TrafficView* mmo1 = nullptr;

    MsClock m_clock;
    bool m_typeFromOption = false;
    std::function<void(const QUrl&)> m_openUrl;
    TF_CMD_Memo* m_explainer = nullptr;
    TF_Help* m_help = nullptr;
    std::shared_ptr<const PortMapping> m_portMapping;
    ModuleSession* m_session = nullptr; // owns the port, cmPort1
    QTimer* M1 = nullptr;
};
