#pragma once

#include "linktest/LinkTest.h"
#include "serial/PortSettings.h"

#include <QGroupBox>

#include <memory>

class DeviceWatcher;
class PortMapping;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QSpinBox;

// A link test as the operator set it up: its plan, the ports of both ends (B's empty in an echo
// test) and their line.
struct LinkTestChoice {
    LinkTestPlan plan;
    QString portA;
    QString portB;
    PortSettings line;
};

// The link test window's setup: the two ports (or one and its looped-back far module), the line's
// speed and mode, the packets' size and interval, and when the test ends. The same choices, and
// limits, as quilmar-cli linktest's options.
class LinkTestSetup : public QGroupBox {
    Q_OBJECT
public:
    LinkTestSetup(std::shared_ptr<const PortMapping> mapping, const QString& deviceFolder,
                  QWidget* parent = nullptr);

    // The test the fields describe; a WorkflowError (input) naming what is missing.
    LinkTestChoice choice() const;
    // The fields in the order Tab visits them.
    QList<QWidget*> fields() const;

private:
    void buildPorts(QGridLayout& grid);
    void buildLine(QGridLayout& grid);
    void buildPackets(QGridLayout& grid);
    void buildEnding(QGridLayout& grid);
    void refreshPorts();
    void lineChanged();
    void endingChanged();
    LinkTestPlan plan() const;

    std::shared_ptr<const PortMapping> m_mapping;
    DeviceWatcher* m_devices = nullptr;
    QComboBox* cbPortA = nullptr;
    QComboBox* cbPortB = nullptr;
    QCheckBox* chkEcho = nullptr;
    QCheckBox* chkBothWays = nullptr;
    QComboBox* cbBaud = nullptr;
    QComboBox* cbMode = nullptr;
    QSpinBox* sbSize = nullptr;
    QSpinBox* sbInterval = nullptr;
    QComboBox* cbEnd = nullptr;
    QSpinBox* sbCount = nullptr;
    QSpinBox* sbDuration = nullptr;
};
