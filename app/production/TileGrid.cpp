/*
 * Lays widgets out row by row, in as many columns as its width allows, and places them again when
 * a resize changes that number.
 */
#include "app/production/TileGrid.h"

#include <QGridLayout>
#include <QResizeEvent>

TileGrid::TileGrid(int tileWidth, QWidget* parent)
    : QWidget(parent)
    , m_tileWidth(tileWidth)
    , m_layout(new QGridLayout(this))
{
    m_layout->setAlignment(Qt::AlignTop);
}

void TileGrid::setTiles(const QList<QWidget*>& tiles)
{
    for (QWidget* tile : tiles)
        tile->setParent(this);
    m_tiles = tiles;
    // No real column count is 0, so place cannot return early when the new tiles are as many as
    // the old.
    m_columns = 0;
    place();
}

void TileGrid::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}

void TileGrid::place()
{
    const int columns = std::max(1, width() / m_tileWidth);
    if (columns == m_columns && m_layout->count() == m_tiles.size())
        return;
    m_columns = columns;
    // Deletes the layout's items only; the tiles themselves live on.
    while (m_layout->count() > 0)
        delete m_layout->takeAt(0);
    for (qsizetype index = 0; index < m_tiles.size(); ++index) {
        m_layout->addWidget(m_tiles.at(index), int(index / columns), int(index % columns));
        m_tiles.at(index)->show();
    }
}
