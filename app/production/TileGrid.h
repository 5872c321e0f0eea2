#pragma once

#include <QList>
#include <QWidget>

class QGridLayout;

// Tiles in rows, as many a row as its width holds: eight jigs fit on one screen.
class TileGrid : public QWidget {
    Q_OBJECT
public:
    // `tileWidth`: a tile's width with its share of the spacing.
    TileGrid(int tileWidth, QWidget* parent = nullptr);

    // The tiles, in order; they become the grid's children.
    void setTiles(const QList<QWidget*>& tiles);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();

    int m_tileWidth;
    int m_columns = 0;
    QList<QWidget*> m_tiles;
    QGridLayout* m_layout;
};
