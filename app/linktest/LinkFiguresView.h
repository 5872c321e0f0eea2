#pragma once

#include "linktest/plot/LinkPlotModel.h"

#include <QTableWidget>

class LinkTest;

// A link test's running figures, a row per direction: sent, received, lost, damaged, the loss
// rate and the latest and median latency, the same as the plot shows.
class LinkFiguresView : public QTableWidget {
    Q_OBJECT
public:
    explicit LinkFiguresView(QWidget* parent = nullptr);

    void showFigures(const LinkPlotModel& model, const LinkTest& test);

    enum Column { Direction, Sent, Received, Lost, Corrupted, Loss, LastLatency, Median, Columns };
};
