#pragma once

#include "features/products/presentation/menu_image_import/menu_image_import_controller.h"

#include <QFrame>
#include <QList>
#include <QString>

#include <functional>

class QBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace brix {

// One product row under review: header with number, title and buttons; its fields while
// expanded. Each field edits the row and price row it was built for.
class MenuImageReviewCard final : public QFrame {
public:
    MenuImageReviewCard(MenuImageImportController& controller, int index, bool expanded, QWidget* parent);

    // The header, the red marks and the enabled state after the row's texts or the import moved.
    void refresh();
    void arrange(int windowWidth);

    bool expanded() const { return m_expanded; }
    QString rowId() const { return property("rowId").toString(); }

    std::function<void(bool)> onToggled;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct PriceLine {
        QWidget* box = nullptr;
        QBoxLayout* layout = nullptr;
        QWidget* size = nullptr;
        QLineEdit* sizeEdit = nullptr;
        QWidget* price = nullptr;
        QLineEdit* priceEdit = nullptr;
        QWidget* trailing = nullptr;
        QWidget* priceHost = nullptr;
        QToolButton* remove = nullptr;
    };

    void toggle();
    void elideTitle();

    MenuImageImportController& m_controller;
    int m_index;
    bool m_expanded;
    bool m_showSizes = false;
    QString m_titleText;
    QWidget* m_header = nullptr;
    QLabel* m_title = nullptr;
    QToolButton* m_toggle = nullptr;
    QToolButton* m_copy = nullptr;
    QToolButton* m_delete = nullptr;
    QWidget* m_details = nullptr;
    QLineEdit* m_name = nullptr;
    QLabel* m_nameHint = nullptr;
    QPushButton* m_addSize = nullptr;
    QList<PriceLine> m_lines;
    QBoxLayout* m_extra = nullptr;
    QLineEdit* m_category = nullptr;
    QLineEdit* m_note = nullptr;
};

}  // namespace brix
