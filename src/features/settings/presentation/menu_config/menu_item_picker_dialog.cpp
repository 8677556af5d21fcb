/*
 * Lets the user pick a product or a discount for one menu slot, or empty that slot. The
 * constructor builds the widgets and ends in fill(), which runs again on each tab click and each
 * change of the search text to rebuild the model from a filtered list. choose() uses the row
 * number to look up the entry in that filtered list, so the model and the list must keep the same
 * order. The outcome is left in m_result, which stays unset unless a row is chosen or the slot is
 * cleared.
 */
#include "features/settings/presentation/menu_config/menu_item_picker_dialog.h"

#include "common_widgets/glyph_icon.h"
#include "core/theme/qt_theme_style.h"
#include "features/settings/presentation/menu_config/menu_item_picker_row_delegate.h"
#include "features/settings/presentation/menu_config/store_menu_config_look.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStandardItemModel>

namespace brix {

namespace {

constexpr TextPair kPickerTitle = TextPair::same("Chọn mục cho menu");
constexpr TextPair kProductsTab = TextPair::same("Sản phẩm");
constexpr TextPair kDiscountsTab = TextPair::same("Giảm giá");
constexpr TextPair kProductsHint = TextPair::same("Tìm theo tên hoặc mã sản phẩm");
constexpr TextPair kDiscountsHint = TextPair::same("Tìm theo tên giảm giá");
constexpr TextPair kNothingMatches = TextPair::same("Không tìm thấy mục nào khớp");
constexpr TextPair kClearSlot = TextPair::same("Xóa khỏi ô");

}  // namespace

// `slot` is only stored here and handed on when choose() builds the item. `slotHasItem` decides
// whether the clear button exists at all.
MenuItemPickerDialog::MenuItemPickerDialog(QList<PosProduct> products, QList<PosDiscount> discounts, int slot,
                                           bool slotHasItem, QWidget* parent)
    : QDialog(parent), m_products(std::move(products)), m_discounts(std::move(discounts)), m_slot(slot)
{
    const AppLocalizations& t = AppLocalizations::of();
    const AppColors c = storeMenuColors();
    setObjectName(QStringLiteral("menuItemPicker"));
    setWindowTitle(t(kPickerTitle));
    setModal(true);
    auto* column = new QVBoxLayout(this);
    auto* title = new QLabel(t(kPickerTitle), this);
    title->setObjectName(QStringLiteral("menuItemPickerTitle"));
    QFont titleFont = QtThemeStyle::font(AppThemeData::current().typo().titleMedium, font());
    titleFont.setWeight(QFont::DemiBold);
    title->setFont(titleFont);
    column->addWidget(title);

    auto* chips = new QHBoxLayout;
    // The colours go in through one arg() call, so a marker used several times, like %5 for the
    // checked text, its border and the focus ring, gets the same value throughout.
    const QString chipStyle =
        QStringLiteral("QPushButton { border: 1px solid %1; border-radius: 14px; padding: 4px 14px; color: %2; background: %3; }"
                       "QPushButton:checked { background: %4; color: %5; border-color: %5; }"
                       "QPushButton:focus { border: 2px solid %5; }")
            .arg(QtThemeStyle::css(c.border), QtThemeStyle::css(c.textPrimary), QtThemeStyle::css(c.surface),
                 QtThemeStyle::css(storeMenuMix(c.surface, c.primary, 0.14)), QtThemeStyle::css(c.primary));
    m_productsChip = new QPushButton(t(kProductsTab), this);
    m_productsChip->setObjectName(QStringLiteral("menuItemPickerProducts"));
    m_discountsChip = new QPushButton(t(kDiscountsTab), this);
    m_discountsChip->setObjectName(QStringLiteral("menuItemPickerDiscounts"));
    // With autoDefault on, the dialog could press one of these buttons when Enter is typed in the
    // search field. It is off for the chips, the clear button and Cancel, so that Enter there only
    // picks a row.
    for (QPushButton* chip : {m_productsChip, m_discountsChip}) {
        chip->setCheckable(true);
        chip->setAutoDefault(false);
        chip->setStyleSheet(chipStyle);
        chips->addWidget(chip);
    }
    chips->addStretch(1);
    column->addLayout(chips);
    // clicked comes from a press, not from setChecked(), so fill() can set the chips without
    // calling itself again.
    connect(m_productsChip, &QPushButton::clicked, this, [this] {
        m_discountsTab = false;
        fill();
    });
    connect(m_discountsChip, &QPushButton::clicked, this, [this] {
        m_discountsTab = true;
        fill();
    });

    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("menuItemPickerSearch"));
    m_search->setClearButtonEnabled(true);
    m_search->addAction(GlyphIcon::icon(Glyph::search, c.textSecondary, 18), QLineEdit::LeadingPosition);
    connect(m_search, &QLineEdit::textChanged, this, [this] { fill(); });
    column->addWidget(m_search);

    m_model = new QStandardItemModel(this);
    m_list = new QListView(this);
    m_list->setObjectName(QStringLiteral("menuItemPickerList"));
    m_list->setModel(m_model);
    // The view does not take ownership of its delegate; the parent given here is what deletes it.
    m_list->setItemDelegate(new PickerRowDelegate(m_list));
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The view may measure one row and reuse the size. That holds because PickerRowDelegate
    // derives the height from the font and not from the row's text.
    m_list->setUniformItemSizes(true);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setMouseTracking(true);
    // The mouse and the keyboard end in the same place: clicked serves the pointer, activated
    // serves Enter on the current row.
    connect(m_list, &QListView::clicked, this, &MenuItemPickerDialog::choose);
    connect(m_list, &QListView::activated, this, &MenuItemPickerDialog::choose);
    column->addWidget(m_list, 1);
    m_empty = new QLabel(this);
    m_empty->setObjectName(QStringLiteral("menuItemPickerEmpty"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setWordWrap(true);
    m_empty->setStyleSheet(QStringLiteral("color: %1;").arg(QtThemeStyle::css(c.textSecondary)));
    column->addWidget(m_empty, 1);
    // Down from the search goes into the list.
    m_search->installEventFilter(this);
    // Enter in the search takes the first match, the row fill() has highlighted. With no match it
    // does nothing and the dialog stays open.
    connect(m_search, &QLineEdit::returnPressed, this, [this] {
        if (m_model->rowCount() > 0)
            choose(m_model->index(0, 0));
    });

    auto* actions = new QHBoxLayout;
    actions->addStretch(1);
    if (slotHasItem) {
        auto* clear = new QPushButton(t(kClearSlot), this);
        clear->setObjectName(QStringLiteral("menuItemPickerClear"));
        clear->setAutoDefault(false);
        clear->setStyleSheet(QStringLiteral("color: %1;").arg(QtThemeStyle::css(c.error)));
        // An engaged result holding an empty pick means "clear the slot". It differs from an unset
        // result, which means the dialog was cancelled.
        connect(clear, &QPushButton::clicked, this, [this] {
            m_result = StoreMenuPick{};
            accept();
        });
        actions->addWidget(clear);
    }
    auto* cancel = new QPushButton(t(kStoreMenuCancel), this);
    cancel->setObjectName(QStringLiteral("menuItemPickerCancel"));
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    actions->addWidget(cancel);
    column->addLayout(actions);
    resize(560, 420 + 120);
    // This comes last because fill() touches the chips, the search, the model, the list and the
    // empty label, and all of them must exist by then.
    fill();
    m_search->setFocus();
}

bool MenuItemPickerDialog::eventFilter(QObject* watched, QEvent* event)
{
    // The event type is tested before the cast, since only key events may be read as QKeyEvent.
    // With an empty list the key falls through to the default handling, so focus does not move to
    // a hidden view.
    if (watched == m_search && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Down && m_model->rowCount() > 0) {
        m_list->setFocus(Qt::TabFocusReason);
        m_list->setCurrentIndex(m_model->index(0, 0));
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Rebuilds everything that depends on the tab and the search text. The search text is kept when
// the tab changes, so the same words then filter the other list.
void MenuItemPickerDialog::fill()
{
    const AppLocalizations& t = AppLocalizations::of();
    // A click on the chip that is already checked would uncheck it. Setting both from
    // m_discountsTab restores exactly one checked chip.
    m_productsChip->setChecked(!m_discountsTab);
    m_discountsChip->setChecked(m_discountsTab);
    m_search->setPlaceholderText(t(m_discountsTab ? kDiscountsHint : kProductsHint));
    m_model->clear();
    if (m_discountsTab) {
        // The filtered list is kept as a member because choose() needs it later; it has to be
        // replaced together with the model rows.
        m_shownDiscounts = filterStoreMenuPickerDiscounts(m_discounts, m_search->text());
        for (const PosDiscount& discount : m_shownDiscounts) {
            auto* row = new QStandardItem(discount.name);
            // Six decimals are written, then trailing zeros are cut while at least one decimal
            // remains: 10 goes from "10.000000" to "10.0", and 12.5 from "12.500000" to "12.5".
            QString value = QString::number(discount.value, 'f', 6);
            while (value.endsWith(QLatin1Char('0')) && !value.endsWith(QLatin1String(".0")))
                value.chop(1);
            // PickerRowDelegate reads this role for the second line of the row; product rows put
            // their code in the same role.
            row->setData(value, Qt::UserRole + 1);
            m_model->appendRow(row);
        }
    } else {
        m_shownProducts = filterStoreMenuPickerProducts(m_products, m_search->text());
        for (const PosProduct& product : m_shownProducts) {
            auto* row = new QStandardItem(product.productName);
            row->setData(product.productCode, Qt::UserRole + 1);
            m_model->appendRow(row);
        }
    }
    const bool empty = m_model->rowCount() == 0;
    // The list and the label have the same stretch and only one of them is visible, so the message
    // takes the place of the list.
    m_list->setVisible(!empty);
    m_empty->setVisible(empty);
    m_empty->setText(t(kNothingMatches) + QStringLiteral(" \"") + m_search->text().trimmed() + QStringLiteral("\"."));
    if (!empty)
        m_list->setCurrentIndex(m_model->index(0, 0));
}

// Stores the pick before accept(), so the result is ready when the dialog reports that it has
// closed.
void MenuItemPickerDialog::choose(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    // The tab tells which shown list the row belongs to. The other list may still hold entries
    // from an earlier fill(), so it must not be indexed here.
    const StoreMenuItem item = m_discountsTab ? storeMenuDiscountItem(m_shownDiscounts.at(index.row()), m_slot)
                                              : storeMenuProductItem(m_shownProducts.at(index.row()), m_slot);
    m_result = StoreMenuPick{item};
    accept();
}

}  // namespace brix
