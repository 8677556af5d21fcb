#pragma once

// The tiles of the large selling layouts as item models, painted by delegates in grid
// views: product tiles, favourite-menu discount and empty tiles, the load-more cell, and
// table tiles. A grid of 50,000 products or 200 tables stays one view.

#include "sales/state/models/pos_favourite_menu_slot.h"
#include "sales/state/models/pos_product.h"
#include "sales/state/models/pos_table.h"
#include "sales/state/models/pos_viewport.h"

#include <QAbstractListModel>
#include <QListView>
#include <QSet>
#include <QStyledItemDelegate>

namespace brix {

class TablePosTilePictures;

enum class TablePosTileKind { Product, Discount, Empty, Loading };

struct TablePosTile {
    TablePosTileKind kind = TablePosTileKind::Empty;
    std::optional<PosProduct> product;        // Product
    std::optional<PosFavouriteMenuSlot> slot; // Discount (and a favourite's product slot)
};

// The cells of one products tab: the paged products (with a progress cell while more load)
// or the places of a favourite menu.
class TablePosTileModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        KindRole = Qt::UserRole + 1,
        PriceTextRole,
        FallbackTextRole,
        ValueLabelRole,   // discount tiles: "-10%", or "Không còn hiệu lực"
        EnabledRole,      // discount tiles with a discount and an action
        ImageUrlRole,     // product tiles: the picture's address, "" when none
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The paged list; rows already shown stay (and only the new ones are inserted) when the
    // list grew at its end.
    void setProducts(const QList<PosProduct>& products, bool loadingMore);
    void setMenuCells(const PosFavouriteMenuGrid& cells, bool discountsEnabled);
    void clear();

    const TablePosTile& tile(int row) const { return m_tiles.at(row); }

private:
    QList<TablePosTile> m_tiles;
    bool m_discountsEnabled = false;
};

// The tables of one area with their occupied marks.
class TablePosTablesModel : public QAbstractListModel {
    Q_OBJECT
public:
    // UnknownRole: the back office's open orders failed to load and this device has no
    // order on the table, or the table's own open order could not be read here, so whether
    // it is free (or what it holds) is not known.
    enum Role { OccupiedRole = Qt::UserRole + 1, SelectedRole, UnknownRole };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    void setTables(const QList<PosTable>& tables, const QSet<QString>& occupied);
    // Whether the occupied set holds the back office's open orders (false after they failed
    // to load: the tables not marked occupied are then not known to be free).
    void setOccupancyKnown(bool known);
    // Tables whose open order this screen could not read: "Chưa rõ", whatever else is known.
    void setUnknownTableIds(const QSet<QString>& ids);
    // The current table's tile carries the selection border (phones only).
    void setSelectedTableId(const std::optional<QString>& tableId);
    const PosTable& table(int row) const { return m_tables.at(row); }
    bool isOccupied(int row) const { return m_occupied.contains(m_tables.at(row).tableId); }
    bool isUnknown(int row) const
    {
        return m_unknownTables.contains(m_tables.at(row).tableId) || (!m_occupancyKnown && !isOccupied(row));
    }

private:
    QList<PosTable> m_tables;
    QSet<QString> m_occupied;
    bool m_occupancyKnown = true;
    QSet<QString> m_unknownTables;
    std::optional<QString> m_selectedTableId;
};

// A wrapping grid of equal cells, `columns` across, with outer padding and spacing between
// the cells. A click, Enter, the keypad's Enter or Space activates the current cell.
class TablePosGridView : public QListView {
    Q_OBJECT
public:
    struct Geometry {
        int columns = 5;
        double aspect = 1.35;  // cell width : height
        int spacing = 10;
        int paddingLeft = 16, paddingTop = 14, paddingRight = 16, paddingBottom = 16;
    };

    explicit TablePosGridView(QWidget* parent = nullptr);

    void setGeometryRules(const Geometry& geometry);
    const Geometry& geometryRules() const { return m_geometry; }
    QSize cellSize() const { return m_cell; }

signals:
    void tileActivated(int row);
    // Less than 700 units of content remain below the visible part.
    void nearEnd();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void updateGeometries() override;

private:
    void relayoutCells();
    void checkNearEnd();

    Geometry m_geometry;
    QSize m_cell{100, 74};
};

class TablePosTileDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    TablePosTileDelegate(TablePosGridView* view, PosDeviceType device);

    void setDevice(PosDeviceType device) { m_device = device; }
    // Product pictures, painted once they arrive (the view repaints then).
    void setPictures(TablePosTilePictures* pictures);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    TablePosGridView* m_view;
    PosDeviceType m_device;
    TablePosTilePictures* m_pictures = nullptr;
};

// Paints `image` to cover `box` (cropped to its shape, centred).
void paintTablePosPicture(QPainter& painter, const QImage& image, const QRectF& box);

class TablePosTableDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    TablePosTableDelegate(TablePosGridView* view, PosDeviceType device);

    void setDevice(PosDeviceType device) { m_device = device; }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    TablePosGridView* m_view;
    PosDeviceType m_device;
};

}  // namespace brix
