#pragma once

// The pieces both product forms are built from: the overlay that holds a form over the
// window, the look on the catalogue's fixed page colour, section titles, the switch
// sections and the picture block.

#include "sales/data/datasources/product_bodies.h"
#include "features/products/presentation/product_forms/product_form_support.h"

#include <QColor>
#include <QCoroTask>
#include <QFrame>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QHBoxLayout;
class QLabel;
class QAbstractButton;
class QBoxLayout;
class QLineEdit;
class QListView;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace brix {

class NetworkImageView;
class ProgressRing;
class ProductSwitchDelegate;
class ProductSwitchModel;
class ProductSizeTable;

// The colours of a form on the catalogue's page colour, legible in every theme.
struct ProductFormLook {
    QColor page;     // the theme's surface
    QColor ink;      // text on the page
    QColor muted;    // secondary text on the page
    QColor accent;   // section titles
    QColor error;    // red lines
    QColor card;     // the switch boxes
    QColor cardInk;
    QColor border;

    static ProductFormLook current();
};

// A form over the whole window: a dimmed scrim and the form's panel, either a dialog of
// bounded size or the whole window. A tap outside does not close it; Esc asks to.
class ProductFormOverlay : public QWidget {
    Q_OBJECT
public:
    enum class Fit { dialog, fullWindow };

    ProductFormOverlay(QWidget* window, Fit fit);

    QFrame* panel() const { return m_panel; }
    // The panel's rectangle for a window of `size`.
    static QRect panelRect(const QSize& size, Fit fit);

    // Called once with the form's answer when it closes.
    std::function<void(bool)> onClosed;

signals:
    void escapePressed();

protected:
    // A snack bar over the window (it stays when the form closes); none once closed.
    void showFormMessage(const QString& text);
    // Closes the form with its answer, once.
    void finish(bool changed);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void place();

    Fit m_fit;
    QFrame* m_panel;
    bool m_closed = false;
};

// Waits until `form` closes; its answer, false when it went away without one.
QCoro::Task<bool> productFormAnswer(ProductFormOverlay* form);

// A blue section title underlined by a rule, with an optional widget at its right end.
class ProductFormSectionTitle : public QWidget {
    Q_OBJECT
public:
    ProductFormSectionTitle(const QString& text, QWidget* trailing, QWidget* parent = nullptr);
    void restyle(const ProductFormLook& look);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_label;
    QColor m_rule;
};

// The "Topping" or "Nhóm/Menu" section: a progress indicator, a red error, "Chưa có dữ
// liệu", or a list of its items, each a line with its switch ("<prefix>List"). The list is
// a view over the items, so a back office sending thousands is listed whole: it shows a few
// lines and scrolls. A click on a line or Space on the current one turns its switch.
class ProductSwitchSection : public QWidget {
    Q_OBJECT
public:
    // Lines shown before the list scrolls.
    static constexpr int kVisibleLines = 8;

    ProductSwitchSection(const QString& objectPrefix, const QString& title, QWidget* parent = nullptr);

    void setState(bool loading, const std::optional<QString>& error,
                  const QList<product_forms::SwitchItem>& items);
    void restyle(const ProductFormLook& look);
    QListView* list() const { return m_list; }

signals:
    void toggled(int index, bool on);
    // "Thử lại" under a failed load.
    void retryRequested();

private:
    void fitHeight();

    ProductFormSectionTitle* m_title;
    ProgressRing* m_progress;
    QLabel* m_message;
    QPushButton* m_retry;
    QListView* m_list;
    ProductSwitchModel* m_model;
    ProductSwitchDelegate* m_delegate;
    ProductFormLook m_look;
};

// The picture column: a box 120 high (the chosen picture, the stored one, or an icon), an
// optional close badge over its corner, "Chọn ảnh" and the chosen file's name.
class ProductPictureBlock : public QWidget {
    Q_OBJECT
public:
    ProductPictureBlock(const QString& objectPrefix, bool withRemoveBadge, bool withSwatches,
                        QWidget* parent = nullptr);

    NetworkImageView* view() const { return m_view; }
    // A picked picture wins over the address; the badge shows while either is there.
    void setPicture(const std::optional<QByteArray>& bytes, const QString& url);
    void setFileName(const std::optional<QString>& name);
    void restyle(const ProductFormLook& look);

signals:
    void pickRequested();
    void removeRequested();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeBadge();

    NetworkImageView* m_view;
    QToolButton* m_badge = nullptr;
    QPushButton* m_pick;
    QLabel* m_fileName;
    std::optional<QByteArray> m_bytes;
};

// A label in the 120-wide column at the left of a field.
QWidget* labelledField(const QString& label, QWidget* field, QWidget* parent);

// The frame both forms share, built into a panel: title bar, an optional red line, the
// scrolling form (picture and fields, prices, toppings, menus) and a right-aligned button
// bar. Names start with `prefix` ("productCreate", "productEdit").
struct ProductFormSkeleton {
    QLabel* title = nullptr;
    QToolButton* close = nullptr;
    QLabel* redLine = nullptr;
    QBoxLayout* top = nullptr;
    ProductPictureBlock* picture = nullptr;
    QLineEdit* name = nullptr;
    QPlainTextEdit* description = nullptr;
    QPushButton* addPrice = nullptr;
    ProductSizeTable* sizes = nullptr;
    // Under the sizes, hidden until a form says that they were not all read, with "Thử lại".
    QLabel* sizesMessage = nullptr;
    QPushButton* sizesRetry = nullptr;
    ProductSwitchSection* toppings = nullptr;
    ProductSwitchSection* menus = nullptr;
    QHBoxLayout* buttons = nullptr;

    static ProductFormSkeleton build(QFrame* panel, const QString& prefix, const QString& titleText, bool editor);
    // Side by side from 720 of form width, stacked below; a denser title bar below 600.
    void arrange(int formWidth, int windowWidth);
};

// A small round icon button (the menu-photo import's price lines).
QToolButton* priceRowButton(const QString& name, const QString& glyph, const QString& tip, const QColor& colour,
                            QWidget* parent);

}  // namespace brix
