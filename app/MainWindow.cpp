/*
 * Ties the window's life to the steps of a run. The constructor builds the controls, creates the
 * port session and loads the settings through FormCreate; the first showing runs FormShow, closing
 * runs FormClose, and the destructor runs FormDestroy, which saves the log. These steps share
 * m_state, and those that may fail run under m_errors.guard, so that a failure is reported and the
 * run goes on.
 */
#include "app/MainWindow.h"

#include "app/AppFont.h"
#include "app/EnterNavigator.h"
#include "app/RadioGroup.h"
#include "app/StatusPanels.h"
#include "app/TrafficView.h"
#include "common/FileVersion.h"
#include "files/SavedData.h"
#include "files/Settings.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

namespace {

constexpr QSize kClientSize(882, 651);
constexpr std::chrono::milliseconds kPollInterval(100);
const QString kDesignCaption = QStringLiteral("Quilmar");

// These are object names, so renaming a control without changing its entry here drops it from the
// Enter order. The list is cyclic: after chk_Auto comes btn_OpenPort again.
const QStringList kFocusOrder = {
    // port group
    QStringLiteral("btn_OpenPort"), QStringLiteral("lst1"), QStringLiteral("rg_Port"),
    QStringLiteral("rg_FlowMode"),
    // read group
    QStringLiteral("btn2"), QStringLiteral("btn3"), QStringLiteral("btn6"),
    // setup group
    QStringLiteral("chk_PowerSave"), QStringLiteral("edt_NodeID"), QStringLiteral("edt_NetID"),
    QStringLiteral("cbb_Power"), QStringLiteral("cbb_BaudRate"), QStringLiteral("edt_XD"),
    QStringLiteral("btn4"), QStringLiteral("btn7"), QStringLiteral("edt_UserDef"),
    // data-list group
    QStringLiteral("mmo1"), QStringLiteral("eCmd_1"), QStringLiteral("eCmd_2"),
    QStringLiteral("btn5"), QStringLiteral("btn_Sand"), QStringLiteral("chk_Auto")};

QString composedTitle(QStringView modeType)
{
    // One arg call fills the three places in a single pass, so a percent sign inside an inserted
    // text is not taken for another place.
    return QCoreApplication::translate("TF_NV_80A", "%1 (%2) 模块设置工具 Ver%3")
        .arg(kDesignCaption, modeType.toString(), GetFileVersionText());
}

} // namespace

TF_NV_80A::TF_NV_80A(ErrorReport& errors, MainWindowOptions options)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , m_errors(errors)
{
    setObjectName(QStringLiteral("F_NV_80A"));
    setWindowTitle(kDesignCaption);
    setFont(songti(16));
    setFixedSize(kClientSize);
    // The controls must exist before the next steps: the navigator looks them up by name, and
    // FormCreate writes to several of them.
    buildFrame();
    new EnterNavigator(this, kFocusOrder); // owned by the window
    // Subtracting the window's own centre turns the screen's centre into a top left corner. On a
    // free area of 1920 by 1080 at the origin this is (959 - 440, 539 - 325) = (519, 214). Without
    // a screen the window stays where the system puts it.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    m_clock = options.clock;
    m_openUrl = options.openUrl;
    m_portMapping = options.portMapping;
    m_session = new ModuleSession(m_portMapping, options.portPlatform(), m_clock, this);
    // The session gets the address of the log inside m_state, so both write to the same log.
    m_session->setLog(&m_state.pub_LogList);
    connect(m_session, &ModuleSession::received, this, &TF_NV_80A::cmPort1RxChar);
    connect(m_session, &ModuleSession::failed, this,
            [this](const QString& message) { m_errors.report(message); });
    const TComPort* cmPort1 = &m_session->port();
    // Ring and line error handlers go through guarded, since an exception must not travel back
    // into the signal's sender.
    connect(cmPort1, &TComPort::ring, this, [this] { guarded(&TF_NV_80A::cmPort1Ring); });
    connect(cmPort1, &TComPort::lineError, this, [this] { guarded(&TF_NV_80A::cmPort1Error); });
    connect(cmPort1, &TComPort::portLost, this, &TF_NV_80A::cmPort1Lost);

    M1 = new QTimer(this);
    M1->setObjectName(QStringLiteral("M1"));
    M1->setInterval(kPollInterval);
    connect(M1, &QTimer::timeout, this, &TF_NV_80A::M1Timer);
    // The settings are loaded before the timer starts, so the first tick already works with them.
    FormCreate(options);
    if (options.runPollTimer)
        M1->start();
}

void TF_NV_80A::guarded(void (TF_NV_80A::*handler)())
{
    m_errors.guard([this, handler] { (this->*handler)(); });
}

TF_NV_80A::~TF_NV_80A()
{
    // An exception leaving a destructor would end the program, so a log that cannot be saved is
    // reported instead.
    m_errors.guard([this] { FormDestroy(); });
}

void TF_NV_80A::FormCreate(const MainWindowOptions& options)
{
    m_state.pub_ModeType = options.startModeType.value_or(ModuleType::startType());
    m_typeFromOption = options.startModeType.has_value();
    const auto folder = [](const QString& path) -> QString {
        // The folder ends in a separator, so a file name can be appended directly. A relative path
        // is resolved against the current directory here, and later changes of that directory do
        // not matter.
        return QDir::toNativeSeparators(QDir(path).absolutePath()) + QDir::separator();
    };
    const QString& settingsFolder =
        options.settingsDirectory.isEmpty() ? options.dataDirectory : options.settingsDirectory;
    m_state.pub_ExePath = folder(options.dataDirectory);
    m_state.pub_SettingsPath = folder(settingsFolder);
    // When loading fails, the error is reported and the start continues with the module type
    // chosen above.
    m_errors.guard([this] { LoadSettings(); });
    // After the settings, whose ModeType it names unless --type chose the type.
    setWindowTitle(composedTitle(m_state.pub_ModeType.identifier()));
    // Written after the settings, because they switch the log on or off and set its size limit.
    m_state.WriteLog(QStringLiteral("★-----------------系统启动."));
    mmo1->clear();
}

QString TF_NV_80A::settingsPath() const
{
    return m_state.pub_SettingsPath + kSettingsFileName;
}

void TF_NV_80A::LoadSettings()
{
    IniFile ini(settingsPath());
    const StartSettings settings = readAndRepairSettings(ini);
    btn_OpenPort->setToolTip(settings.searchesPort() ? tr("自动搜索模式打开COM口")
                                                     : tr("配置指定方式打开COM口"));
    m_state.pub_IniPort = settings.port;
    m_state.pub_LogList.setEnabled(settings.debug);
    m_state.pub_LogList.setSizeLimit(settings.logLimitBytes());
    m_state.pub_HardwareMode = settings.hardwareMode;
    // With a type from the options, pub_IniModeType is left alone. FormClose takes a value in it
    // as the sign that the type may be written back.
    if (!m_typeFromOption) {
        m_state.pub_IniModeType = settings.modeType;
        m_state.pub_ModeType = ModuleType(settings.modeType);
    }
    // Index 0, mode A, was already selected when the port group was built, so only mode B needs a
    // step.
    if (settings.startsInModeB())
        rg_FlowMode->setItemIndex(1);
    // Saving comes last: if it throws, the values read are already in use.
    saveSettingsOrThrow(ini);
}

void TF_NV_80A::SaveHardwareMode()
{
    IniFile ini(settingsPath());
    noteHardwareMode(ini, m_state.pub_HardwareMode, rg_FlowMode->itemIndex());
    saveSettingsOrThrow(ini);
}

void TF_NV_80A::btn5Click()
{
    // Despite its name, pub_ExePath holds the data directory from the options, which may differ
    // from the settings folder.
    const QString path = m_state.pub_ExePath + kSavedDataFileName;
    mmo1->save(path);
    setStatusMessage(tr("数据已经保存在：%1").arg(path));
}

QString TF_NV_80A::statusMessage() const
{
    return stat1->panelText(kStatusPanel);
}

void TF_NV_80A::setStatusMessage(const QString& text, const QString& reason)
{
    stat1->setMessage(text, reason);
}

void TF_NV_80A::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Qt sends a show event each time the window is shown again, but the adaptation to the module
    // type is done once.
    if (m_shown)
        return;
    m_shown = true;
    m_errors.guard([this] { FormShow(); });
}

void TF_NV_80A::FormShow()
{
    adaptToModuleType();
    const QString& type = m_state.pub_ModeType.identifier();
    SM_ModeType->setText(type);
    SM_ModeType->setToolTip(tr("当前要设置的模块类型为：【%1】").arg(type));
}

// Events of the controls the window handles itself: field checks, clicks on labels and
// pictures, the port list's double-click. The controls still get their events.
bool TF_NV_80A::eventFilter(QObject* watched, QEvent* event)
{
    // The handlers are asked in turn, and the first that returns true ends the search.
    if (!checkFieldOn(watched, event) && !clickOn(watched, event))
        portListDoubleClickOn(watched, event);
    return QWidget::eventFilter(watched, event);
}

void TF_NV_80A::closeEvent(QCloseEvent* event)
{
    FormClose();
    event->accept();
}

void TF_NV_80A::FormClose()
{
    // A type chosen at start is kept for the next; one --type names is for this run only.
    if (!m_state.pub_IniModeType.isEmpty())
        m_errors.guard([this] {
            // The file is read afresh, so that what SaveHardwareMode wrote during the run is not
            // overwritten with older values.
            IniFile ini(settingsPath());
            noteModeType(ini, m_state.pub_IniModeType, m_state.pub_ModeType.identifier());
            saveSettingsOrThrow(ini);
        });
    // Installed after the settings are saved: a failure there still shows its own message, while
    // later ones get the fixed closing text.
    m_errors.installClosingReport();
    try {
        m_session->port().setConnected(false);
    } catch (...) {
        // Closing goes on whatever the port says.
    }
}

void TF_NV_80A::FormDestroy()
{
    // This line must be written before the log is saved, or it would be absent from the file.
    m_state.WriteLog(QStringLiteral("★系统关闭."));
    m_state.pub_LogList.SaveLogFile(m_state.pub_ExePath, QDateTime::currentDateTime());
}
