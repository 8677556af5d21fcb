/*
 * Shows a full-window page where the user ticks the products a topping applies to, and hands the
 * ticked ids back to an awaiting coroutine. The controller holds the rows and ticks; the model
 * keeps only thumbnails and reads the rest from the controller on demand. A controller change
 * schedules a render, which either resets the model or just repaints the ticks, depending on the
 * controller's revision. Leaving by the arrow or a back key goes through closeWithResult, which
 * answers once and then lets the page be deleted.
 */
#include "features/toppings_discounts/presentation/widgets/topping_applied_product_picker.h"

#include "common_widgets/account_avatar.h"
#include "common_widgets/catalogue/catalogue_look.h"
#include "common_widgets/glyph_icon.h"
#include "core/theme/active_theme.h"
#include "core/theme/app_theme_data.h"
#include "core/theme/qt_theme_style.h"
#include "features/products/presentation/shared/widgets/products_page_shell.h"
#include "features/toppings_discounts/presentation/shared/catalogue_amounts.h"
#include "features/toppings_discounts/presentation/toppings_discounts_texts.h"
#include "features/toppings_discounts/presentation/widgets/catalogue_form_widgets.h"
#include "features/toppings_discounts/presentation/widgets/catalogue_list_body.h"
#include "core/locale/localization_extension.h"
#include "platform/async/completion.h"
#include "platform/async/detach.h"

#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QUrl>
#include <QVBoxLayout>

namespace brix {

namespace texts = toppings_discounts_texts;

namespace {

// Both sizeHint and paint use these two sizes, so the space reserved for a row and what is drawn
// in it stay in step.
constexpr int kPickerThumb = 44;
constexpr int kPickerPadding = 10;

}  // namespace

// ---- Model --------------------------------------------------------------------------------

ToppingPickerModel::ToppingPickerModel(ToppingProductPickerController& controller, ImageLoader loader,
                                       QObject* parent)
    : QAbstractListModel(parent),
      m_controller(controller),
      m_loader(loader ? std::move(loader) : ImageLoader(&AccountAvatar::loadCachedImage))
{
}

// Called when the set of rows changed. It also starts a thumbnail load for each address not yet in
// m_images, so two products with the same address share one load.
void ToppingPickerModel::reset()
{
    // Nothing stands between begin and end because the rows live in the controller and have
    // already changed; the pair only tells the views to read everything again.
    beginResetModel();
    endResetModel();
    for (const ProductDto& item : m_controller.visibleItems()) {
        const QString url = item.imageUrl.value_or(QString()).trimmed();
        if (!url.isEmpty() && !m_images.contains(url))
            load(url);
    }
}

// Valid only while the rows are the same as at the last reset, since it announces changed data and
// not a changed row count. An empty list has no first or last index to announce, so it emits
// nothing.
void ToppingPickerModel::refreshTicks()
{
    if (rowCount() > 0)
        emit dataChanged(index(0), index(rowCount() - 1), {Qt::CheckStateRole});
}

void ToppingPickerModel::load(const QString& url)
{
    // The null image marks the address as requested before the load starts. It stays there after a
    // failure, so this model does not ask for that address again.
    m_images.insert(url, QImage());
    QPointer<ToppingPickerModel> self(this);
    // The values are passed as parameters, not captured: parameters are copied into the
    // coroutine's frame, while the lambda object itself is gone once this statement ends.
    async::detach([](QPointer<ToppingPickerModel> model, ImageLoader loader, QString address) -> QCoro::Task<> {
        QImage image;
        try {
            auto loading = loader(QUrl(address));
            image = co_await loading;
        } catch (...) {
            co_return;  // the initials stay
        }
        // The model may have been destroyed during the load, so the guarded pointer is tested
        // before any member is touched.
        if (!model || image.isNull())
            co_return;
        model->m_images.insert(address, image);
        // All rows are announced because several may share the address and the list may have
        // changed while the image loaded. It may even be empty by now, hence the count check.
        if (model->rowCount() > 0)
            emit model->dataChanged(model->index(0), model->index(model->rowCount() - 1), {ImageRole});
    }(self, m_loader, url),
                  QStringLiteral("topping picker: thumbnail"));
}

int ToppingPickerModel::rowCount(const QModelIndex& parent) const
{
    // A flat list: rows have no children, so a valid parent answers zero.
    return parent.isValid() ? 0 : int(m_controller.visibleItems().size());
}

QVariant ToppingPickerModel::data(const QModelIndex& index, int role) const
{
    // The row is checked against the controller's present list. A change there only schedules a
    // render, so until reset runs a view can still ask for a row that no longer exists.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const ProductDto& item = m_controller.visibleItems().at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return item.name.value_or(QString());
    case Qt::CheckStateRole:
        return m_controller.isSelected(item.id.value_or(QString())) ? Qt::Checked : Qt::Unchecked;
    case InitialsRole:
        return toppingProductInitials(item.name.value_or(QString()));
    case ImageRole:
        // The address is trimmed just as in reset, or the key would not match. An unknown address
        // gives a null image, which the delegate replaces with the initials.
        return QVariant::fromValue(m_images.value(item.imageUrl.value_or(QString()).trimmed()));
    case IdRole:
        return item.id.value_or(QString());
    default:
        return {};
    }
}

// ---- Delegate -----------------------------------------------------------------------------

QSize ToppingPickerDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    const AppThemeData theme = AppThemeData::current();
    const QFont font = QtThemeStyle::font(theme.typo().bodyLarge);
    const int lines = 2 * QFontMetrics(font).lineSpacing();
    // The taller of thumbnail and two text lines decides. With a line spacing of 20 the row is 44
    // + 20 = 64 high; with 24 it is 48 + 20 = 68. The width falls back to 400 while the view has
    // none to offer.
    return {option.rect.width() > 0 ? option.rect.width() : 400, std::max(kPickerThumb, lines) + 2 * kPickerPadding};
}

void ToppingPickerDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const AppThemeData theme = AppThemeData::current();
    const AppColors colors = theme.colors();
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    const QRect row = option.rect;
    p->fillRect(row, colors.surface);
    if (option.state & (QStyle::State_MouseOver | QStyle::State_HasFocus)) {
        QColor hover = colors.primary;
        // Focus wins over hover: a row with both gets the stronger 0.12 tint.
        hover.setAlphaF(option.state & QStyle::State_HasFocus ? 0.12 : 0.06);
        p->fillRect(row, hover);
    }
    // Thumbnail.
    const QRect thumb(row.left() + 16, row.top() + (row.height() - kPickerThumb) / 2, kPickerThumb, kPickerThumb);
    QPainterPath thumbShape;
    thumbShape.addRoundedRect(thumb, theme.radius().md, theme.radius().md);
    const QImage image = index.data(ToppingPickerModel::ImageRole).value<QImage>();
    if (!image.isNull()) {
        p->setClipPath(thumbShape);
        // The image is scaled to cover a square of twice the thumbnail's size, which keeps detail
        // on high-density screens, and the middle is cut out. A 200 x 100 picture becomes 176 x
        // 88, and the source then starts at x = (176 - 88) / 2 = 44, y = 0.
        const QImage scaled = image.scaled(thumb.size() * 2, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        const QRect source((scaled.width() - thumb.width() * 2) / 2, (scaled.height() - thumb.height() * 2) / 2,
                           thumb.width() * 2, thumb.height() * 2);
        p->drawImage(thumb, scaled, source);
        // The clip must go before the tick and the name are drawn, as both lie outside the
        // thumbnail.
        p->setClipping(false);
    } else {
        p->fillPath(thumbShape, colors.primaryContainer);
        QFont initials = QtThemeStyle::font(theme.typo().titleSmall);
        initials.setWeight(QFont::Bold);
        p->setFont(initials);
        p->setPen(colors.onPrimaryContainer);
        p->drawText(thumb, Qt::AlignCenter, index.data(ToppingPickerModel::InitialsRole).toString());
    }
    // Tick.
    const bool ticked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    const QRectF tick(row.right() - 16 - 24, row.center().y() - 12, 24, 24);
    if (ticked) {
        p->setPen(Qt::NoPen);
        p->setBrush(colors.primary);
        p->drawEllipse(tick);
        GlyphIcon::paint(*p, Glyph::check, colors.onPrimary, tick.adjusted(4, 4, -4, -4));
    } else {
        p->setPen(QPen(colors.textDisabled, 2));
        p->setBrush(Qt::NoBrush);
        // A pen two wide is centred on its path, so the inset of 1 keeps the ring's outer edge
        // within the same 24-pixel square as the filled circle.
        p->drawEllipse(tick.adjusted(1, 1, -1, -1));
    }
    // Name, at most two lines.
    const QFont font = QtThemeStyle::font(theme.typo().bodyLarge);
    const QFontMetrics metrics(font);
    // QRect::right() is the last pixel inside the rectangle, hence the + 1. In a row starting at 0
    // the thumbnail spans 16 to 59 and the text begins at 59 + 1 + 12 = 72.
    const int left = thumb.right() + 1 + 12;
    const QRect text(left, row.top() + kPickerPadding, int(tick.left()) - 12 - left, row.height() - 2 * kPickerPadding);
    QString name = index.data().toString();
    if (metrics.boundingRect(text, Qt::TextWordWrap, name).height() > 2 * metrics.lineSpacing()) {
        // Characters are dropped one at a time until the rest fits two lines with the ellipsis
        // included. At least one character is kept, so the loop ends even in a very narrow row.
        while (name.size() > 1
               && metrics.boundingRect(text, Qt::TextWordWrap, name + QStringLiteral("…")).height() > 2 * metrics.lineSpacing())
            name.chop(1);
        name += QStringLiteral("…");
    }
    p->setFont(font);
    p->setPen(colors.textPrimary);
    p->drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, name);
    p->setPen(QPen(colors.divider, 1));
    // The line starts under the name, not under the thumbnail. The half pixel centres it on the
    // row's last line of pixels.
    p->drawLine(QPointF(left, row.bottom() + 0.5), QPointF(row.right(), row.bottom() + 0.5));
    p->restore();
}

// ---- Page ---------------------------------------------------------------------------------

ToppingAppliedProductPickerScreen::ToppingAppliedProductPickerScreen(QWidget* window, ProviderContainer& container,
                                                                     QStringList initialSelectedIds,
                                                                     TimerFactory& timers,
                                                                     ToppingPickerModel::ImageLoader loader)
    : QWidget(window),
      m_controller(new ToppingProductPickerController(container, initialSelectedIds, timers, this)),
      m_consumer(container, this, [this] { render(); })
{
    setObjectName(QStringLiteral("toppingProductPicker"));
    setFocusPolicy(Qt::StrongFocus);
    m_model = new ToppingPickerModel(*m_controller, std::move(loader), this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* content = new QWidget;
    auto* inner = new QVBoxLayout(content);
    inner->setContentsMargins(8, 8, 8, 0);
    inner->setSpacing(8);
    m_header = new CatalogueFormHeader(QStringLiteral("toppingPicker"), CatalogueFormHeader::Leading::back,
                                       CatalogueFormHeader::Action::text, content);
    m_header->actionButton()->setObjectName(QStringLiteral("toppingPickerSelectAll"));
    inner->addWidget(m_header);
    m_search = new QLineEdit(content);
    m_search->setObjectName(QStringLiteral("toppingPickerSearch"));
    m_search->setClearButtonEnabled(true);
    inner->addWidget(m_search);
    // The body receives the model, the delegate and a coroutine that reloads the products through
    // the controller.
    m_body = new CatalogueListBody(QStringLiteral("toppingPicker"), m_model, new ToppingPickerDelegate(this),
                                   [this]() -> QCoro::Task<> {
                                       auto refreshing = m_controller->refresh();
                                       co_await refreshing;
                                   });
    inner->addWidget(wrapProductsTapToDismissKeyboard(m_body), 1);
    column->addWidget(new ProductsPageFrame(content, this));

    connect(m_header, &CatalogueFormHeader::leadingClicked, this, [this] { closeWithResult(); });
    connect(m_header, &CatalogueFormHeader::actionClicked, this, [this] { m_controller->toggleSelectAllVisible(); });
    connect(m_search, &QLineEdit::textChanged, m_controller, &CatalogueSearchListController::searchChanged);
    // The body reports a row number, but ticks are kept by product id, so the row is translated
    // through the model first.
    connect(m_body, &CatalogueListBody::rowActivated, this, [this](int row) {
        m_controller->toggleProduct(m_model->index(row).data(ToppingPickerModel::IdRole).toString());
    });
    connect(m_controller, &CatalogueSearchListController::changed, this, [this] { m_consumer.scheduleRender(); });
    // Fonts and the search icon's colour are fixed when they are set, so a theme change has to
    // apply them again.
    connect(&ActiveTheme::instance(), &ActiveTheme::changed, this, [this] {
        restyle();
        m_consumer.scheduleRender();
    });
    // No layout places this page in the window. It takes the window's size here and follows later
    // resizes through eventFilter.
    window->installEventFilter(this);
    setGeometry(window->rect());
    restyle();
    // Comes last because render touches the header, the search field, the body and the model,
    // which must all exist.
    m_consumer.renderNow();
}

void ToppingAppliedProductPickerScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A widget can be shown more than once, for example after its window was minimised; the flag
    // lets only the first time start the controller.
    if (m_started)
        return;
    m_started = true;
    m_controller->startAfterThisEvent();
}

void ToppingAppliedProductPickerScreen::restyle()
{
    m_header->restyle();
    m_body->restyle();
    const AppColors colors = AppThemeData::current().colors();
    m_search->setFont(QtThemeStyle::font(AppThemeData::current().typo().bodyLarge));
    // The previous icon is found by its object name and removed, or each theme change would add
    // one more. The loop runs over a copy of the list, since removeAction changes the field's own.
    const QList<QAction*> actions = m_search->actions();
    for (QAction* action : actions) {
        if (action->objectName() == QLatin1String("toppingPickerSearchIcon"))
            m_search->removeAction(action);
    }
    QAction* icon = m_search->addAction(catalogueGlyphIcon(CatalogueGlyph::search, colors.textSecondary, 18),
                                        QLineEdit::LeadingPosition);
    icon->setObjectName(QStringLiteral("toppingPickerSearchIcon"));
}

void ToppingAppliedProductPickerScreen::render()
{
    const AppLocalizations& t = l10n(m_consumer);
    m_header->setTexts(t(texts::back), t(texts::appliedProducts), t(texts::selectAll));
    m_header->actionButton()->setEnabled(!m_controller->visibleItems().isEmpty());
    m_search->setPlaceholderText(t(texts::search));
    m_body->showBodyOf(*m_controller, CatalogueCardIcon::menu, t(texts::noProducts));
    // A new revision means other rows and needs a full reset. Otherwise only ticks can differ, and
    // repainting them spares the view a reset, which would lose its current row. The initial -1
    // stands for nothing shown yet.
    if (m_shownRevision != m_controller->revision()) {
        m_shownRevision = m_controller->revision();
        m_model->reset();
    } else {
        m_model->refreshTicks();
    }
}

// The flag makes a second call harmless, such as Esc pressed after the arrow but before the page
// is deleted. deleteLater waits for the event loop, so the page still exists while onClosed runs.
void ToppingAppliedProductPickerScreen::closeWithResult()
{
    if (m_closed)
        return;
    m_closed = true;
    const QStringList result = m_controller->result();
    hide();
    deleteLater();
    if (onClosed)
        onClosed(result);
}

bool ToppingAppliedProductPickerScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    // False lets the window handle its own resize as well.
    return false;
}

void ToppingAppliedProductPickerScreen::keyPressEvent(QKeyEvent* event)
{
    // The system's back: leaving always answers the ticks.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Back) {
        closeWithResult();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ToppingAppliedProductPickerScreen::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // A plain child widget has no background of its own; without this fill the window's content
    // would show through.
    p.fillRect(rect(), kCataloguePageBackground);
}

// Suspends until the page is left or destroyed. A null host answers nothing at once, and no page
// is made.
QCoro::Task<std::optional<QStringList>> showToppingAppliedProductPicker(QWidget* host, ProviderContainer& container,
                                                                        QStringList currentIds)
{
    if (!host)
        co_return std::nullopt;
    dismissProductsKeyboard();
    async::Completion<std::optional<QStringList>> answer;
    auto* picker = new ToppingAppliedProductPickerScreen(host->window(), container, std::move(currentIds));
    picker->onClosed = [answer](QStringList ids) { answer.complete(std::optional<QStringList>(std::move(ids))); };
    // Covers a page destroyed without closeWithResult, for example together with its window;
    // otherwise the caller would wait for ever. After a normal close this comes second, when the
    // ids have already been given.
    QObject::connect(picker, &QObject::destroyed, [answer] { answer.complete(std::optional<QStringList>()); });
    picker->show();
    picker->raise();
    // The page needs the focus for Esc to reach keyPressEvent before the user has clicked
    // anything.
    picker->setFocus();
    const std::optional<QStringList> ids = co_await answer;
    co_return ids;
}

}  // namespace brix
