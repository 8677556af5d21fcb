/*
 * Shows the account's stores as a paged grid of tiles and makes the chosen one the working store.
 * render() follows the store list and rebuilds the body only when a text key of its contents
 * changes, so focus and selection survive other updates. Taps, Enter, Space and the automatic
 * choice of a lone store meet in chooseStore(), which runs the start-up sequence behind a modal
 * progress dialog, then goes to the home route or reports the failure. Selection and tile indexes
 * count within the current page, not the whole list.
 */
#include "features/initialization/presentation/screens/initialization_screen.h"

#include "common_widgets/load_failure.h"
#include "common_widgets/glyph_icon.h"
#include "common_widgets/progress_ring.h"
#include "common_widgets/snack_bar.h"
#include "common_widgets/themed_text.h"
#include "core/utils/bounded_text.h"
#include "core/account/session_providers.h"
#include "common_widgets/error_handler_service.h"
#include "core/exceptions/app_exception.h"
#include "core/theme/app_theme_data.h"
#include "core/theme/qt_theme_style.h"
#include "features/home/presentation/providers/overview_controller_provider.h"
#include "features/initialization/domain/services/location_initialization_service.h"
#include "features/initialization/presentation/providers/locations_provider.h"
#include "localization/app_localizations.h"
#include "sales/state/providers/pos_session_cache.h"
#include "sales/state/providers/pos_session_scope.h"
#include "platform/async/detach.h"
#include "platform/routing/router.h"

#include <QDialog>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QGraphicsDropShadowEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace brix {

// One store: icon square, name (two lines at most) and the "Mặc định" badge.
class StoreTile : public QFrame {
public:
    StoreTile(const Location& location, int index, QWidget* parent) : QFrame(parent), m_index(index)
    {
        // The object name comes first: the children's names and the style sheet selector in
        // setSelected() are built from it.
        setObjectName(QStringLiteral("storeTile_%1").arg(index));
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        setMinimumHeight(132);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(12, 14, 12, 12);
        layout->setSpacing(8);
        m_icon = new QLabel(this);
        m_icon->setObjectName(objectName() + QStringLiteral("Icon"));
        m_icon->setFixedSize(44, 44);
        m_icon->setAlignment(Qt::AlignCenter);
        layout->addWidget(m_icon, 0, Qt::AlignHCenter);
        m_name = new QLabel(this);
        m_name->setObjectName(objectName() + QStringLiteral("Name"));
        m_name->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        m_name->setWordWrap(true);
        // A name of megabytes would be measured over and over while it is cut to two lines.
        m_fullName = boundedText(location.locationName);
        layout->addWidget(m_name, 1);
        if (location.isDefault) {
            auto* badge = new QLabel(QString::fromUtf8("Mặc định"), this);
            badge->setObjectName(objectName() + QStringLiteral("DefaultBadge"));
            m_badge = badge;
            layout->addWidget(badge, 0, Qt::AlignHCenter);
        }
        m_shadow = new QGraphicsDropShadowEffect(this);
        m_shadow->setOffset(0, 1);
        setGraphicsEffect(m_shadow);
        // Runs last because setSelected() styles the icon, the name and the shadow, which have to
        // exist by then; the badge may stay null.
        setSelected(false);
    }

    void setSelected(bool selected)
    {
        const AppThemeData theme = AppThemeData::current();
        const AppColors c = theme.colors();
        setStyleSheet(QStringLiteral("#%1 { background: %2; border-radius: 12px; border: %3; }")
                          .arg(objectName(), QtThemeStyle::css(c.surface),
                               selected ? QStringLiteral("2px solid ") + QtThemeStyle::css(c.primary)
                                        : QStringLiteral("1px solid ") + QtThemeStyle::css(c.borderVariant)));
        m_shadow->setBlurRadius(selected ? 16 : 4);
        m_shadow->setColor(QColor(0, 0, 0, selected ? 70 : 30));
        QColor square = c.primary;
        if (!selected)
            square.setAlphaF(0.1);
        m_icon->setStyleSheet(QStringLiteral("background: %1; border-radius: 10px;").arg(QtThemeStyle::css(square)));
        m_icon->setPixmap(GlyphIcon::pixmap(Glyph::storefront, selected ? c.onPrimary : c.primary, 24));
        applyTextStyle(m_name, theme.typo().titleSmall.withColor(selected ? c.primary : c.textPrimary));
        // The text is cut after the style is applied, since the cut is measured with the label's
        // font.
        m_name->setText(elidedTwoLines());
        if (m_badge) {
            applyTextStyle(m_badge, theme.typo().labelSmall.withColor(c.onSecondaryContainer));
            m_badge->setStyleSheet(QStringLiteral("background: %1; border-radius: 8px; padding: 2px 8px;")
                                       .arg(QtThemeStyle::css(c.secondaryContainer)));
        }
    }

    std::function<void(int)> onTap;
    std::function<void(int)> onFocus;

protected:
    // A tap counts on release and only inside the tile, so sliding off before letting go cancels
    // it.
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onTap)
            onTap(m_index);
    }
    void focusInEvent(QFocusEvent* event) override
    {
        QFrame::focusInEvent(event);
        if (onFocus)
            onFocus(m_index);
    }
    // A new width wraps the name differently, so the cut is made afresh from the full name and not
    // from the text already cut.
    void resizeEvent(QResizeEvent* event) override
    {
        QFrame::resizeEvent(event);
        m_name->setText(elidedTwoLines());
    }

private:
    // At most two lines, the rest cut with an ellipsis.
    QString elidedTwoLines() const
    {
        const QFontMetrics metrics(m_name->font());
        // The width is taken as at least 40, which keeps the measurement usable before the layout
        // has sized the label. The box is 10000 high so that the wrapping alone decides the
        // measured height.
        const int width = std::max(40, m_name->width());
        if (metrics.boundingRect(QRect(0, 0, width, 10000), Qt::TextWordWrap, m_fullName).height()
            <= 2 * metrics.lineSpacing())
            return m_fullName;
        // The longest start that fits with the ellipsis, found by halving.
        const auto fits = [&](qsizetype length) {
            return metrics.boundingRect(QRect(0, 0, width, 10000), Qt::TextWordWrap,
                                        boundedText(m_fullName, length) + QStringLiteral("…"))
                       .height()
                   <= 2 * metrics.lineSpacing();
        };
        qsizetype low = 0;
        qsizetype high = m_fullName.size();
        while (low < high) {
            // Rounded up so that the search ends: with low 4 and high 5 the middle is 5, which
            // leaves either 5 and 5 or 4 and 4. Rounded down it would be 4, and a fit would leave
            // low at 4 for ever.
            const qsizetype middle = (low + high + 1) / 2;
            if (fits(middle))
                low = middle;
            else
                high = middle - 1;
        }
        return boundedText(m_fullName, low).trimmed() + QStringLiteral("…");
    }

    // Position within the page shown, handed back through both callbacks.
    int m_index;
    QString m_fullName;
    QLabel* m_icon;
    QLabel* m_name;
    QLabel* m_badge = nullptr;
    QGraphicsDropShadowEffect* m_shadow;
};

namespace {

// Leads a failed choice's words in the active language.
constexpr TextPair kChoiceFailedLead{"Lỗi: ", "Error: "};

// The progress dialog of a choice: no close by Escape or a tap outside.
class ChoiceProgressDialog : public QDialog {
public:
    explicit ChoiceProgressDialog(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    {
        setObjectName(QStringLiteral("initializationProgressDialog"));
        // Modal, so that the tiles and the pager take no input while a choice runs.
        setModal(true);
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(24, 20, 24, 20);
        layout->setSpacing(16);
        auto* ring = new ProgressRing(28, 3, this);
        layout->addWidget(ring);
        auto* text = new QLabel(QString::fromUtf8("Đang khởi tạo và đồng bộ dữ liệu..."), this);
        text->setObjectName(QStringLiteral("initializationProgressText"));
        layout->addWidget(text);
    }

    // QDialog sends Escape and a window close through reject(). With that empty, the dialog goes
    // away through hide(), which is how closeProgress() ends it.
    void reject() override {}
};

QLabel* centredLabel(const QString& text, const TextStyle& style, const QString& name, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    applyTextStyle(label, style);
    return label;
}

QPixmap mirrored(const QPixmap& pixmap)
{
    return QPixmap::fromImage(pixmap.toImage().mirrored(true, false));
}

}  // namespace

// Gives the tile index an arrow key leads to, or nothing when the move would leave the page, and
// the caller then keeps its selection. Left and Right step in reading order, across row ends; Up
// and Down stay in the column. If columns were 3 and count 5, Down from 1 would give 4, while Down
// from 2 would give nothing because 5 is not below 5. With no selection Right and Down start at 0
// without looking at count, so the caller has to rule out an empty page.
std::optional<int> moveStoreSelection(int key, std::optional<int> selected, int count)
{
    const int columns = InitializationScreen::columns;
    switch (key) {
    case Qt::Key_Right:
        if (!selected)
            return 0;
        return *selected + 1 < count ? std::optional(*selected + 1) : std::nullopt;
    case Qt::Key_Left:
        return selected && *selected >= 1 ? std::optional(*selected - 1) : std::nullopt;
    case Qt::Key_Down:
        if (!selected)
            return 0;
        return *selected + columns < count ? std::optional(*selected + columns) : std::nullopt;
    case Qt::Key_Up:
        return selected && *selected - columns >= 0 ? std::optional(*selected - columns) : std::nullopt;
    default:
        return std::nullopt;
    }
}

InitializationScreen::InitializationScreen(ProviderContainer& container, Router* router, QWidget* parent)
    : QWidget(parent), m_container(container), m_router(router), m_consumer(container, this, [this] { render(); })
{
    setObjectName(QStringLiteral("initializationScreen"));
    setFocusPolicy(Qt::StrongFocus);
    const AppThemeData theme = AppThemeData::current();
    const AppColors c = theme.colors();
    setAutoFillBackground(true);
    QPalette page = palette();
    page.setColor(QPalette::Window, c.scaffoldBackground);
    setPalette(page);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(8);
    auto* logo = centredLabel(QStringLiteral("BRIX"), theme.typo().headlineMedium.withColor(c.primary),
                              QStringLiteral("initializationLogo"), this);
    QFont logoFont = logo->font();
    logoFont.setBold(true);
    logoFont.setLetterSpacing(QFont::AbsoluteSpacing, 4);
    logo->setFont(logoFont);
    column->addWidget(logo);
    auto* title = centredLabel(QString::fromUtf8("Chọn cửa hàng"), theme.typo().titleLarge.withColor(c.textPrimary),
                               QStringLiteral("initializationTitle"), this);
    QFont titleFont = title->font();
    titleFont.setBold(true);
    title->setFont(titleFont);
    column->addWidget(title);
    column->addWidget(centredLabel(QString::fromUtf8("Sử dụng phím mũi tên để di chuyển, Enter/Space để chọn"),
                                   theme.typo().bodySmall.withColor(c.textSecondary),
                                   QStringLiteral("initializationHint"), this));
    column->addSpacing(8);
    m_bodyLayout = new QVBoxLayout();
    column->addLayout(m_bodyLayout, 1);
    // The first render comes last because showCard() and showGrid() add to m_bodyLayout, which has
    // to exist by then.
    m_consumer.renderNow();
}

InitializationScreen::~InitializationScreen()
{
    if (m_progress)
        delete m_progress.data();
}

// Rounds up: if pageSize were 9, 10 stores would give (10 + 8) / 9 = 2 pages and 9 stores 17 / 9 =
// 1. No stores give 0 pages.
int InitializationScreen::pageCount() const
{
    return static_cast<int>((m_locations.size() + pageSize - 1) / pageSize);
}

// The last page may be shorter: if pageSize were 9, page 1 of 12 stores would run from 9 to
// min(12, 18) = 12, three stores. A page that starts past the end gives an empty list instead of
// iterators outside the vector.
std::vector<Location> InitializationScreen::pageItems() const
{
    const size_t from = static_cast<size_t>(m_page) * pageSize;
    if (from >= m_locations.size())
        return {};
    const size_t to = std::min(m_locations.size(), from + pageSize);
    return {m_locations.begin() + static_cast<std::ptrdiff_t>(from), m_locations.begin() + static_cast<std::ptrdiff_t>(to)};
}

// Maps the provider's state to a list, loading or error and shows an empty list as a card of its
// own. Reading through m_consumer.watch() ties the screen to later changes of the provider. A
// value that also carries an error is not shown as a list.
void InitializationScreen::render()
{
    const AsyncValue<std::vector<Location>> value = m_consumer.watch(locationsProvider);
    const AppThemeData theme = AppThemeData::current();
    const AppColors c = theme.colors();
    QString key;
    if (const auto* list = value.valueOrNull(); list && !value.hasError()) {
        m_locations = *list;
        m_loaded = true;
        // The key holds count, page, ids and names, so a reload that brings the same stores leaves
        // the tiles, their focus and the selection untouched.
        key = QStringLiteral("list:%1:%2").arg(m_locations.size()).arg(m_page);
        for (const Location& location : m_locations)
            key += QLatin1Char(':') + QString::number(location.locationId) + location.locationName;
    } else if (value.isLoading()) {
        m_loaded = false;
        key = QStringLiteral("loading");
    } else {
        m_loaded = false;
        // The kind of failure for the person; the internals go to the log.
        key = QStringLiteral("error:") + describeLoadFailure(value.error(), QStringLiteral("InitializationScreen")).message;
    }
    if (key != m_bodyKey) {
        m_bodyKey = key;
        if (m_body) {
            // Hidden at once but deleted later, because a rebuild can start inside the click
            // handler of a pager button that belongs to this body.
            m_body->hide();
            m_body->deleteLater();
            m_body = nullptr;
        }
        // These point into the old body and must not outlast it.
        m_tiles.clear();
        m_previous = m_next = nullptr;
        if (key == QStringLiteral("loading")) {
            auto* box = new QWidget(this);
            box->setObjectName(QStringLiteral("initializationLoading"));
            auto* layout = new QVBoxLayout(box);
            layout->addWidget(new ProgressRing(36, 3.5, box), 0, Qt::AlignCenter);
            showCard(box);
        } else if (key.startsWith(QStringLiteral("error:"))) {
            auto* card = new QFrame(this);
            card->setObjectName(QStringLiteral("initializationErrorCard"));
            card->setProperty("role", QStringLiteral("card"));
            auto* layout = new QVBoxLayout(card);
            layout->setContentsMargins(24, 24, 24, 24);
            layout->setSpacing(12);
            auto* icon = centredLabel(QStringLiteral("!"), theme.typo().headlineMedium.withColor(c.error),
                                      QStringLiteral("initializationErrorIcon"), card);
            layout->addWidget(icon);
            layout->addWidget(centredLabel(QString::fromUtf8("Không thể tải danh sách cửa hàng"),
                                           theme.typo().titleMedium.withColor(c.error),
                                           QStringLiteral("initializationErrorTitle"), card));
            // The first six characters are the "error:" prefix, so the rest is the message; the
            // label's height is then capped at about three lines.
            auto* detail = centredLabel(key.mid(6), theme.typo().bodySmall.withColor(c.textSecondary),
                                        QStringLiteral("initializationErrorText"), card);
            detail->setMaximumHeight(3 * detail->fontMetrics().lineSpacing() + 2);
            layout->addWidget(detail);
            auto* retry = new QPushButton(QString::fromUtf8("Thử lại"), card);
            retry->setObjectName(QStringLiteral("initializationRetryButton"));
            retry->setProperty("variant", QStringLiteral("primary"));
            retry->setIcon(GlyphIcon::icon(Glyph::refresh, c.onPrimary, 18));
            connect(retry, &QPushButton::clicked, this, [this] { m_container.invalidate(locationsProvider); });
            layout->addWidget(retry, 0, Qt::AlignCenter);
            showCard(card);
            // Deferred past the focus step at the end of render(), which may put the focus on the
            // screen itself. With the button as context, the call is dropped if the button is gone
            // by then.
            QTimer::singleShot(0, retry, [retry] { retry->setFocus(Qt::OtherFocusReason); });
        } else if (m_locations.empty()) {
            auto* card = new QFrame(this);
            card->setObjectName(QStringLiteral("initializationEmptyCard"));
            card->setProperty("role", QStringLiteral("card"));
            auto* layout = new QVBoxLayout(card);
            layout->setContentsMargins(24, 24, 24, 24);
            auto* icon = new QLabel(card);
            icon->setPixmap(GlyphIcon::pixmap(Glyph::storefront, c.textSecondary, 40));
            layout->addWidget(icon, 0, Qt::AlignCenter);
            layout->addWidget(centredLabel(QString::fromUtf8("Không có cửa hàng nào"),
                                           theme.typo().titleMedium.withColor(c.textSecondary),
                                           QStringLiteral("initializationEmptyText"), card));
            showCard(card);
        } else {
            showGrid();
        }
    }
    // Arrow keys and Enter reach keyPressEvent() only while the focus is on the screen or on a
    // widget inside it that passes keys on.
    if (!focusWidget() || !isAncestorOf(focusWidget()))
        setFocus(Qt::OtherFocusReason);

    // A lone store is chosen without a tap, and only once: m_autoDone is set before the timer is
    // queued and stays set, so another render does not queue a second choice and a failed one is
    // not repeated on its own. The tile remains for a manual attempt.
    if (m_loaded && m_locations.size() == 1 && !m_autoDone && !m_autoRunning) {
        m_autoDone = true;
        m_autoRunning = true;
        const Location only = m_locations.front();
        QPointer<InitializationScreen> self(this);
        // Queued instead of run here, since this render can be the one the constructor started.
        // The store is copied because m_locations may be replaced in the meantime.
        QTimer::singleShot(0, this, [self, only] {
            if (self)
                async::detach(self->chooseStore(only, true), QStringLiteral("store choice: automatic"));
        });
    }
}

// The card comes in as a child of the screen; adding it to the layout moves it under m_body, so it
// is deleted with the body.
void InitializationScreen::showCard(QWidget* card)
{
    m_body = new QWidget(this);
    m_body->setObjectName(QStringLiteral("initializationBody"));
    auto* layout = new QGridLayout(m_body);
    layout->addWidget(card, 0, 0, Qt::AlignCenter);
    card->setMaximumWidth(480);
    m_bodyLayout->addWidget(m_body);
}

void InitializationScreen::showGrid()
{
    const AppThemeData theme = AppThemeData::current();
    const AppColors c = theme.colors();
    m_body = new QWidget(this);
    m_body->setObjectName(QStringLiteral("initializationBody"));
    auto* column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, 0, 0);
    auto* gridBox = new QWidget(m_body);
    gridBox->setObjectName(QStringLiteral("initializationGrid"));
    auto* grid = new QGridLayout(gridBox);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(8);
    const std::vector<Location> items = pageItems();
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
        auto* tile = new StoreTile(items[static_cast<size_t>(i)], i, gridBox);
        tile->onTap = [this](int index) {
            const std::vector<Location> current = pageItems();
            if (index < static_cast<int>(current.size()))
                async::detach(chooseStore(current[static_cast<size_t>(index)], false), QStringLiteral("store choice"));
        };
        // select() sets m_selected before it moves the focus, so the focus event it causes finds
        // the index equal and goes no further.
        tile->onFocus = [this](int index) {
            if (m_selected != index)
                select(index);
        };
        tile->setSelected(m_selected == i);
        // Fills row by row: if columns were 3, tile 4 would land in row 1, column 1. m_tiles is
        // filled in the same order, so its positions match the tile indexes.
        grid->addWidget(tile, i / columns, i % columns);
        m_tiles.push_back(tile);
    }
    // Each column gets an equal share even without a tile in it, so a lone store does not stretch
    // over the whole row.
    for (int col = 0; col < columns; ++col)
        grid->setColumnStretch(col, 1);
    column->addWidget(gridBox);
    column->addStretch(1);

    if (pageCount() > 1) {
        auto* pager = new QHBoxLayout();
        pager->addStretch(1);
        m_previous = new QPushButton(m_body);
        m_previous->setObjectName(QStringLiteral("initializationPreviousPageButton"));
        m_previous->setIcon(QIcon(mirrored(GlyphIcon::pixmap(Glyph::chevronRight, c.textPrimary, 22))));
        m_previous->setToolTip(QString::fromUtf8("Trang trước (←)"));
        m_previous->setProperty("variant", QStringLiteral("text"));
        m_previous->setEnabled(m_page > 0);
        connect(m_previous, &QPushButton::clicked, this, [this] { changePage(m_page - 1); });
        pager->addWidget(m_previous);
        auto* label = new QLabel(QStringLiteral("Trang %1 / %2").arg(m_page + 1).arg(pageCount()), m_body);
        label->setObjectName(QStringLiteral("initializationPageLabel"));
        applyTextStyle(label, theme.typo().bodyMedium.withColor(c.textPrimary));
        pager->addWidget(label);
        m_next = new QPushButton(m_body);
        m_next->setObjectName(QStringLiteral("initializationNextPageButton"));
        m_next->setIcon(GlyphIcon::icon(Glyph::chevronRight, c.textPrimary, 22));
        m_next->setToolTip(QString::fromUtf8("Trang sau (→)"));
        m_next->setProperty("variant", QStringLiteral("text"));
        m_next->setEnabled(m_page < pageCount() - 1);
        connect(m_next, &QPushButton::clicked, this, [this] { changePage(m_page + 1); });
        pager->addWidget(m_next);
        pager->addStretch(1);
        column->addLayout(pager);
    }
    m_bodyLayout->addWidget(m_body);
}

// Redraws the tiles before the focus moves. An empty index clears the selection but leaves the
// focus where it is.
void InitializationScreen::select(std::optional<int> index)
{
    m_selected = index;
    for (int i = 0; i < static_cast<int>(m_tiles.size()); ++i)
        m_tiles[static_cast<size_t>(i)]->setSelected(m_selected == i);
    if (m_selected && *m_selected < static_cast<int>(m_tiles.size())) {
        StoreTile* tile = m_tiles[static_cast<size_t>(*m_selected)];
        if (!tile->hasFocus())
            tile->setFocus(Qt::OtherFocusReason);
    }
}

// A page outside 0 to pageCount() - 1 is ignored. The selection is dropped before the rebuild,
// because the index counts within a page and the new tiles would otherwise take it over; the first
// tile is selected once control is back in the event loop.
void InitializationScreen::changePage(int page)
{
    if (page < 0 || page >= pageCount())
        return;
    m_page = page;
    m_selected.reset();
    m_bodyKey.clear();
    render();
    QPointer<InitializationScreen> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self && !self->m_tiles.empty())
            self->select(0);
    });
}

// Tiles do not handle keys themselves, so QWidget passes them up to here. While no stores are
// shown, keys go on to the default handling.
void InitializationScreen::keyPressEvent(QKeyEvent* event)
{
    const int count = static_cast<int>(pageItems().size());
    if (!m_loaded || count == 0) {
        QWidget::keyPressEvent(event);
        return;
    }
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
        if (m_selected && *m_selected < count) {
            const Location chosen = pageItems()[static_cast<size_t>(*m_selected)];
            async::detach(chooseStore(chosen, false), QStringLiteral("store choice"));
        }
        event->accept();
        return;
    }
    if (key == Qt::Key_Right || key == Qt::Key_Left || key == Qt::Key_Up || key == Qt::Key_Down) {
        if (const auto next = moveStoreSelection(key, m_selected, count))
            select(next);
        // Accepted even when the selection cannot move, so an arrow pressed at the edge of the
        // grid does not reach a parent widget.
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void InitializationScreen::openProgress()
{
    if (m_progress)
        return;
    m_progress = new ChoiceProgressDialog(this);
    // show() returns at once, unlike exec(), so chooseStore() goes on with its work while the
    // dialog is up.
    m_progress->show();
}

void InitializationScreen::closeProgress()
{
    if (m_progress) {
        m_progress->hide();
        m_progress->deleteLater();
    }
}

// Failures of the start-up end in a snack bar here and are not passed on to the caller. The screen
// can be destroyed during the wait, so self is tested before members are used afterwards, and the
// container is bound to a local first because m_container cannot be read through a destroyed
// screen. The automatic flag only decides whether m_autoRunning is cleared at the end.
QCoro::Task<> InitializationScreen::chooseStore(Location location, bool automatic)
{
    QPointer<InitializationScreen> self(this);
    ProviderContainer& container = m_container;
    const ContainerLiveness alive = container.liveness();
    openProgress();
    try {
        const auto session = container.read(sessionManagerProvider)->currentSession();
        if (!session)
            throw StateError(QStringLiteral("No active session"));
        const AsyncValue<std::vector<Location>> loaded = container.read(locationsProvider);
        std::vector<Location> locations = loaded.valueOr({});
        // Covers a list that has no value yet as well as an empty one, since valueOr() turns the
        // first into the second.
        if (locations.empty())
            throw PlainException(QStringLiteral("Locations not loaded"));
        auto startup = runStoreStartupSequence(StoreStartupServices::readFrom(container), session->config.id,
                                               std::move(locations), location);
        co_await startup;
        // The application may have closed while the store started.
        if (!alive)
            co_return;
        // The store and its parameters are saved: what was read for the former store goes.
        invalidatePosSessionCache(container);
        if (self)
            closeProgress();
        if (self) {
            // The overview is invalidated before the navigation, so that the home route does not
            // start from the former store's state. If the screen is gone, the session cache has
            // still been cleared but no navigation follows.
            container.invalidate(overviewControllerProvider);
            if (m_router)
                m_router->go(QStringLiteral("/home"));
        }
    } catch (...) {
        // A later step may fail once the store is saved; the selling scope follows it then too.
        if (alive) {
            // Compares the scope of the session as it is now with the scope in use. If the store
            // was saved and opening the offline database then failed, the two can differ, and the
            // cached data has to go although the choice is reported as failed.
            if (posSessionScopeKey(container.read(sessionManagerProvider)->currentSession())
                != container.read(posSessionScopeProvider))
                invalidatePosSessionCache(container);
        }
        const QString text = describeActionFailure(std::current_exception(), QStringLiteral("InitializationScreen"));
        if (self) {
            closeProgress();
            SnackBar::show(this, AppLocalizations::of()(kChoiceFailedLead) + text, ErrorHandlerService::snackBarColor(),
                           Qt::white);
        }
    }
    if (automatic && self)
        m_autoRunning = false;
}

}  // namespace brix
