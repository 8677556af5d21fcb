#pragma once

#include "common_widgets/glyph_icon.h"
#include "features/settings/presentation/printers/label_printer_form_controller.h"

#include <QAbstractButton>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace brix {

class PrinterChoiceRow;
class PrinterSectionLabel;
class ProgressRing;

// The bar above a label printer form: a leading button (close or back), the centred
// semi-bold title and an outlined "Lưu". Children: <prefix>Leading, <prefix>Title,
// <prefix>Save.
class LabelPrinterFormHeader : public QWidget {
    Q_OBJECT
public:
    LabelPrinterFormHeader(const QString& prefix, Glyph leading, const QString& leadingTooltip, const QString& title,
                           QWidget* parent = nullptr);

    QToolButton* leadingButton() const { return m_leading; }
    QPushButton* saveButton() const { return m_save; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QToolButton* m_leading;
    QLabel* m_title;
    QPushButton* m_save;
};

// "Sản phẩm áp dụng" with the number of products and a chevron at its end; a click, Enter,
// Return or Space opens the picker.
class LabelAppliedProductsRow : public QAbstractButton {
    Q_OBJECT
public:
    explicit LabelAppliedProductsRow(const QString& name, QWidget* parent = nullptr);
    void setCountText(const QString& text);
    QString countText() const { return m_count; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString m_count;
};

// The body of a label printer form: the card with name, address and applied products, the
// label sizes, "In thử" and, when the controller can delete, "Xóa". Children are named
// <prefix>Name, <prefix>Ip, <prefix>Products, <prefix>SizeHeader, <prefix>Size_<id>,
// <prefix>Test, <prefix>TestProgress and <prefix>Delete.
class LabelPrinterFormBody : public QWidget {
    Q_OBJECT
public:
    // `disableImpossibleTest`: the test button is off while no test can be made (the sheet);
    // otherwise a press says why (the add page).
    LabelPrinterFormBody(const QString& prefix, LabelPrinterFormController& controller, TextPair sizeHeader,
                         bool disableImpossibleTest, QWidget* parent = nullptr);

    QLineEdit* nameField() const { return m_name; }
    QLineEdit* ipField() const { return m_ip; }
    // The focus chain from the name field to the last button.
    QList<QWidget*> focusChain() const;
    void render();

private:
    LabelPrinterFormController& m_controller;
    bool m_disableImpossibleTest;
    QLineEdit* m_name;
    QLineEdit* m_ip;
    LabelAppliedProductsRow* m_products;
    QList<PrinterChoiceRow*> m_sizes;
    QPushButton* m_test;
    ProgressRing* m_testRing;
    QPushButton* m_delete = nullptr;
};

}  // namespace brix
