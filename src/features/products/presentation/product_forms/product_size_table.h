#pragma once

// The sizes of a product form: one line per size, its name, code and price as fields and the
// form's buttons for the line. A view over the form's rows, so that a back office sending
// thousands of sizes lists them whole without a widget per field: a click on a field (or
// typing on the current one) opens its editor, Enter or Tab commits, arrows and Tab move.

#include "features/products/presentation/product_forms/product_form_widgets.h"
#include "sales/data/datasources/product_bodies.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QList>
#include <QString>
#include <QTableView>

#include <functional>

namespace brix {

class ProductSizeDelegate;

class ProductSizeModel final : public QAbstractTableModel {
public:
    enum Column { nameColumn, codeColumn, priceColumn, firstActionColumn };

    // The form's rows, read where they are kept.
    struct Rows {
        std::function<int()> count;
        std::function<product_bodies::PriceRowText(int)> text;
        // A field committed: `column` is nameColumn, codeColumn or priceColumn.
        std::function<void(int row, int column, const QString& text)> edit;
        // Grows whenever the form replaces, adds or removes rows.
        std::function<int()> revision;
    };

    // A button of every line: "priceRowSave", "priceRowReset" or "priceRowRemove".
    struct Action {
        QString name;
        QString glyph;
        QString tip;
        QColor colour;
        std::function<bool(int row)> shown = [](int) { return true; };
        std::function<bool(int row)> enabled = [](int) { return true; };
        std::function<void(int row)> run = {};
    };

    ProductSizeModel(Rows rows, QList<Action> actions, QObject* parent = nullptr);

    const QList<Action>& actions() const { return m_actions; }

    // Reads the rows again when the form changed them elsewhere (a load, "Làm lại"), and
    // redraws the buttons, whose state follows the form.
    void sync();
    // Rows added or removed through the lines keep the view where it is.
    void appendWith(const std::function<void()>& add);
    void removeWith(int row, const std::function<void()>& remove);
    // A line given back its stored values.
    void refreshWith(int row, const std::function<void()>& refresh);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    void redrawActions();

    Rows m_rows;
    QList<Action> m_actions;
    int m_count = 0;
    int m_revision = 0;
    bool m_changing = false;
};

// The table of the sizes ("productSizeTable"); an open editor is named as its field,
// "priceRowSizeName_<row>", "priceRowCode_<row>" or "priceRowPrice_<row>".
class ProductSizeTable final : public QTableView {
    Q_OBJECT
public:
    // Lines shown before the table scrolls.
    static constexpr int kVisibleLines = 8;

    explicit ProductSizeTable(QWidget* parent = nullptr);

    void setSizes(ProductSizeModel* model);
    ProductSizeModel* sizes() const { return m_model; }
    void restyle(const ProductFormLook& look);
    int lineHeight() const { return m_lineHeight; }
    // The theme's gap between fields and between lines.
    int gap() const { return m_gap; }
    // The rectangle of a line's field or button, in the viewport.
    QRect fieldRect(int row, int column) const;
    // Runs the button of `index` as a click on it would.
    void runAction(const QModelIndex& index);
    // After "Thêm giá": the new last line in sight, its name open for typing.
    void editNewLine();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;

private:
    void fitHeight();
    void layoutColumns();

    ProductSizeModel* m_model = nullptr;
    ProductSizeDelegate* m_delegate;
    int m_lineHeight = 44;
    int m_gap = 8;
};

}  // namespace brix
