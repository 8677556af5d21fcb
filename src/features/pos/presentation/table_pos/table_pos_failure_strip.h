#pragma once

// A failed load that must not pass for "nothing here", shown as a strip above what still
// works: a title, the short message for the kind of failure and "Thử lại". Children are
// named like LoadFailureView's: "<name>Title", "<name>Message" and "<name>Retry".

#include "common_widgets/load_failure.h"

#include <QFrame>

#include <exception>

class QLabel;
class QPushButton;

namespace brix {

// Over the tables when the back office's open orders could not be loaded.
inline constexpr TextPair kTablePosOpenOrdersFailedTitle{"Không tải được danh sách bàn đang có đơn.",
                                                         "Could not load the tables with open orders."};

// Over the products when the favourite menus or the active discounts could not be loaded.
inline constexpr TextPair kTablePosFavouritesFailedTitle{"Không tải được danh mục yêu thích.",
                                                         "Could not load the favourite menus."};
inline constexpr TextPair kTablePosDiscountsFailedTitle{"Không tải được danh sách giảm giá.",
                                                        "Could not load the discounts."};

// In place of the products when they (or the whole menu behind the favourite menus) could not
// be loaded.
inline constexpr TextPair kTablePosProductsFailedTitle{"Không tải được danh sách sản phẩm", "Could not load the products"};

// Over the order's totals when the store's sell VAT percent could not be refreshed.
inline constexpr TextPair kOrderSummaryVatFailedTitle{"Không tải được thuế VAT, đang dùng mức đã lưu.",
                                                      "Could not load the VAT rate; the saved one is used."};

class TablePosFailureStrip : public QFrame {
    Q_OBJECT
public:
    explicit TablePosFailureStrip(const QString& objectName, QWidget* parent = nullptr);

    // Shows the mapped failure under `title`; the internals go to the log under `tag`.
    // The same failure shown again is not logged again.
    void setFailure(const std::exception_ptr& error, const QString& tag, const QString& title);

    QString title() const;
    QString message() const;
    QPushButton* retryButton() const { return m_retry; }

signals:
    void retryRequested();

protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyTheme();

    QLabel* m_icon;
    QLabel* m_title;
    QLabel* m_message;
    QPushButton* m_retry;
    std::exception_ptr m_shown;
    bool m_styling = false;
};

}  // namespace brix
