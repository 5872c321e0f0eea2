/*
 * Turns the operator's fields into a LinkTestChoice. The build methods create the fields, and
 * three handlers keep them consistent: refreshPorts follows the device list, lineChanged the
 * limits of payload and interval, endingChanged the field that belongs to the chosen ending.
 * plan() reads the fields without checking them and serves lineChanged as well; choice() adds the
 * ports and the line and throws when a port is missing or used twice.
 */
#include "app/linktest/LinkTestSetup.h"

#include "app/ControlNames.h"
#include "app/production/DeviceWatcher.h"
#include "common/PrintableText.h"
#include "common/WorkflowError.h"
#include "protocol/ModuleSpeeds.h"
#include "serial/PortNames.h"
#include "serial/PortOpening.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRandomGenerator>
#include <QSpinBox>

#include <cmath>

namespace {

// The limits quilmar-cli linktest puts on its options.
constexpr int kMostPackets = 1'000'000;
constexpr int kLongestIntervalMs = 3'600'000;
// A week, 604,800 seconds; plan() turns it into 604,800,000 milliseconds.
constexpr int kLongestSeconds = 7 * 24 * 3600;

// Stored as item data in cbEnd, so the meaning of an entry does not hang on its position in the
// list.
enum class Ending { Count, Duration, UntilStopped };

} // namespace

// All four build methods must run before lineChanged, because it calls plan(), which reads fields
// from each of them. The three handlers are then called once by hand to give the fields their
// first limits, ports and visibility.
LinkTestSetup::LinkTestSetup(std::shared_ptr<const PortMapping> mapping,
                             const QString& deviceFolder, QWidget* parent)
    : QGroupBox(tr("测试设置"), parent)
    , m_mapping(std::move(mapping))
{
    setObjectName(QStringLiteral("gbSetup"));
    auto* grid = new QGridLayout(this);
    buildPorts(*grid);
    buildLine(*grid);
    buildPackets(*grid);
    buildEnding(*grid);
    grid->setColumnStretch(1, 1);
    refreshPorts();
    lineChanged();
    endingChanged();
    m_devices = new DeviceWatcher(deviceFolder, this);
    connect(m_devices, &DeviceWatcher::devicesChanged, this, &LinkTestSetup::refreshPorts);
}

void LinkTestSetup::buildPorts(QGridLayout& grid)
{
    cbPortA = named(new QComboBox(this), QStringLiteral("cbPortA"));
    cbPortB = named(new QComboBox(this), QStringLiteral("cbPortB"));
    for (QComboBox* port : {cbPortA, cbPortB}) {
        port->setEditable(true); // a device the system does not list, or COMn
        port->setInsertPolicy(QComboBox::NoInsert);
    }
    chkEcho = named(new QCheckBox(tr("回环：远端 TXD 接 RXD，只用端口A(&E)"), this),
                    QStringLiteral("chkEcho"));
    chkEcho->setAccessibleName(tr("回环，只用端口A"));
    chkBothWays =
        named(new QCheckBox(tr("双向：B 也向 A 发包(&W)"), this), QStringLiteral("chkBothWays"));
    chkBothWays->setAccessibleName(tr("双向"));
    grid.addWidget(fieldLabel(tr("端口A(&A)"), cbPortA, this), 0, 0);
    grid.addWidget(cbPortA, 0, 1);
    grid.addWidget(fieldLabel(tr("端口B(&B)"), cbPortB, this), 1, 0);
    grid.addWidget(cbPortB, 1, 1);
    grid.addWidget(chkEcho, 2, 0, 1, 2);
    grid.addWidget(chkBothWays, 3, 0, 1, 2);
    connect(chkEcho, &QCheckBox::toggled, this, [this](bool echo) {
        // The B field keeps its text and the both-ways box its tick while disabled, so they return
        // when echo is switched off. That is why plan() and choice() check echo themselves.
        cbPortB->setEnabled(!echo);
        chkBothWays->setEnabled(!echo);
        lineChanged(); // an echo's packet crosses the air twice
    });
}

void LinkTestSetup::buildLine(QGridLayout& grid)
{
    cbBaud = named(new QComboBox(this), QStringLiteral("cbBaud"));
    for (const qint32 speed : kModuleSpeeds)
        cbBaud->addItem(QString::number(speed), speed);
    cbBaud->setCurrentIndex(kFactorySpeedIndex);
    cbMode = named(new QComboBox(this), QStringLiteral("cbMode"));
    cbMode->addItem(tr("A（无流控）"), int(FlowMode::A));
    cbMode->addItem(tr("B（RTS/CTS）"), int(FlowMode::B));
    cbBaud->setToolTip(tr("串口以这个速度运行，须等于两个模块的模块速度。"));
    grid.addWidget(fieldLabel(tr("模块速度(&S)"), cbBaud, this), 4, 0);
    grid.addWidget(cbBaud, 4, 1);
    grid.addWidget(fieldLabel(tr("USB模式(&M)"), cbMode, this), 5, 0);
    grid.addWidget(cbMode, 5, 1);
    // Connected after the speeds are filled in and the factory speed is chosen. Earlier, those
    // changes would call lineChanged while sbSize, sbInterval and cbEnd are still null.
    connect(cbBaud, &QComboBox::currentIndexChanged, this, &LinkTestSetup::lineChanged);
}

void LinkTestSetup::buildPackets(QGridLayout& grid)
{
    sbSize = named(new QSpinBox(this), QStringLiteral("sbSize"));
    sbSize->setSuffix(tr(" 字节"));
    // The starting values of size and count come from a default-constructed LinkTestPlan, so they
    // change along with it.
    sbSize->setValue(LinkTestPlan().payloadSize);
    sbSize->setToolTip(tr("每包的数据字节数；包另有19字节。"));
    sbInterval = named(new QSpinBox(this), QStringLiteral("sbInterval"));
    sbInterval->setSuffix(tr(" 毫秒"));
    sbInterval->setToolTip(
        tr("相邻两包的间隔。默认：线路速度下一包的时间（回环时为两倍）再加20%。"));
    grid.addWidget(fieldLabel(tr("每包数据(&D)"), sbSize, this), 6, 0);
    grid.addWidget(sbSize, 6, 1);
    grid.addWidget(fieldLabel(tr("间隔(&I)"), sbInterval, this), 7, 0);
    grid.addWidget(sbInterval, 7, 1);
    connect(sbSize, &QSpinBox::valueChanged, this, &LinkTestSetup::lineChanged);
}

void LinkTestSetup::buildEnding(QGridLayout& grid)
{
    cbEnd = named(new QComboBox(this), QStringLiteral("cbEnd"));
    cbEnd->addItem(tr("发完包数"), int(Ending::Count));
    cbEnd->addItem(tr("到时长"), int(Ending::Duration));
    cbEnd->addItem(tr("手动停止"), int(Ending::UntilStopped));
    sbCount = named(new QSpinBox(this), QStringLiteral("sbCount"));
    sbCount->setRange(1, kMostPackets);
    sbCount->setValue(LinkTestPlan().count);
    sbCount->setSuffix(tr(" 个包"));
    sbCount->setAccessibleName(tr("每个方向的包数"));
    sbDuration = named(new QSpinBox(this), QStringLiteral("sbDuration"));
    sbDuration->setRange(1, kLongestSeconds);
    sbDuration->setValue(60);
    sbDuration->setSuffix(tr(" 秒"));
    sbDuration->setAccessibleName(tr("时长（秒）"));
    auto* row = new QHBoxLayout;
    row->addWidget(cbEnd, 1);
    row->addWidget(sbCount, 1);
    row->addWidget(sbDuration, 1);
    grid.addWidget(fieldLabel(tr("结束(&N)"), cbEnd, this), 8, 0);
    grid.addLayout(row, 8, 1);
    connect(cbEnd, &QComboBox::currentIndexChanged, this, &LinkTestSetup::endingChanged);
}

// The machine's serial devices, each with what the system knows of it; what was chosen or typed
// stays.
void LinkTestSetup::refreshPorts()
{
    // Runs at construction and again at each devicesChanged, possibly while the operator is
    // typing.
    const QStringList devices = m_mapping->devices();
    for (QComboBox* port : {cbPortA, cbPortB}) {
        const QString chosen = port->currentText();
        port->clear();
        for (const QString& device : devices) {
            port->addItem(device);
            port->setItemData(port->count() - 1, deviceDescription(device), Qt::ToolTipRole);
        }
        // Needed because clear() empties the edit text and the first addItem then selects that
        // device. The saved text goes back even when its device is gone from the list.
        port->setEditText(chosen);
    }
    // Only an empty field gets a suggestion: the first device for A, the second for B. value()
    // gives an empty string past the end, so with one device B stays empty.
    if (cbPortA->currentText().isEmpty())
        cbPortA->setEditText(devices.value(0));
    if (cbPortB->currentText().isEmpty())
        cbPortB->setEditText(devices.value(1));
}

// The largest payload a second of the line carries, and the interval the air needs, follow the
// speed, the payload and whether packets cross the air twice.
void LinkTestSetup::lineChanged()
{
    const qint32 speed = cbBaud->currentData().toInt();
    // A smaller limit can cut the current size, which fires valueChanged and runs lineChanged once
    // more inside this call. plan() is therefore taken afterwards, with the size already cut.
    sbSize->setRange(0, LinkTestPlan::largestPayload(speed));
    const LinkTestPlan line = plan();
    // Must be read before setRange moves the minimum. Otherwise a field left at the default 40
    // would, when the minimum falls to 20, turn into an explicit 40 ms.
    const bool wasDefault = sbInterval->value() == sbInterval->minimum();
    // Below the shortest gap the air allows stands the default: what the field shows as its least.
    const int shortest = int(std::ceil(line.shortestIntervalMs()));
    // The minimum is a marker, not an interval. If the shortest gap is 12.3 ms, shortest is 13 and
    // the minimum 12: 13 is the least that can be chosen, and 12 means the default. An explicit
    // value that falls below the new range is raised to the minimum and so becomes the default
    // too.
    sbInterval->setRange(shortest - 1, kLongestIntervalMs);
    if (wasDefault)
        sbInterval->setValue(sbInterval->minimum());
    // Shown in place of the number while the field stands at its minimum, so the operator sees the
    // default interval instead of the marker.
    sbInterval->setSpecialValueText(tr("默认 %1 毫秒").arg(line.defaultIntervalMs()));
}

// Ending by hand hides both number fields; their values stay for when their ending is chosen
// again.
void LinkTestSetup::endingChanged()
{
    const auto ending = Ending(cbEnd->currentData().toInt());
    sbCount->setVisible(ending == Ending::Count);
    sbDuration->setVisible(ending == Ending::Duration);
}

// Leaves the test number at its default; choice() draws it.
LinkTestPlan LinkTestSetup::plan() const
{
    LinkTestPlan plan;
    plan.portSpeed = cbBaud->currentData().toInt();
    plan.echo = chkEcho->isChecked();
    plan.bothWays = chkBothWays->isChecked() && !plan.echo;
    plan.payloadSize = sbSize->value();
    // The marker value is passed on as 0, never as a number of milliseconds.
    plan.intervalMs = sbInterval->value() == sbInterval->minimum() ? 0 : sbInterval->value();
    switch (Ending(cbEnd->currentData().toInt())) {
    case Ending::Count:
        plan.count = sbCount->value();
        break;
    case Ending::Duration:
        // Cleared in both endings that do not go by packets, so the plan's default count does not
        // stay in force. Duration then sets its own limit, while UntilStopped adds none.
        plan.count = 0;
        plan.durationMs = qint64(sbDuration->value()) * 1000;
        break;
    case Ending::UntilStopped:
        plan.count = 0;
        break;
    }
    return plan;
}

// The checks run in field order and the first failure is the one reported. In an echo test port B
// is passed as empty, whatever its disabled field still says, and both B checks are skipped.
// Blanks around a typed name are removed, so a name of blanks counts as missing.
LinkTestChoice LinkTestSetup::choice() const
{
    LinkTestChoice choice{.plan = plan(),
                          .portA = cbPortA->currentText().trimmed(),
                          .portB =
                              chkEcho->isChecked() ? QString() : cbPortB->currentText().trimmed(),
                          .line = {.speed = cbBaud->currentData().toInt(),
                                   .mode = FlowMode(cbMode->currentData().toInt())}};
    if (choice.portA.isEmpty())
        throw WorkflowError(FailureKind::Input, tr("请选择端口A。"));
    if (!choice.plan.echo && choice.portB.isEmpty())
        throw WorkflowError(FailureKind::Input, tr("请选择端口B，或者勾选“回环”。"));
    // Compares the devices the names stand for, not the names, so two names mapped to one device
    // are caught as well.
    if (!choice.plan.echo &&
        deviceOf(choice.portA, *m_mapping) == deviceOf(choice.portB, *m_mapping))
        throw WorkflowError(FailureKind::Input,
                            tr("端口A和端口B是同一个端口：%1").arg(printable(choice.portA)));
    // Each test its own number, so that packets of an earlier one still in a module are not taken.
    choice.plan.test = quint16(QRandomGenerator::global()->bounded(0x10000));
    return choice;
}

// Lists sbCount and sbDuration together although at most one is visible; Qt passes over hidden
// widgets when Tab is pressed.
QList<QWidget*> LinkTestSetup::fields() const
{
    return {cbPortA, cbPortB,    chkEcho, chkBothWays, cbBaud,    cbMode,
            sbSize,  sbInterval, cbEnd,   sbCount,     sbDuration};
}
