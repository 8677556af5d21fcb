#pragma once

// The drawn parts of the product detail dialog: its sizes per device class, the size and
// choice cards, the save button with its price, and the small pieces of its header.

#include "sales/state/models/pos_viewport.h"

#include <QAbstractButton>
#include <QIcon>

class QColor;
class QLabel;
class QPainter;
class QToolButton;

namespace brix {

class AppThemeData;
struct AppColors;

// Sizes of the dialog per device class.
struct ProductDetailLayoutSpec {
    PosDeviceType device = PosDeviceType::desktop;
    int dialogMaxWidth = 920;  // the window width on phones
    double dialogMaxHeightFactor = 0.88;
    int dialogInsetH = 32;
    int dialogInsetV = 22;
    int contentPaddingH = 36;
    int contentPaddingTop = 28;
    int contentPaddingBottom = 20;
    int gap = 10;
    int sectionGap = 14;
    int unitColumns = 3;
    int unitCardHeight = 78;
    int choiceCardHeight = 54;
    int noteMinLines = 4;
    int qtyButtonSize = 44;
    int qtyBoxWidth = 76;
    int actionButtonHeight = 52;
    int productTitleSize = 22;
    int sectionTitleSize = 17;
    int productPriceSize = 15;
    int unitNameSize = 16;
    int unitPriceSize = 13;
    int bodySize = 14;
    int qtyDisplaySize = 18;
    int actionButtonFontSize = 15;
    int actionButtonPriceSize = 18;
    int actionButtonStrikePriceSize = 12;
    int actionButtonPaddingH = 20;
    double sheetInitialFactor = 0.82;  // of the window height

    bool isCompactLayout() const { return device != PosDeviceType::desktop; }
    static ProductDetailLayoutSpec of(PosDeviceType device, int windowWidth);
};

// One selectable card: a size (title over subtitle) or a choice (check, title and trailing
// text, optionally a minus button before the trailing text).
class ProductDetailCard : public QAbstractButton {
public:
    enum class Kind { Size, Choice };

    ProductDetailCard(Kind kind, const ProductDetailLayoutSpec& spec, QWidget* parent);

    void setContent(const QString& title, const QString& secondary, bool highlighted);
    bool isHighlighted() const { return m_highlighted; }
    const QString& title() const { return m_title; }
    const QString& secondary() const { return m_secondary; }

    QToolButton* addMinusButton(const QString& name);

    QSize sizeHint() const override { return {160, height()}; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void paintSize(QPainter& painter, const AppThemeData& theme, const AppColors& c);
    void paintChoice(QPainter& painter, const AppThemeData& theme, const AppColors& c);
    void placeMinus();

    Kind m_kind;
    ProductDetailLayoutSpec m_spec;
    QString m_title;
    QString m_secondary;
    bool m_highlighted = false;
    QToolButton* m_minus = nullptr;
};

// The save button: the action on the left; on the right the total struck through (with a
// line discount) above the price to pay.
class ProductDetailActionButton : public QAbstractButton {
public:
    ProductDetailActionButton(const ProductDetailLayoutSpec& spec, QWidget* parent);

    void setContent(const QString& label, const QString& strike, const QString& price);
    const QString& strikeText() const { return m_strike; }
    const QString& priceText() const { return m_price; }

    QSize sizeHint() const override { return {240, m_spec.actionButtonHeight}; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    ProductDetailLayoutSpec m_spec;
    QString m_label;
    QString m_strike;
    QString m_price;
};

// A trash can, for the delete button.
QIcon productDetailDeleteIcon(const QColor& color, int size);
QLabel* productDetailSectionTitle(const QString& text, const ProductDetailLayoutSpec& spec, QWidget* parent);

}  // namespace brix
