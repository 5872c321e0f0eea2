#pragma once

#include "linktest/plot/LinkPlotModel.h"

#include <QWidget>

// The link test's plot in the window, painted by the same painter as the plot files; it shows
// the model it was last given.
class LinkPlotView : public QWidget {
    Q_OBJECT
public:
    explicit LinkPlotView(QWidget* parent = nullptr);

    void setModel(LinkPlotModel model);
    const LinkPlotModel& model() const { return m_model; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    LinkPlotModel m_model;
};
