// The production window's build, and what it does before a run: the plan and report checked, the
// jigs listed as adapters come and go.
#include "app/production/ProductionWindow.h"

#include "app/AppFont.h"
#include "app/ControlNames.h"
#include "app/production/BatchSummary.h"
#include "app/production/DeviceWatcher.h"
#include "app/production/JigTile.h"
#include "app/production/TileGrid.h"
#include "common/PrintableText.h"
#include "common/WorkflowError.h"
#include "production/BatchOptions.h"
#include "protocol/ModuleSpeeds.h"
#include "serial/PortNames.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr int kTextPixels = 16;
constexpr int kButtonPixels = 22;
// A tile's least width with its share of the spacing: four jigs a row in the window's first size,
// and on a screen 1280 pixels wide.
constexpr int kTileWidth = 265;

} // namespace

// The order matters. buildWindow creates the widgets that every later step writes to,
// tickNamedPorts fills the jig list and its tiles, and the report field gets its text before
// checkPlan reads it. Until checkPlan has passed, m_planUsable is false, so ticking jigs on the
// way cannot enable Start.
ProductionWindow::ProductionWindow(ProductionOptions options, ProductionEnvironment environment,
                                   QWidget* parent)
    : QMainWindow(parent)
    , m_environment(std::move(environment))
{
    setObjectName(QStringLiteral("ProductionWindow"));
    setWindowTitle(tr("Quilmar 生产批量"));
    setFont(songti(kTextPixels));
    buildWindow(options);
    // Only the interval is set here, one refresh of the run's display a second; the clock is not
    // started yet.
    m_runClock.setInterval(1000);
    connect(&m_runClock, &QTimer::timeout, this, &ProductionWindow::showRun);
    m_devices = new DeviceWatcher(m_environment.deviceFolder, this);
    connect(m_devices, &DeviceWatcher::devicesChanged, this, &ProductionWindow::refreshDevices);
    tickNamedPorts(options.batch.job.ports);
    // Kept even when the options name another report, because planEdited compares the field with
    // it to tell a default from a name the operator gave.
    m_defaultReport = defaultReportFor(options.plan);
    m_records = options.batch.records;
    const QString store =
        m_records.kind == RecordsAddress::Kind::None ? QString() : m_records.shown();
    summary->showRecords(store);
    lbStore->setText(store.isEmpty() ? tr("无（只写报告）") : printable(store));
    edReport->setText(options.batch.report.isEmpty() ? m_defaultReport : options.batch.report);
    // Called by hand: setText does not emit editingFinished, so filling the fields has checked
    // nothing so far.
    checkPlan();
    // Started with everything it needs, the window waits for one key: Enter.
    if (btnStart->isEnabled())
        btnStart->setFocus();
}

ProductionWindow::~ProductionWindow() = default;

// A pipe or a device opened to be read would hold up the window until something writes to it; the
// window reads plans and reports that are files.
void ProductionWindow::requireNoWaitingFiles(const BatchSettings& settings)
{
    // Only the kind of each path is looked at; nothing is opened. A path that does not exist
    // passes, so a report still to be created is accepted, and a directory passes too, since
    // opening one does not wait. A device node such as /dev/ttyUSB0 exists but is neither, so it
    // is refused.
    for (const QString& path : {settings.plan, settings.report}) {
        const QFileInfo file(path);
        if (file.exists() && !file.isFile() && !file.isDir())
            throw WorkflowError(FailureKind::Input, tr("%1: 不是普通文件").arg(printable(path)));
    }
}

void ProductionWindow::buildWindow(const ProductionOptions& options)
{
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    m_setupRow = new QWidget(central);
    auto* top = new QHBoxLayout(m_setupRow);
    top->setContentsMargins(0, 0, 0, 0);
    // The stretch factors share the row 3:2:3, so the jig list gets a quarter of the width and the
    // two boxes beside it three eighths each.
    top->addWidget(buildSetup(options), 3);
    top->addWidget(buildJigs(), 2);
    top->addWidget(buildCheck(), 3);
    layout->addWidget(m_setupRow);
    layout->addWidget(buildButtons());
    lbFailure = named(new QLabel(central), QStringLiteral("lbFailure"));
    lbFailure->setWordWrap(true);
    lbFailure->setMargin(8);
    lbFailure->setTextInteractionFlags(Qt::TextSelectableByMouse);
    setResultLook(*lbFailure, ResultLook::Failed);
    lbFailure->hide();
    layout->addWidget(lbFailure);
    lbDoubts = named(new QLabel(central), QStringLiteral("lbDoubts"));
    lbDoubts->setWordWrap(true);
    lbDoubts->setMargin(8);
    lbDoubts->setTextInteractionFlags(Qt::TextSelectableByMouse);
    setResultLook(*lbDoubts, ResultLook::InDoubt);
    lbDoubts->hide();
    layout->addWidget(lbDoubts);
    // The only entry with a stretch factor, so the tiles take the height left over, and gain more
    // when the setup row is hidden.
    layout->addWidget(buildTiles(), 1);
    summary = named(new BatchSummary(central), QStringLiteral("summary"));
    layout->addWidget(summary);
    setCentralWidget(central);
    // Needs every widget it names to exist and to be in this window, so it comes after all the
    // build functions.
    setTabOrders();
    resize(1100, 780);
}

// The ports named at the start, as the devices they stand for, listed and ticked.
void ProductionWindow::tickNamedPorts(const QStringList& ports)
{
    // The environment's mapping must be set, as it is dereferenced here without a test. A name it
    // has no device for is kept as given, so that it still gets a line in the list.
    for (const QString& port : ports) {
        const QString device = deviceForPortName(port, *m_environment.batch.mapping);
        m_namedPorts.append(device.isEmpty() ? port : device);
    }
    // Two names can stand for one device; without this the device could be listed twice.
    m_namedPorts.removeDuplicates();
    // The list is filled before anything is ticked, because the ticks live in the list's items.
    // Each tick below then emits itemChanged, which gives that port its tile.
    refreshDevices();
    for (int i = 0; i < lstJigs->count(); ++i)
        if (m_namedPorts.contains(lstJigs->item(i)->text()))
            lstJigs->item(i)->setCheckState(Qt::Checked);
}

QWidget* ProductionWindow::buildSetup(const ProductionOptions& options)
{
    auto* box = named(new QGroupBox(tr("计划与报告"), this), QStringLiteral("gbSetup"));
    auto* grid = new QGridLayout(box);
    edPlan = named(new QLineEdit(options.plan, box), QStringLiteral("edPlan"));
    btnChoosePlan = named(new QPushButton(tr("选择…"), box), QStringLiteral("btnChoosePlan"));
    btnChoosePlan->setAccessibleName(tr("选择计划表"));
    edReport = named(new QLineEdit(box), QStringLiteral("edReport"));
    btnChooseReport = named(new QPushButton(tr("选择…"), box), QStringLiteral("btnChooseReport"));
    btnChooseReport->setAccessibleName(tr("选择报告"));
    cbType = named(new QComboBox(box), QStringLiteral("cbType"));
    cbType->addItems(ModuleType::identifiers());
    cbType->setCurrentText(options.batch.job.type.identifier());
    cbBaud = named(new QComboBox(box), QStringLiteral("cbBaud"));
    for (const qint32 speed : kModuleSpeeds)
        cbBaud->addItem(QString::number(speed), speed);
    // The speed has to be one of kModuleSpeeds: for any other, findData returns -1 and the box is
    // left with no entry chosen.
    cbBaud->setCurrentIndex(cbBaud->findData(options.batch.job.portSettings.speed));
    cbMode = named(new QComboBox(box), QStringLiteral("cbMode"));
    // The mode travels as the item's data, an int that batchSettings casts back to FlowMode, so
    // the wording and order of the entries can change freely.
    cbMode->addItem(tr("A（无流控）"), int(FlowMode::A));
    cbMode->addItem(tr("B（RTS/CTS）"), int(FlowMode::B));
    cbMode->setCurrentIndex(cbMode->findData(int(options.batch.job.portSettings.mode)));

    grid->addWidget(fieldLabel(tr("计划表(&P)"), edPlan, box), 0, 0);
    grid->addWidget(edPlan, 0, 1);
    grid->addWidget(btnChoosePlan, 0, 2);
    grid->addWidget(fieldLabel(tr("报告(&R)"), edReport, box), 1, 0);
    grid->addWidget(edReport, 1, 1);
    grid->addWidget(btnChooseReport, 1, 2);
    grid->addWidget(fieldLabel(tr("模块类型(&T)"), cbType, box), 2, 0);
    grid->addWidget(cbType, 2, 1, 1, 2);
    grid->addWidget(fieldLabel(tr("串口波特率(&B)"), cbBaud, box), 3, 0);
    grid->addWidget(cbBaud, 3, 1, 1, 2);
    grid->addWidget(fieldLabel(tr("USB模式(&M)"), cbMode, box), 4, 0);
    grid->addWidget(cbMode, 4, 1, 1, 2);
    // Takes rows 5, 6 and 7. Row 8 is the first empty one and is given the stretch below, which
    // keeps the fields together at the top; a further field here has to move that number too.
    addLineFields(*grid, options.batch, 5);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(8, 1);

    // Connected only once the fields hold their first values. A change of cbType after its
    // connection runs settingsChanged and so checkPlan, which uses lbPlan, lstProblems and
    // summary, and these are not built yet.
    connect(btnChoosePlan, &QPushButton::clicked, this, &ProductionWindow::choosePlan);
    connect(btnChooseReport, &QPushButton::clicked, this, &ProductionWindow::chooseReport);
    connect(edPlan, &QLineEdit::editingFinished, this, &ProductionWindow::planEdited);
    connect(edReport, &QLineEdit::editingFinished, this, &ProductionWindow::settingsChanged);
    connect(cbType, &QComboBox::currentIndexChanged, this, &ProductionWindow::settingsChanged);
    return box;
}

// The production line's own: its name in the records, the range "auto" rows take their IDs from,
// and the store every module goes into (chosen by --records or QUILMAR_RECORDS).
void ProductionWindow::addLineFields(QGridLayout& grid, const BatchOptions& options, int row)
{
    // The grid must already be installed on a widget, as buildSetup does by constructing it with
    // the box; otherwise this is null and the fields have no parent.
    QWidget* box = grid.parentWidget();
    edLine = named(new QLineEdit(options.productionLine, box), QStringLiteral("edLine"));
    // The limit also cuts a name that came with the options, not just what is typed.
    edLine->setMaxLength(kLongestLineName);
    edIdRange = named(new QLineEdit(box), QStringLiteral("edIdRange"));
    edIdRange->setPlaceholderText(tr("如 1000-1FFF（计划中 id 为 auto 的行）"));
    if (options.idRange)
        edIdRange->setText(idRangeText(*options.idRange));
    lbStore = named(new QLabel(box), QStringLiteral("lbStore"));
    lbStore->setWordWrap(true);
    lbStore->setTextInteractionFlags(Qt::TextSelectableByMouse);
    grid.addWidget(fieldLabel(tr("生产线(&L)"), edLine, box), row, 0);
    grid.addWidget(edLine, row, 1, 1, 2);
    grid.addWidget(fieldLabel(tr("ID范围(&I)"), edIdRange, box), row + 1, 0);
    grid.addWidget(edIdRange, row + 1, 1, 1, 2);
    grid.addWidget(fieldLabel(tr("记录库"), lbStore, box), row + 2, 0);
    grid.addWidget(lbStore, row + 2, 1, 1, 2);
    connect(edLine, &QLineEdit::editingFinished, this, &ProductionWindow::settingsChanged);
    connect(edIdRange, &QLineEdit::editingFinished, this, &ProductionWindow::settingsChanged);
}

QWidget* ProductionWindow::buildJigs()
{
    auto* box = named(new QGroupBox(tr("工位"), this), QStringLiteral("gbJigs"));
    auto* layout = new QVBoxLayout(box);
    lstJigs = named(new QListWidget(box), QStringLiteral("lstJigs"));
    lstJigs->setAccessibleName(tr("工位：勾选要使用的串口"));
    layout->addWidget(lstJigs);
    // Runs for each tick set or cleared by hand or by tickNamedPorts; refreshDevices blocks the
    // signal while it refills the list. During a run the tiles belong to the ports being worked
    // on, so a changed item leaves them alone.
    connect(lstJigs, &QListWidget::itemChanged, this, [this] {
        if (running())
            return;
        rebuildTiles(tickedPorts());
        if (m_startRefused) // what kept the last start from going may have been a jig
            checkPlan();
        // Still needed when checkPlan was not called: the first jig ticked or the last one
        // unticked changes whether Start is allowed, though the plan's verdict stands.
        updateStartEnabled();
    });
    return box;
}

QWidget* ProductionWindow::buildCheck()
{
    auto* box = named(new QGroupBox(tr("计划检查"), this), QStringLiteral("gbCheck"));
    auto* layout = new QVBoxLayout(box);
    lbPlan = named(new QLabel(box), QStringLiteral("lbPlan"));
    lbPlan->setWordWrap(true);
    lbPlan->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lstProblems = named(new QListWidget(box), QStringLiteral("lstProblems"));
    lstProblems->setAccessibleName(tr("计划中的问题"));
    lstProblems->setWordWrap(true);
    layout->addWidget(lbPlan);
    layout->addWidget(lstProblems, 1);
    return box;
}

QWidget* ProductionWindow::buildButtons()
{
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    QFont large = songti(kButtonPixels);
    large.setBold(true);
    btnStart = named(new QPushButton(tr("开始"), row), QStringLiteral("btnStart"));
    btnStop = named(new QPushButton(tr("停止"), row), QStringLiteral("btnStop"));
    for (QPushButton* button : {btnStart, btnStop}) {
        button->setFont(large);
        button->setMinimumSize(140, 48);
        button->setAutoDefault(true); // Enter presses the button that has the focus
        layout->addWidget(button);
    }
    btnStop->setEnabled(false);
    btnSetup = named(new QPushButton(tr("收起设置"), row), QStringLiteral("btnSetup"));
    btnSetup->setCheckable(true);
    btnSetup->setChecked(true);
    btnSetup->setAccessibleName(tr("显示设置"));
    btnSetup->setMinimumHeight(48);
    layout->addWidget(btnSetup);
    // The button is checked while the settings are shown, so its state is inverted for foldSetup.
    // It is connected after setChecked, which would otherwise call foldSetup during the build.
    connect(btnSetup, &QPushButton::toggled, this, [this](bool shown) { foldSetup(!shown); });
    lbStatus =
        named(new QLabel(tr("选好计划表，勾选工位，按“开始”。"), row), QStringLiteral("lbStatus"));
    lbStatus->setFont(songti(kButtonPixels - 4));
    lbStatus->setWordWrap(true);
    layout->addWidget(lbStatus, 1);
    connect(btnStart, &QPushButton::clicked, this, &ProductionWindow::startClicked);
    connect(btnStop, &QPushButton::clicked, this, &ProductionWindow::stopClicked);
    return row;
}

QWidget* ProductionWindow::buildTiles()
{
    auto* area = named(new QScrollArea(this), QStringLiteral("tiles"));
    area->setAccessibleName(tr("工位状态"));
    // Makes the grid follow the width of the visible area; TileGrid works out its columns from its
    // own width. With kTileWidth at 265, four columns need 1060 pixels.
    area->setWidgetResizable(true);
    tileGrid = new TileGrid(kTileWidth, area);
    area->setWidget(tileGrid);
    return area;
}

void ProductionWindow::setTabOrders()
{
    const QList<QWidget*> order{edPlan,      btnChoosePlan, edReport, btnChooseReport, cbType,
                                cbBaud,      cbMode,        edLine,   edIdRange,       lstJigs,
                                lstProblems, btnStart,      btnStop,  btnSetup};
    // Links each widget to the next, so the bound stops one short of the end: 14 widgets make 13
    // links.
    for (qsizetype i = 0; i + 1 < order.size(); ++i)
        setTabOrder(order.at(i), order.at(i + 1));
}

void ProductionWindow::choosePlan()
{
    const QString chosen = QFileDialog::getOpenFileName(this, tr("选择计划表"),
                                                        QFileInfo(edPlan->text()).absolutePath(),
                                                        tr("计划表 (*.csv);;所有文件 (*)"));
    // The dialog was cancelled; plan, report and check stay as they were.
    if (chosen.isEmpty())
        return;
    edPlan->setText(chosen);
    // The field's editingFinished is not emitted by setText, so its handler is called directly.
    planEdited();
}

void ProductionWindow::chooseReport()
{
    const QString chosen = QFileDialog::getSaveFileName(
        this, tr("选择报告"), edReport->text(), tr("报告 (*.csv)"), nullptr,
        QFileDialog::DontConfirmOverwrite); // an old report is resumed, never overwritten
    if (chosen.isEmpty())
        return;
    edReport->setText(chosen);
    settingsChanged();
}

// A report the operator did not name follows the plan.
void ProductionWindow::planEdited()
{
    // The field is compared with the default of the previous plan, so m_defaultReport may be
    // replaced only after the comparison. A name that differs from that default is the operator's
    // own and survives the change of plan; an emptied field takes the new default.
    const QString fresh = defaultReportFor(edPlan->text());
    if (edReport->text().isEmpty() || edReport->text() == m_defaultReport)
        edReport->setText(fresh);
    m_defaultReport = fresh;
    settingsChanged();
}

// Another plan, report or type: the last run's figures no longer hold.
void ProductionWindow::settingsChanged()
{
    // Cleared before the check, because checkPlan puts the plan's own figures in the summary only
    // while this is false.
    m_runShown = false;
    checkPlan();
}

BatchSettings ProductionWindow::batchSettings() const
{
    // Reads the fields as they stand at the moment of the call. Text in the range field that is no
    // range comes out as no range at all, without an error, so a caller must ask rangeProblem as
    // well, as checkPlan does. A type that does not parse falls back to the start type.
    PortSettings line;
    line.speed = cbBaud->currentData().toInt();
    line.mode = FlowMode(cbMode->currentData().toInt());
    BatchSettings settings;
    settings.plan = edPlan->text();
    settings.report = edReport->text();
    settings.ports = tickedPorts();
    settings.portSettings = line;
    settings.type = ModuleType::parse(cbType->currentText()).value_or(ModuleType::startType());
    settings.records = m_records;
    settings.productionLine = edLine->text();
    settings.idRange = idRangeFrom(edIdRange->text().trimmed());
    return settings;
}

// A range typed that is no range; an empty field is none.
std::optional<QString> ProductionWindow::rangeProblem() const
{
    // The problem is returned as text, and nothing is returned when the field is empty or parses.
    // The caller decides what to do with it; checkPlan throws it to join the other input errors.
    const QString range = edIdRange->text().trimmed();
    if (range.isEmpty() || idRangeFrom(range))
        return std::nullopt;
    return tr("ID范围 %1：应为两个四位十六进制的ID，如 1000-1FFF，前一个不大于后一个")
        .arg(printable(range));
}

// The plan and the report as quilmar-cli batch --check sees them: nothing locked or opened.
void ProductionWindow::checkPlan()
{
    if (running())
        return;
    lstProblems->clear();
    // Reset before anything can fail, so each early return below leaves Start disabled until a
    // later check succeeds.
    m_planUsable = false;
    m_startRefused = false;
    summary->showReport(edReport->text());
    if (edPlan->text().isEmpty()) {
        lbPlan->setText(tr("请选择计划表。"));
        updateStartEnabled();
        return;
    }
    BatchSettings settings = batchSettings();
    // The check is about the plan and report alone, so it gives its verdict before any jig is
    // ticked. That at least one is ticked is left to updateStartEnabled.
    settings.ports.clear();
    // A run of its own that lives only for this call. m_run is untouched, so running() stays
    // false, and whatever the window needs from the check is copied or shown before the function
    // returns.
    BatchRun check(settings, m_environment.batch);
    try {
        // Asked first, since batchSettings has already turned a mistyped range into none and
        // prepare could not tell the difference.
        if (const std::optional<QString> problem = rangeProblem())
            throw WorkflowError(FailureKind::Input, *problem);
        // Has to come before prepare, which would otherwise be the one to meet a pipe or device.
        requireNoWaitingFiles(settings);
        check.prepare(BatchRun::Preparation::CheckOnly);
    } catch (const AppError& error) {
        lbPlan->setText(tr("计划表或报告有问题，改正后才能开始："));
        showProblems(error.message());
        updateStartEnabled();
        return;
    }
    m_planUsable = true;
    m_planRows = check.planRows();
    m_doneRows = check.done();
    lbPlan->setText(m_doneRows > 0
                        ? tr("计划 %1 行。报告中已有本计划的 %2 行完成，还剩 %3 行。")
                              .arg(QString::number(m_planRows), QString::number(m_doneRows),
                                   QString::number(check.rowsToDo()))
                        : tr("计划 %1 行。").arg(QString::number(m_planRows)));
    // Rows in doubt are named with what to do before anything starts.
    for (const RowInDoubt& row : check.inDoubtAtStart())
        lstProblems->addItem(inDoubtText(row));
    // After a run its figures stay in the summary although the plan is checked again, until
    // settingsChanged clears m_runShown.
    if (!m_runShown)
        summary->showFigures({.planRows = m_planRows,
                              .done = m_doneRows,
                              .inDoubt = check.inDoubtAtStart().size(),
                              .settled = check.settled()},
                             m_doneRows);
    updateStartEnabled();
}

void ProductionWindow::showProblems(const QString& message)
{
    // One message can carry several problems, one a line. Blank lines are dropped, so "a\n\nb"
    // makes two entries.
    lstProblems->clear();
    for (const QString& line : message.split(u'\n', Qt::SkipEmptyParts))
        lstProblems->addItem(line);
}

void ProductionWindow::updateStartEnabled()
{
    // Has to be called after a change to any of the three conditions: a run, the plan's verdict or
    // the ticks.
    btnStart->setEnabled(!running() && m_planUsable && !tickedPorts().isEmpty());
}

// The machine's serial devices and the ports named at the start, ticks kept.
void ProductionWindow::refreshDevices()
{
    if (running()) { // the run's jigs stay as they are; the list follows when it ends
        m_devicesStale = true;
        return;
    }
    m_devicesStale = false;
    // Read before the list is cleared, since the items are the only place the ticks are kept. A
    // ticked device that has gone and was not named at the start loses its tick, and comes back
    // unticked.
    const QStringList ticked = tickedPorts();
    QStringList devices = m_environment.batch.mapping->devices();
    for (const QString& port : m_namedPorts)
        if (!devices.contains(port))
            devices.append(port);
    // Filling the list would emit itemChanged for items as they are set, and the handler would
    // rebuild the tiles from a half-filled list, deleting those of ports not reached yet along
    // with their last results. The tiles and Start are therefore brought up to date once, below.
    const QSignalBlocker quiet(lstJigs);
    lstJigs->clear();
    for (const QString& device : devices) {
        auto* item = new QListWidgetItem(device, lstJigs);
        item->setToolTip(deviceDescription(device));
        // Set for unticked devices too: an item without a check state shows no box to tick.
        item->setCheckState(ticked.contains(device) ? Qt::Checked : Qt::Unchecked);
    }
    rebuildTiles(tickedPorts());
    updateStartEnabled();
}

QStringList ProductionWindow::tickedPorts() const
{
    // Follows the order of the list, which is also the order of the tiles. The text is the
    // device's name and serves as the key by which tiles are found again.
    QStringList ports;
    for (int i = 0; i < lstJigs->count(); ++i)
        if (lstJigs->item(i)->checkState() == Qt::Checked)
            ports.append(lstJigs->item(i)->text());
    return ports;
}

// A tile per port, in the ports' order; a port's tile stays with its last results.
void ProductionWindow::rebuildTiles(const QStringList& ports)
{
    // With tiles for A and B and the ports B and C, B's tile is moved over, C gets a new one, and
    // A's is all that remains in m_tiles to be deleted.
    QList<JigTile*> tiles;
    for (const QString& port : ports) {
        auto found = std::find_if(m_tiles.begin(), m_tiles.end(),
                                  [&port](const JigTile* tile) { return tile->title() == port; });
        if (found != m_tiles.end()) {
            tiles.append(*found);
            // Taken out so that what is left after the loop is just the tiles no port wants.
            m_tiles.erase(found);
        } else {
            tiles.append(new JigTile(port, tileGrid));
        }
    }
    // The grid still holds pointers to the deleted tiles until setTiles replaces its list, so
    // nothing that lays it out may come between.
    qDeleteAll(m_tiles);
    m_tiles = tiles;
    tileGrid->setTiles(QList<QWidget*>(m_tiles.cbegin(), m_tiles.cend()));
}

JigTile* ProductionWindow::tileOf(const QString& port) const
{
    // Gives nullptr for a port without a tile, so callers have to test the result. The tile stays
    // the grid's child and may be deleted by the next rebuildTiles.
    for (JigTile* tile : m_tiles)
        if (tile->title() == port)
            return tile;
    return nullptr;
}
