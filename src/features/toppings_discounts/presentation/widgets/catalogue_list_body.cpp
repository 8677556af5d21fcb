/*
 * Builds the body of a catalogue list page as a stack of four pages and switches between them.
 * Callers either pick a page directly or hand a list controller to showBodyOf, which maps its
 * state to one of the show methods. The icon and failure flag of the state page are kept as
 * members, because restyle draws the tile again from them after a theme change. One refresh
 * function serves both the pull gesture and the retry button of the failure page.
 */
#include "features/toppings_discounts/presentation/widgets/catalogue_list_body.h"

#include "common_widgets/catalogue/catalogue_look.h"
#include "common_widgets/load_failure_view.h"
#include "common_widgets/progress_ring.h"
#include "common_widgets/pull_to_refresh.h"
#include "core/theme/app_theme_data.h"
#include "core/theme/qt_theme_style.h"
#include "platform/async/detach.h"

#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QVBoxLayout>

namespace brix {

namespace {

// Error ink that reads on the catalogue's grey in every theme.
QColor listBodyInk(bool failed, const AppColors& colors)
{
    // The contrast test covers both inks: one that reaches less than 3.0 against the page grey,
    // say 2.4, is swapped for the catalogue's main ink, so a failed state can lose its error
    // colour but stays legible.
    const QColor ink = failed ? colors.error : catalogueSecondaryInkOn(kCataloguePageBackground, colors);
    return contrastRatio(ink, kCataloguePageBackground) >= 3.0 ? ink : catalogueInkOn(kCataloguePageBackground, colors);
}

// Draws the rounded tile with its icon for the state page. The colours are baked into the pixmap,
// so it has to be drawn again when the theme, the icon or the failure flag changes.
QPixmap listStateTile(CatalogueCardIcon icon, bool failed, const AppColors& colors, double radius)
{
    const int size = 64;
    // The pixmap is 128 by 128 device pixels at a ratio of 2, so the painter below works in 64 by
    // 64 logical units and the tile stays sharp on dense screens.
    QPixmap pixmap(size * 2, size * 2);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink = failed ? listBodyInk(true, colors)
                              : (contrastRatio(colors.primary, kCataloguePageBackground) >= 3.0
                                     ? colors.primary
                                     : catalogueInkOn(kCataloguePageBackground, colors));
    // The tile is the icon's own ink at 12 percent opacity, so the two match in every theme. The
    // 32-unit icon sits centred, since (64 - 32) / 2 = 16.
    QColor tint = ink;
    tint.setAlphaF(0.12);
    QPainterPath tile;
    tile.addRoundedRect(QRectF(0, 0, size, size), radius, radius);
    p.fillPath(tile, tint);
    if (failed)
        paintCatalogueGlyph(p, CatalogueGlyph::error, ink, QRectF(16, 16, 32, 32));
    else
        paintCatalogueCardIcon(p, icon, ink, QRectF(16, 16, 32, 32));
    return pixmap;
}

}  // namespace

// The pages must be added in the order of the Page enum (loading 0, state 1, list 2, failure 3),
// because the show methods and page() convert directly between enum value and stack index.
CatalogueListBody::CatalogueListBody(const QString& name, QAbstractItemModel* model, QAbstractItemDelegate* delegate,
                                     std::function<QCoro::Task<>()> refresh, QWidget* parent)
    : QStackedWidget(parent)
{
    setObjectName(name + QStringLiteral("Body"));

    auto* loadingPage = new QWidget;
    auto* loadingColumn = new QVBoxLayout(loadingPage);
    m_loading = new ProgressRing(36, 3, loadingPage);
    m_loading->setObjectName(name + QStringLiteral("Loading"));
    loadingColumn->addWidget(m_loading, 0, Qt::AlignCenter);
    addWidget(loadingPage);

    m_state = new QWidget;
    m_state->setObjectName(name + QStringLiteral("State"));
    auto* stateColumn = new QVBoxLayout(m_state);
    stateColumn->setContentsMargins(16, 16, 16, 16);
    stateColumn->addStretch(1);
    m_stateIcon = new QLabel(m_state);
    m_stateIcon->setAlignment(Qt::AlignCenter);
    m_stateText = new QLabel(m_state);
    m_stateText->setObjectName(name + QStringLiteral("StateText"));
    m_stateText->setAlignment(Qt::AlignCenter);
    m_stateText->setWordWrap(true);
    stateColumn->addWidget(m_stateIcon);
    stateColumn->addSpacing(12);
    stateColumn->addWidget(m_stateText);
    // With stretch 1 above and 2 below, a third of the spare height lies over the icon, which puts
    // the group a little above the middle.
    stateColumn->addStretch(2);
    addWidget(m_state);

    m_listPage = new QWidget;
    auto* listColumn = new QVBoxLayout(m_listPage);
    listColumn->setContentsMargins(0, 0, 0, 0);
    m_list = new QListView(m_listPage);
    listColumn->addWidget(m_list);
    m_list->setObjectName(name + QStringLiteral("List"));
    m_list->setModel(model);
    m_list->setItemDelegate(delegate);
    // A view does not take ownership of its delegate, so parenting it to the list ties their
    // lifetimes together. The model is not reparented and must be kept alive by the caller.
    delegate->setParent(m_list);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setMouseTracking(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setResizeMode(QListView::Adjust);
    // Rows may differ in height, so the view has to ask the delegate for the size of each item.
    m_list->setUniformItemSizes(false);
    m_list->viewport()->setAutoFillBackground(false);
    m_list->setStyleSheet(QStringLiteral("QListView { background: transparent; border: none; }"));
    addWidget(m_listPage);
    // The copy for the retry button must be taken before the next line moves the function into the
    // pull handler; afterwards the parameter may be empty.
    m_refresh = refresh;
    m_pull = new PullToRefresh(m_list, std::move(refresh));
    m_failure = new LoadFailureView(name + QStringLiteral("Failure"));
    // The refresh is a coroutine and a slot cannot await it, so it is detached under a label. An
    // empty function makes the retry button do nothing.
    connect(m_failure, &LoadFailureView::retryRequested, this, [this] {
        if (m_refresh)
            async::detach(m_refresh(), QStringLiteral("CatalogueListBody: retry"));
    });
    addWidget(m_failure);

    // A click, or Enter on the current row.
    connect(m_list, &QListView::activated, this, [this](const QModelIndex& index) { emit rowActivated(index.row()); });
    // Where the style activates items on a single click, the activated signal already reports that
    // click, so it is skipped here to keep one click from being emitted twice.
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex& index) {
        if (!m_list->style()->styleHint(QStyle::SH_ItemView_ActivateItemOnSingleClick, nullptr, m_list))
            emit rowActivated(index.row());
    });
    // Must come after all the pages exist, since restyle touches the progress ring, the pull
    // handler and the state labels.
    restyle();
}

QString CatalogueListBody::stateText() const
{
    // Holds the text of the last showState call, even while another page is on view.
    return m_stateText->text();
}

void CatalogueListBody::showLoading()
{
    setCurrentIndex(int(Page::loading));
}

void CatalogueListBody::showState(CatalogueCardIcon icon, const QString& text, bool failed)
{
    // Stored before restyle runs, because restyle reads both members to choose the ink and draw
    // the tile.
    m_icon = icon;
    m_failed = failed;
    m_stateText->setText(text);
    m_stateText->setProperty("failed", failed);
    restyle();
    setCurrentIndex(int(Page::state));
}

void CatalogueListBody::showList()
{
    setCurrentIndex(int(Page::list));
}

void CatalogueListBody::showBodyOf(const CatalogueSearchListController& list, CatalogueCardIcon emptyIcon,
                                   const QString& emptyText)
{
    switch (list.body()) {
    case CatalogueSearchListController::Body::loading:
        showLoading();
        break;
    case CatalogueSearchListController::Body::error:
        // The error is dereferenced without a check, so a controller that reports the error body
        // must also hold a message.
        showFailure(*list.error());
        break;
    case CatalogueSearchListController::Body::empty:
        showState(emptyIcon, emptyText, false);
        break;
    case CatalogueSearchListController::Body::rows:
        showList();
        break;
    }
}

void CatalogueListBody::showFailure(const QString& message)
{
    m_failure->setMessage(message);
    setCurrentIndex(int(Page::failure));
}

void CatalogueListBody::setListMargins(int side)
{
    m_listPage->layout()->setContentsMargins(side, 4, side, 4);
}

void CatalogueListBody::restyle()
{
    // The theme is read afresh on each call, so calling this again is enough to pick up a change.
    const AppThemeData theme = AppThemeData::current();
    const AppColors colors = theme.colors();
    m_loading->setColor(colors.primary);
    m_pull->setColor(colors.primary);
    const QColor ink = listBodyInk(m_failed, colors);
    m_stateIcon->setPixmap(listStateTile(m_icon, m_failed, colors, theme.radius().xl));
    m_stateText->setFont(QtThemeStyle::font(theme.typo().bodyLarge));
    m_stateText->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(QtThemeStyle::css(ink)));
}

}  // namespace brix
