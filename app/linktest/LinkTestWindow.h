#pragma once

#include "common/TickClock.h"
#include "linktest/LinkDiagnosis.h"
#include "serial/PortNames.h"

#include <QMainWindow>
#include <QTimer>

#include <memory>

class FileWriter;
class LinkFiguresView;
class LinkPlotView;
class LinkTest;
class LinkTestDriver;
class LinkTestSetup;
class QLabel;
class QListWidget;
class QPushButton;

// Where the link test window meets the machine; tests hand in their own devices and clock.
struct LinkTestEnvironment {
    std::shared_ptr<const PortMapping> mapping = std::make_shared<SystemPortMapping>();
    QString deviceFolder = QStringLiteral("/dev"); // watched for adapters plugged in or pulled out
    UsClock clock = systemUsClock();
};

// The radio link test in a window: set up, started and stopped by hand, its plot and figures
// drawn as the packets come, what the figures say about the link once it has ended, and its
// packets and plot saved.
// It runs the link test driver quilmar-cli linktest runs.
class LinkTestWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit LinkTestWindow(LinkTestEnvironment environment, QWidget* parent = nullptr);
    ~LinkTestWindow() override;

    // From the start until the driver said the test has ended.
    bool running() const { return m_running; }

signals:
    // A test ended: its figures, findings and plot are shown whole.
    void testFinished();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* buildButtons();
    QWidget* buildFindings();
    void setTabOrders();

    void startClicked();
    void stopClicked();
    void onFinished();
    void setRunning(bool running);
    void refresh();
    void showFindings(const QList<LinkFinding>& findings);
    void showStatus(const QString& text, bool problem = false);

    using TestFileWriter = void (*)(const LinkTest&, FileWriter&);
    void saveCsv();
    void savePlot();
    void writeTestFile(const QString& path, TestFileWriter write);
    QString suggestedPath(const QString& suffix) const;

    LinkTestEnvironment m_environment;
    std::unique_ptr<LinkTestDriver> m_driver;
    LinkPorts m_ports;
    bool m_running = false;
    QTimer m_refresh;
    QString m_folder;       // where the last file was saved
    QStringList m_findings; // as last shown

    LinkTestSetup* m_setup = nullptr;
    QPushButton* btnStart = nullptr;
    QPushButton* btnStop = nullptr;
    QPushButton* btnSaveCsv = nullptr;
    QPushButton* btnSavePlot = nullptr;
    LinkPlotView* m_plot = nullptr;
    LinkFiguresView* m_figures = nullptr;
    QListWidget* lstFindings = nullptr;
    QLabel* lbStatus = nullptr;
};
