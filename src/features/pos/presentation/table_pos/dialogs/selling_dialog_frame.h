#pragma once

// The chrome the selling screen's small dialogs share: the dimmed window they open over
// (a press beside the dialog closes it without a result), the header with its close cross,
// the divider, sizes that follow the host window's device class, the orange input warnings,
// and the custom value entry opened over the surcharge and invoice discount dialogs.
// Children of the entry: customEntryField, customEntrySuffix, customEntryError,
// customEntryCancel, customEntryApply.

#include "sales/state/models/pos_viewport.h"
#include "features/pos/presentation/table_pos/dialogs/selling_dialog_rules.h"

#include <QColor>
#include <QCoroTask>
#include <QDialog>
#include <QPointer>

#include <optional>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;

namespace brix {

// The window the dialog is shown over, and its device class.
QWidget* sellingDialogHost(QWidget* parent);
PosDeviceType sellingDialogDevice(QWidget* parent);
QSize sellingDialogHostSize(QWidget* parent);

// A selling dialog over its dimmed window. The dialog's window covers the window it opens
// over; what the dialog lays out on itself sits in a rounded card in the middle, and a press
// on the dimmed part beside the card closes the dialog without a result, as the close cross
// and Esc do.
class SellingDialogFrame : public QDialog {
    Q_OBJECT
public:
    explicit SellingDialogFrame(QWidget* parent);

    // The card's width (within the window); its height is its content's, within the bounds.
    void setCardWidth(int width);
    void setCardMaximumHeight(int height);
    void setCardFixedHeight(int height);
    // The card's fill and corner radius; the window around it stays see-through.
    void setCardLook(const QColor& fill, int radius);
    // Where the card is, in the dialog's coordinates.
    QRect cardRect() const { return contentsRect(); }

    void setVisible(bool visible) override;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void coverHost();
    void placeCard();
    void refreshScrollBars();

    QPointer<QWidget> m_host;
    int m_cardWidth = 400;
    int m_cardMaximumHeight = QWIDGETSIZE_MAX;
    std::optional<int> m_cardFixedHeight;
    QColor m_cardFill;
    int m_cardRadius = 16;
};

// Surface fill with rounded corners, from the theme (on the card of a SellingDialogFrame).
void styleSellingDialog(QDialog* dialog, int radius);

struct SellingDialogHeader {
    QWidget* row = nullptr;
    QPushButton* close = nullptr;
    QLabel* title = nullptr;
};
// A header row `height` high: the close cross at the left (tooltip "Đóng"), the centred
// bold title, and `trailing` at the right (or a space as wide as the cross). The cross
// rejects the dialog.
SellingDialogHeader buildSellingDialogHeader(QDialog* dialog, const QString& namePrefix, const QString& title,
                                             int height, QWidget* trailing = nullptr);
QFrame* sellingDialogDivider(QWidget* parent);
// The scrolling body shows all of `body` while it fits in `maxHeight`, and scrolls beyond.
void fitSellingDialogScroll(QScrollArea* scroll, QWidget* body, int maxHeight);

// The orange message of an input the dialog refuses (4 s, the one showing replaced).
void showSellingDialogWarning(QWidget* host, const QString& text);

class TablePosCustomEntryDialog : public SellingDialogFrame {
    Q_OBJECT
public:
    TablePosCustomEntryDialog(const QString& title, const QString& label, const QString& suffix,
                              const QString& initialText, TablePosEntryKind kind, QWidget* parent);

    QLineEdit* field() const { return m_field; }
    // Set once "Áp dụng" accepted a readable value.
    std::optional<double> value() const { return m_value; }
    void apply();

private:
    TablePosEntryKind m_kind;
    QLineEdit* m_field = nullptr;
    QLabel* m_error = nullptr;
    std::optional<double> m_value;
};

// The value applied, or std::nullopt when the entry was cancelled or closed.
QCoro::Task<std::optional<double>> showTablePosCustomEntry(QWidget* parent, QString title, QString label,
                                                           QString suffix, QString initialText,
                                                           TablePosEntryKind kind);

}  // namespace brix
