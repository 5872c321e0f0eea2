/*
 * Keeps a copy of the last model given and repaints from it whenever the window system asks, so no
 * test needs to exist while painting.
 */
#include "app/linktest/LinkPlotView.h"

#include "linktest/plot/LinkPlotPainter.h"

#include <QPainter>

LinkPlotView::LinkPlotView(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("plot"));
    setAccessibleName(tr("延迟图"));
    setMinimumSize(480, 300);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void LinkPlotView::setModel(LinkPlotModel model)
{
    // From here on the parameter is moved from; the title below must come from m_model.
    m_model = std::move(model);
    // A screen reader reads the plot's title: the figures it shows.
    setAccessibleDescription(m_model.title());
    update();
}

void LinkPlotView::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    paintLinkPlot(painter, rect(), m_model);
}
