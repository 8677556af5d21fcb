#pragma once

// The pieces the topping and discount forms are built from: the header row, cards on the
// catalogue's grey, the applied-products row, the option rows and the delete question.

#include "features/toppings_discounts/presentation/controllers/topping_discount_form_controllers.h"

#include <QCoroTask>
#include <QFrame>
#include <QPushButton>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;
class QVBoxLayout;

namespace brix {

class ProgressRing;

// A header: a leading button (back arrow or cross), the centred title, a trailing
// action with a small progress indicator while busy. Names: <prefix>Back, <prefix>Title,
// <prefix>Save.
class CatalogueFormHeader : public QWidget {
    Q_OBJECT
public:
    enum class Leading { back, close, text };
    enum class Action { text, outlined };

    CatalogueFormHeader(const QString& prefix, Leading leading, Action action, QWidget* parent = nullptr);

    QAbstractButton* leadingButton() const { return m_leading; }
    QPushButton* actionButton() const { return m_action; }
    void setTexts(const QString& leading, const QString& title, const QString& action);
    void setBusy(bool busy, bool disableLeading = false);
    // A header on the surface of a sheet rather than on the catalogue's grey.
    void setOnSurface(bool onSurface);
    void restyle();

signals:
    void leadingClicked();
    void actionClicked();

private:
    Leading m_leadingKind;
    bool m_onSurface = false;
    bool m_outlined = false;
    QAbstractButton* m_leading;
    QLabel* m_title;
    QPushButton* m_action;
    ProgressRing* m_progress;
};

// A rounded card in the surface colour holding a column.
class CatalogueFormCard : public QFrame {
    Q_OBJECT
public:
    explicit CatalogueFormCard(const QString& name, QWidget* parent = nullptr);
    QVBoxLayout* column() const { return m_column; }
    void restyle();

private:
    QVBoxLayout* m_column;
};

// The applied-products row: the label, "<n> Sản phẩm" and a chevron; a click (or Enter,
// Space) opens the picker.
class AppliedProductsRow : public QPushButton {
    Q_OBJECT
public:
    explicit AppliedProductsRow(const QString& name, QWidget* parent = nullptr);
    void setTexts(const QString& label, const QString& count);
    QString countText() const;
    void restyle();

private:
    QLabel* m_label;
    QLabel* m_count;
    QLabel* m_chevron;
};

// The option rows of a topping form, rebuilt when the controller's lines change shape.
// Names: <prefix>OptionName_<i>, <prefix>OptionPrice_<i>, <prefix>OptionRemove_<i>.
class ToppingOptionRows : public QWidget {
    Q_OBJECT
public:
    ToppingOptionRows(const QString& prefix, ToppingFormController& controller, QWidget* parent = nullptr);

    // Fills the rows from the controller (after a load, an add or a removal).
    void rebuild();
    void setTexts(const QString& nameHint, const QString& priceHint, const QString& removeTip);
    void restyle();
    QLineEdit* nameField(int index) const;
    QLineEdit* priceField(int index) const;

private:
    QString m_prefix;
    ToppingFormController& m_controller;
    QVBoxLayout* m_column;
    QList<QWidget*> m_rows;
    QString m_nameHint;
    QString m_priceHint;
    QString m_removeTip;
};

// A section label in capitals above a card.
QLabel* catalogueSectionLabel(const QString& name, QWidget* parent);
void restyleCatalogueSectionLabel(QLabel* label, bool onSurface = false);
// A thin divider inside a card.
QFrame* catalogueCardDivider(QWidget* parent);
// The colour of text straight on the catalogue's grey.
QColor catalogueFormInk();

// Asks "<title>" with `text`, "Huỷ" and a red "Xoá": true only for "Xoá". Names:
// <name>, <name>Cancel, <name>Confirm.
QCoro::Task<bool> askCatalogueDeletion(QWidget* host, const QString& name, const QString& title,
                                       const QString& text);

}  // namespace brix
