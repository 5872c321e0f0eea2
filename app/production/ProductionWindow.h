#pragma once

#include "app/production/ProductionOptions.h"
#include "production/BatchRun.h"

#include <QApplication>
#include <QMainWindow>
#include <QTimer>

#include <functional>
#include <memory>

class BatchSummary;
class DeviceWatcher;
class JigTile;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class TileGrid;

// Where the production window meets the machine; tests hand in their own devices and folder.
struct ProductionEnvironment {
    BatchEnvironment batch;
    QString deviceFolder = QStringLiteral("/dev"); // watched for adapters plugged in or pulled out
    std::function<void()> bell = [] { QApplication::beep(); }; // a module failed
};

// The production line's screen: a plan, its report and the jigs chosen, then many jigs at a glance
// while the batch runs, on the batch run of quilmar-cli batch: the same plan, report and rules, so
// that a batch begun in one is resumed in the other.
class ProductionWindow : public QMainWindow {
    Q_OBJECT
public:
    ProductionWindow(ProductionOptions options, ProductionEnvironment environment,
                     QWidget* parent = nullptr);
    ~ProductionWindow() override;

    bool running() const { return m_run != nullptr; }
    // Closes without a question: a run in progress stops gracefully first (its modules in hand
    // recorded), as when the session ends.
    void closeGracefully();

signals:
    // A run ended and its report was let go.
    void runFinished();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildWindow(const ProductionOptions& options);
    void tickNamedPorts(const QStringList& ports);
    QWidget* buildSetup(const ProductionOptions& options);
    void addLineFields(QGridLayout& grid, const BatchOptions& options, int row);
    QWidget* buildJigs();
    QWidget* buildCheck();
    QWidget* buildButtons();
    QWidget* buildTiles();
    void setTabOrders();

    // The plan and its report as they are now.
    void choosePlan();
    void chooseReport();
    void planEdited();
    void settingsChanged();
    void checkPlan();
    void showProblems(const QString& message);
    BatchSettings batchSettings() const;
    static void requireNoWaitingFiles(const BatchSettings& settings);
    std::optional<QString> rangeProblem() const;
    void updateStartEnabled();

    // The jigs.
    void refreshDevices();
    QStringList tickedPorts() const;
    void rebuildTiles(const QStringList& ports);
    JigTile* tileOf(const QString& port) const;

    // The run.
    void startClicked();
    std::optional<QString> reportToStartWith();
    std::optional<QString> askForNewReport();
    void startRun(BatchSettings settings);
    void stopClicked();
    void setRunning(bool running);
    void foldSetup(bool folded);
    void showRun();
    void showFailures();
    void showDoubts(const QList<RowInDoubt>& rows, bool atStart);
    void onRunFinished();

    ProductionEnvironment m_environment;
    QStringList
        m_namedPorts; // given on the command line: listed even when the system lists them not
    QString m_defaultReport; // the report field's default for the plan, as last filled in
    RecordsAddress m_records;
    bool m_planUsable = false;
    bool m_startRefused = false; // the problems listed are why the last start did not go
    bool m_devicesStale = false; // adapters came or went during the run
    qsizetype m_planRows = 0;
    qsizetype m_doneRows = 0;
    std::unique_ptr<BatchRun> m_run;
    qint64 m_runStartedAt = 0;
    qsizetype m_doneAtStart = 0;
    bool m_closeWhenFinished = false;
    bool m_runShown = false; // the summary shows the last run's figures
    QTimer m_runClock;
    DeviceWatcher* m_devices = nullptr;

    QWidget* m_setupRow = nullptr; // folded away while a run shows its jigs
    QLineEdit* edPlan = nullptr;
    QPushButton* btnChoosePlan = nullptr;
    QLineEdit* edReport = nullptr;
    QPushButton* btnChooseReport = nullptr;
    QLineEdit* edLine = nullptr;
    QLineEdit* edIdRange = nullptr;
    QLabel* lbStore = nullptr;
    QComboBox* cbType = nullptr;
    QComboBox* cbBaud = nullptr;
    QComboBox* cbMode = nullptr;
    QListWidget* lstJigs = nullptr;
    QLabel* lbPlan = nullptr;
    QListWidget* lstProblems = nullptr;
    QPushButton* btnStart = nullptr;
    QPushButton* btnStop = nullptr;
    QPushButton* btnSetup = nullptr;
    QLabel* lbStatus = nullptr;
    QLabel* lbFailure = nullptr;
    QLabel* lbDoubts = nullptr;
    TileGrid* tileGrid = nullptr;
    QList<JigTile*> m_tiles;
    BatchSummary* summary = nullptr;
};
