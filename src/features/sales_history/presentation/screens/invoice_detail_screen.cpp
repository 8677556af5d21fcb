/*
 * Shows one invoice as a receipt in a modal dialog and lets the user print it, share it as a PDF
 * or take it back to the selling screen. showInvoiceDetailScreen puts the screen in an overlay;
 * its first show asks the shared controller to load, and the controller's state comes back through
 * render, which picks one page of a stack: spinner, error, not found or receipt. For a receipt,
 * showReceipt keeps the composed data and swaps in a newly built sheet. The buttons work on that
 * kept data, not on the controller's state, so what goes out is what was on screen. The flags of a
 * running print or share keep the buttons disabled until the coroutine ends.
 */
#include "features/sales_history/presentation/screens/invoice_detail_screen.h"

#include "common_widgets/decorated_box.h"
#include "common_widgets/glyph_icon.h"
#include "common_widgets/modal_overlay.h"
#include "common_widgets/progress_ring.h"
#include "common_widgets/snack_bar.h"
#include "common_widgets/themed_text.h"
#include "core/account/session_providers.h"
#include "common_widgets/error_handler_service.h"
#include "core/theme/app_theme_data.h"
#include "core/theme/qt_theme_style.h"
#include "printouts/invoice_print/invoice_print_dispatch.h"
#include "sales/state/providers/pos_hand_over.h"
#include "features/sales_history/presentation/sales_history_texts.h"
#include "core/locale/localization_extension.h"
#include "platform/async/completion.h"
#include "platform/async/detach.h"
#include "platform/routing/router.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace brix::sales_history {

namespace texts = sales_history_texts;

namespace {

// Passed with each showMessage call in print and share, so their notices stay up equally long.
constexpr std::chrono::milliseconds kInvoiceDetailMessageDuration{4000};

// Messages of a hand-over that outlives the dialog go to the window it was opened over.
class InvoiceDetailWindowSnackBars final : public SnackBarHost {
public:
    explicit InvoiceDetailWindowSnackBars(QWidget* window) : m_window(window) {}
    bool isMounted() const override { return !m_window.isNull(); }
    // Does nothing once the window is gone. A request with a positive duration overrides the bar's
    // own; zero or less leaves the bar as SnackBar::show made it. The text colour is onError
    // whatever background the request asks for.
    void showSnackBar(const SnackBarRequest& request) override
    {
        if (!m_window)
            return;
        SnackBar* bar = SnackBar::show(m_window, request.message, request.background,
                                       AppThemeData::current().colors().onError);
        if (request.duration.count() > 0)
            bar->setDuration(request.duration);
    }

private:
    // Becomes null when the window is destroyed, which is what isMounted reports and showSnackBar
    // goes by when a hand-over outlasts the window.
    QPointer<QWidget> m_window;
};

// Exists to own the snack bar host while the hand-over runs: openEditInvoiceInPos gets a bare
// pointer to it, and the shared_ptr parameter lives in this coroutine's frame until the await
// below is over. Detaching openEditInvoiceInPos directly from edit would let the host die with
// edit's local variable.
QCoro::Task<> invoiceDetailOpenEdit(std::shared_ptr<InvoiceDetailWindowSnackBars> snackBars,
                                    ProviderContainer& container, QPointer<Router> router, QString accountKey,
                                    QString invoiceId, qint64 locationId)
{
    // The router is a QPointer up to this point, so a router destroyed earlier is passed on as
    // null rather than as a stale address.
    auto opening = openEditInvoiceInPos(container, snackBars.get(), router.data(), std::move(accountKey),
                                        std::move(invoiceId), locationId);
    co_await opening;
}

// The text helper for the receipt and the dialog's other pages. Labels wrap by default, which also
// makes their height depend on their width; callers that need a single line switch wrapping off
// afterwards. The object name is how style sheets and lookups find the label.
QLabel* invoiceDetailLabel(const QString& text, const TextStyle& style, const QString& name, QWidget* parent,
                           Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    label->setAlignment(alignment);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    applyTextStyle(label, style);
    return label;
}

QFrame* invoiceDetailRule(QWidget* parent, const QColor& color)
{
    auto* rule = new QFrame(parent);
    rule->setFixedHeight(1);
    rule->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(QtThemeStyle::css(color)));
    return rule;
}

// Four columns sharing the width 3 : 1 : 1 : 2, whatever their texts.
QHBoxLayout* invoiceDetailItemColumns(QWidget* first, QWidget* quantity, QWidget* discount, QWidget* total)
{
    // The row has no parent yet; the caller must add it to a layout, which then places the cells.
    // The cells themselves already have parents.
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    const int stretches[] = {3, 1, 1, 2};
    QWidget* cells[] = {first, quantity, discount, total};
    for (int i = 0; i < 4; ++i) {
        // Ignored makes the layout disregard the width a cell's text would like, so the stretch
        // factors alone divide the row. With 724 pixels, three gaps of 8 leave 700, shared as 300,
        // 100, 100 and 200. Since the heading and the item rows go through here, their columns
        // line up although they are separate layouts.
        QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        policy.setHorizontalStretch(stretches[i]);
        // A newly made policy has this flag off. Without copying it from the cell, a wrapped label
        // would no longer ask for the extra height its lines need.
        policy.setHeightForWidth(cells[i]->sizePolicy().hasHeightForWidth());
        cells[i]->setSizePolicy(policy);
        // Top alignment keeps quantity, discount and total level with the product name when the
        // first cell grows by detail lines.
        row->addWidget(cells[i], stretches[i], Qt::AlignTop);
    }
    return row;
}

// The receipt sheet, built once per composed receipt.
QWidget* buildInvoiceDetailSheetWidget(const InvoiceDetailSheet& sheet, QWidget* parent)
{
    // Theme values are read while the sheet is built and fixed into its widgets; a sheet is not
    // restyled later but replaced as a whole by showReceipt.
    const AppThemeData theme = AppThemeData::current();
    const AppColors colors = theme.colors();
    const AppTypography typo = theme.typo();
    const TextStyle body = typo.bodyMedium.withColor(colors.textPrimary);
    const TextStyle small = typo.bodySmall.withColor(colors.textSecondary);
    const TextStyle bold = body.withWeight(700);

    auto* root = new QWidget(parent);
    root->setObjectName(QStringLiteral("invoiceDetailReceipt"));
    auto* column = new QVBoxLayout(root);
    column->setContentsMargins(int(theme.spacing().md), int(theme.spacing().md), int(theme.spacing().md),
                               int(theme.spacing().md));
    column->setSpacing(int(theme.spacing().sm));

    auto* header = new DecoratedBox(root);
    header->setObjectName(QStringLiteral("invoiceDetailHeader"));
    header->setFill(colors.surfaceVariant);
    header->setRadius(theme.radius().lg);
    header->setPadding(EdgeInsets::all(theme.spacing().md));
    auto* headerColumn = new QVBoxLayout(header);
    headerColumn->setSpacing(2);
    // Appends one centred line to the header box. It captures locals by reference, which is fine
    // because it is called only within this function.
    const auto centred = [&](const QString& text, const TextStyle& style, const QString& name) {
        headerColumn->addWidget(invoiceDetailLabel(text, style, name, header, Qt::AlignCenter));
    };
    // Store name and address are plain strings and are skipped when empty, while the contact,
    // email and table lines are optionals and are skipped when unset. The title has no such test
    // and is added to every receipt.
    if (!sheet.storeName.isEmpty())
        centred(sheet.storeName, typo.titleMedium.withColor(colors.onSurfaceVariant).withWeight(700),
                QStringLiteral("invoiceDetailStoreName"));
    if (!sheet.address.isEmpty())
        centred(sheet.address, small, QStringLiteral("invoiceDetailStoreAddress"));
    if (sheet.contactLine)
        centred(*sheet.contactLine, small, QStringLiteral("invoiceDetailStoreContact"));
    if (sheet.emailLine)
        centred(*sheet.emailLine, small, QStringLiteral("invoiceDetailStoreEmail"));
    headerColumn->addSpacing(int(theme.spacing().sm));
    TextStyle titleStyle = typo.titleSmall.withColor(colors.onSurfaceVariant).withWeight(700);
    titleStyle.letterSpacing = 0.5;
    centred(sheet.title, titleStyle, QStringLiteral("invoiceDetailTitle"));
    if (sheet.tableFloorLine)
        centred(*sheet.tableFloorLine, body.withWeight(600).withColor(colors.onSurfaceVariant),
                QStringLiteral("invoiceDetailTableFloor"));
    if (sheet.cancelled)
        centred(QStringLiteral("ĐÃ HỦY"), bold.withColor(colors.error), QStringLiteral("invoiceDetailCancelled"));
    column->addWidget(header);

    // Keys end up in the object names, as in "invoiceDetailInfo" followed by the key, so two rows
    // with one key would share a name and a lookup by name could not tell them apart.
    for (const InvoiceDetailInfoRow& info : sheet.info) {
        auto* row = new QHBoxLayout;
        row->setSpacing(int(theme.spacing().md));
        auto* label = invoiceDetailLabel(info.label + QLatin1Char(':'), small,
                                         QStringLiteral("invoiceDetailInfoLabel") + info.key, root);
        // The caption stays on one line and has stretch 0, so it keeps its natural width; the
        // value beside it has stretch 1, takes the rest and wraps there.
        label->setWordWrap(false);
        auto* value = invoiceDetailLabel(info.value, info.bold ? bold : body, QStringLiteral("invoiceDetailInfo") + info.key,
                                         root, Qt::AlignRight | Qt::AlignVCenter);
        row->addWidget(label, 0, Qt::AlignTop);
        row->addWidget(value, 1);
        column->addLayout(row);
    }

    column->addSpacing(int(theme.spacing().sm));
    // The four heading cells share one object name, unlike the item cells, whose names carry a row
    // number. Their alignment follows the column beneath, so a heading sits over its figures.
    const auto headCell = [&](const QString& text, Qt::Alignment alignment) {
        return invoiceDetailLabel(text, small.withWeight(600), QStringLiteral("invoiceDetailItemsHead"), root, alignment);
    };
    column->addLayout(invoiceDetailItemColumns(headCell(QStringLiteral("Sản phẩm"), Qt::AlignLeft),
                                               headCell(QStringLiteral("SL"), Qt::AlignHCenter),
                                               headCell(QStringLiteral("Giảm"), Qt::AlignRight),
                                               headCell(QStringLiteral("Thành tiền"), Qt::AlignRight)));
    column->addWidget(invoiceDetailRule(root, colors.border));
    if (sheet.items.isEmpty())
        column->addWidget(invoiceDetailLabel(QStringLiteral("Không có sản phẩm"), small, QStringLiteral("invoiceDetailNoItems"),
                                             root, Qt::AlignCenter));
    // The index becomes part of the names: the second item's first detail line is
    // "invoiceDetailItem1Detail0". The rule is drawn before each item but the first, so the list
    // neither opens nor ends with a divider of its own.
    for (int i = 0; i < sheet.items.size(); ++i) {
        const InvoiceDetailItemRow& item = sheet.items[i];
        if (i > 0)
            column->addWidget(invoiceDetailRule(root, colors.divider));
        const QString name = QStringLiteral("invoiceDetailItem%1").arg(i);
        // The name and its detail lines are stacked in one widget because invoiceDetailItemColumns
        // takes a single widget per column.
        auto* first = new QWidget(root);
        first->setObjectName(name);
        auto* stack = new QVBoxLayout(first);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(1);
        stack->addWidget(invoiceDetailLabel(item.productName, body, name + QStringLiteral("Name"), first));
        for (int d = 0; d < item.details.size(); ++d)
            stack->addWidget(invoiceDetailLabel(item.details[d], small, name + QStringLiteral("Detail%1").arg(d), first));
        column->addLayout(invoiceDetailItemColumns(
            first, invoiceDetailLabel(item.quantity, body, name + QStringLiteral("Quantity"), root, Qt::AlignHCenter | Qt::AlignTop),
            invoiceDetailLabel(item.discount, body, name + QStringLiteral("Discount"), root, Qt::AlignRight | Qt::AlignTop),
            invoiceDetailLabel(item.total, bold, name + QStringLiteral("Total"), root, Qt::AlignRight | Qt::AlignTop)));
    }
    column->addWidget(invoiceDetailRule(root, colors.border));

    // Rows come out in the order the sheet gives them. Whether a rule precedes a row and whether
    // it is set large are decided by the row's own data, so this loop knows nothing about
    // particular totals except the grandTotal style.
    for (const InvoiceDetailSummaryRow& summary : sheet.summary) {
        if (summary.ruleBefore)
            column->addWidget(invoiceDetailRule(root, colors.border));
        const bool grand = summary.style == InvoiceDetailSummaryStyle::grandTotal;
        const TextStyle style = grand ? typo.titleMedium.withColor(colors.textPrimary).withWeight(700) : body;
        auto* row = new QHBoxLayout;
        row->setSpacing(int(theme.spacing().md));
        row->addWidget(invoiceDetailLabel(summary.label, style, QStringLiteral("invoiceDetailSummaryLabel") + summary.key, root), 1);
        row->addWidget(invoiceDetailLabel(summary.value, style, QStringLiteral("invoiceDetailSummary") + summary.key, root,
                                          Qt::AlignRight | Qt::AlignVCenter));
        column->addLayout(row);
    }

    if (sheet.invoiceNote) {
        auto* row = new QHBoxLayout;
        row->setSpacing(int(theme.spacing().md));
        auto* label = invoiceDetailLabel(QStringLiteral("Ghi chú HĐ:"), small, QStringLiteral("invoiceDetailNoteLabel"), root);
        label->setWordWrap(false);
        row->addWidget(label, 0, Qt::AlignTop);
        row->addWidget(invoiceDetailLabel(*sheet.invoiceNote, body, QStringLiteral("invoiceDetailNote"), root,
                                          Qt::AlignRight | Qt::AlignVCenter),
                       1);
        column->addLayout(row);
    }

    // The lines are joined into one label, so a user can select the whole footer in one go.
    if (!sheet.footerLines.isEmpty()) {
        column->addWidget(invoiceDetailRule(root, colors.divider));
        TextStyle footer = small;
        footer.italic = true;
        column->addWidget(invoiceDetailLabel(sheet.footerLines.join(QLatin1Char('\n')), footer,
                                             QStringLiteral("invoiceDetailFooter"), root, Qt::AlignCenter));
    }
    // The scroll area stretches the sheet to its own height. This spacer takes up the surplus, so
    // a short receipt stays at the top instead of having its rows spread apart.
    column->addStretch(1);
    return root;
}

// Gives an action button its name, its text and a "variant" property that a style sheet can select
// on. The icon colour set here is provisional: updateActions, run at the end of the constructor
// and after each render, sets the icons again in the colour that suits each button.
QPushButton* invoiceDetailButton(const QString& text, Glyph glyph, const char* variant, const QString& name,
                                 QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setProperty("variant", QString::fromLatin1(variant));
    button->setCursor(Qt::PointingHandCursor);
    button->setMinimumHeight(44);
    button->setIcon(GlyphIcon::icon(glyph, AppThemeData::current().colors().primary, 18));
    return button;
}

}  // namespace

// Builds the four pages once and then runs the first render by hand. The consumer calls render
// later too, and render touches the stack, the labels and the buttons, so renderNow has to stay
// after the last of them is created. Nothing is loaded here; that waits for the first show.
InvoiceDetailScreen::InvoiceDetailScreen(ProviderContainer& container, Router* router, QString accountKey,
                                         qint64 locationId, QString invoiceId, QWidget* parent)
    : QWidget(parent),
      m_container(container),
      m_router(router),
      m_params{std::move(accountKey), locationId},
      m_invoiceId(std::move(invoiceId)),
      m_consumer(container, this, [this] { render(); })
{
    setObjectName(QStringLiteral("invoiceDetailScreen"));
    const AppThemeData theme = AppThemeData::current();
    const AppColors colors = theme.colors();

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* titleBar = new QHBoxLayout;
    titleBar->setContentsMargins(int(theme.spacing().md), int(theme.spacing().sm), int(theme.spacing().sm),
                                 int(theme.spacing().sm));
    titleBar->addWidget(invoiceDetailLabel(QStringLiteral("Chi tiết hóa đơn"),
                                           theme.typo().titleMedium.withColor(colors.textPrimary).withWeight(700),
                                           QStringLiteral("invoiceDetailDialogTitle"), this),
                        1);
    auto* close = new QToolButton(this);
    close->setObjectName(QStringLiteral("invoiceDetailClose"));
    close->setIcon(GlyphIcon::icon(Glyph::close, colors.textPrimary, 22));
    close->setIconSize(QSize(22, 22));
    close->setFixedSize(40, 40);
    close->setToolTip(QStringLiteral("Đóng"));
    close->setAccessibleName(QStringLiteral("Đóng"));
    close->setCursor(Qt::PointingHandCursor);
    connect(close, &QToolButton::clicked, this, &InvoiceDetailScreen::closeRequested);
    titleBar->addWidget(close);
    column->addLayout(titleBar);
    column->addWidget(invoiceDetailRule(this, colors.divider));

    // The spinner page is added first, so it is the stack's current page until render chooses
    // another.
    m_body = new QStackedWidget(this);
    m_body->setObjectName(QStringLiteral("invoiceDetailBody"));
    column->addWidget(m_body, 1);

    auto* loadingPage = new QWidget(m_body);
    auto* loadingColumn = new QVBoxLayout(loadingPage);
    m_loading = new ProgressRing(36, 3, loadingPage);
    m_loading->setObjectName(QStringLiteral("invoiceDetailLoading"));
    m_loading->setColor(colors.primary);
    loadingColumn->addWidget(m_loading, 0, Qt::AlignCenter);
    m_body->addWidget(loadingPage);

    m_errorPage = new QWidget(m_body);
    m_errorPage->setObjectName(QStringLiteral("invoiceDetailError"));
    auto* errorColumn = new QVBoxLayout(m_errorPage);
    errorColumn->setContentsMargins(int(theme.spacing().lg), int(theme.spacing().lg), int(theme.spacing().lg),
                                    int(theme.spacing().lg));
    errorColumn->addStretch(1);
    m_errorIcon = new QLabel(m_errorPage);
    m_errorIcon->setObjectName(QStringLiteral("invoiceDetailErrorIcon"));
    m_errorIcon->setAlignment(Qt::AlignCenter);
    m_errorIcon->setPixmap(GlyphIcon::pixmap(Glyph::info, colors.error, 48));
    errorColumn->addWidget(m_errorIcon);
    // Starts empty; render fills in the lead text and the controller's error before it brings this
    // page up.
    m_errorText = invoiceDetailLabel({}, theme.typo().bodyMedium.withColor(colors.error),
                                     QStringLiteral("invoiceDetailErrorText"), m_errorPage, Qt::AlignCenter);
    errorColumn->addWidget(m_errorText);
    m_retry = new QPushButton(QStringLiteral("Thử lại"), m_errorPage);
    m_retry->setObjectName(QStringLiteral("invoiceDetailRetry"));
    m_retry->setProperty("variant", QStringLiteral("primary"));
    m_retry->setCursor(Qt::PointingHandCursor);
    connect(m_retry, &QPushButton::clicked, this, &InvoiceDetailScreen::retry);
    errorColumn->addWidget(m_retry, 0, Qt::AlignHCenter);
    errorColumn->addStretch(1);
    m_body->addWidget(m_errorPage);

    m_notFound = invoiceDetailLabel(QStringLiteral("Không tìm thấy đơn hàng"),
                                    theme.typo().bodyMedium.withColor(colors.textSecondary),
                                    QStringLiteral("invoiceDetailNotFound"), m_body, Qt::AlignCenter);
    m_body->addWidget(m_notFound);

    m_receiptPage = new QWidget(m_body);
    auto* receiptColumn = new QVBoxLayout(m_receiptPage);
    receiptColumn->setContentsMargins(0, 0, 0, 0);
    receiptColumn->setSpacing(0);
    auto* scroll = new QScrollArea(m_receiptPage);
    scroll->setObjectName(QStringLiteral("invoiceDetailScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Created without a parent because QScrollArea::setWidget takes ownership of it. The holder
    // stays for the life of the dialog, while the sheets inside it come and go.
    m_sheetHolder = new QWidget;
    m_sheetHolder->setObjectName(QStringLiteral("invoiceDetailSheetHolder"));
    m_sheetLayout = new QVBoxLayout(m_sheetHolder);
    m_sheetLayout->setContentsMargins(0, 0, 0, 0);
    scroll->setWidget(m_sheetHolder);
    receiptColumn->addWidget(scroll, 1);
    receiptColumn->addWidget(invoiceDetailRule(m_receiptPage, colors.divider));

    auto* actions = new QVBoxLayout;
    actions->setContentsMargins(int(theme.spacing().md), int(theme.spacing().sm), int(theme.spacing().md),
                                int(theme.spacing().md));
    actions->setSpacing(int(theme.spacing().sm));
    auto* pair = new QHBoxLayout;
    pair->setSpacing(int(theme.spacing().sm));
    m_printButton = invoiceDetailButton(QStringLiteral("In hóa đơn"), Glyph::print, "primary",
                                        QStringLiteral("invoiceDetailPrint"), m_receiptPage);
    m_shareButton = invoiceDetailButton(QStringLiteral("Chia sẻ"), Glyph::share, "outline",
                                        QStringLiteral("invoiceDetailShare"), m_receiptPage);
    m_editButton = invoiceDetailButton(QStringLiteral("Sửa hóa đơn"), Glyph::edit, "outline",
                                       QStringLiteral("invoiceDetailEdit"), m_receiptPage);
    // The spinner takes the icon's place while its action runs.
    m_printProgress = new ProgressRing(18, 2, m_printButton);
    // The rings are children of their buttons and lie in no layout, so updateActions has to place
    // them by hand. They start hidden because neither action is running yet.
    m_printProgress->setObjectName(QStringLiteral("invoiceDetailPrintProgress"));
    m_printProgress->setColor(colors.onPrimary);
    m_printProgress->hide();
    m_shareProgress = new ProgressRing(18, 2, m_shareButton);
    m_shareProgress->setObjectName(QStringLiteral("invoiceDetailShareProgress"));
    m_shareProgress->setColor(colors.primary);
    m_shareProgress->hide();
    pair->addWidget(m_printButton, 1);
    pair->addWidget(m_shareButton, 1);
    actions->addLayout(pair);
    actions->addWidget(m_editButton);
    receiptColumn->addLayout(actions);
    m_body->addWidget(m_receiptPage);
    // The click handlers detach the coroutines, as a Qt slot cannot await them. The text names the
    // task to detach.
    connect(m_printButton, &QPushButton::clicked, this,
            [this] { async::detach(print(), QStringLiteral("invoice detail: print")); });
    connect(m_shareButton, &QPushButton::clicked, this,
            [this] { async::detach(share(), QStringLiteral("invoice detail: share")); });
    connect(m_editButton, &QPushButton::clicked, this, &InvoiceDetailScreen::edit);
    // The close button is created first but belongs last in the focus order, so the chain is set
    // explicitly: print, share, edit, close.
    setTabOrder(m_printButton, m_shareButton);
    setTabOrder(m_shareButton, m_editButton);
    setTabOrder(m_editButton, close);

    // Puts the buttons into their resting state before the first render: no receipt is held yet,
    // so print, share and edit start disabled, and edit also starts hidden because m_canEdit is
    // false.
    updateActions();
    m_consumer.renderNow();
}

InvoiceDetailScreen::~InvoiceDetailScreen() = default;

// The receipt page asks for nine tenths of the window's height, the other pages for at most 360
// pixels. In a window 800 high that is 720 against 360; in one 300 high both give 270. The answer
// depends on the current page, so render must announce each page switch with updateGeometry.
QSize InvoiceDetailScreen::sizeHint() const
{
    // With a parent, the parent's window is measured. Without one the screen is its own window,
    // and its own size counts.
    const QWidget* host = parentWidget() ? parentWidget()->window() : window();
    const QSize windowSize = host ? host->size() : QSize(1366, 800);
    const int maxHeight = int(windowSize.height() * 0.9);
    const bool receiptShown = m_body && m_body->currentWidget() == m_receiptPage;
    return {invoiceDetailDialogWidth(windowSize), receiptShown ? maxHeight : std::min(maxHeight, 360)};
}

// A widget can be shown more than once, for instance after being hidden, so the flag limits the
// automatic load to the first time. The timer has this screen as its context object, so the load
// is dropped if the screen is destroyed before the timer fires.
void InvoiceDetailScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_started)
        return;
    m_started = true;
    // After the first frame.
    QTimer::singleShot(0, this, [this] { retry(); });
}

// Serves both the first load and the retry button. The controller is looked up by account and
// location, without the invoice, so dialogs with the same parameters share one state; render
// therefore compares the invoice id before it shows anything. The outcome is not awaited here but
// arrives through render.
void InvoiceDetailScreen::retry()
{
    async::detach(m_container.notifier(invoiceDetailControllerProvider(m_params))->loadInvoiceDetail(m_invoiceId),
                  QStringLiteral("invoice detail: load"));
}

// Turns the controller's state into one page. The order of the tests matters: loading wins over an
// error or invoice still held in the state, an error wins over a missing invoice, and only an
// invoice with this dialog's id reaches the receipt.
void InvoiceDetailScreen::render()
{
    const InvoiceDetailState state = m_consumer.watch(invoiceDetailControllerProvider(m_params));
    QWidget* page = nullptr;
    if (state.isLoading) {
        page = m_loading->parentWidget();
    } else if (state.error) {
        m_errorText->setText(AppLocalizations::of()(texts::errorLead) + *state.error);
        page = m_errorPage;
    } else if (!state.invoice) {
        page = m_notFound;
    } else if (state.invoiceId != m_invoiceId) {
        // Another dialog's invoice, kept by the shared controller: this one's is on its way.
        page = m_loading->parentWidget();
    } else {
        const std::optional<AccountSession> session = m_container.read(sessionManagerProvider)->currentSession();
        // The profile may still be loading or have failed. Until it has a value, a profile built
        // from the session stands in; when the real one arrives and changes the receipt,
        // showReceipt sees the difference and rebuilds the sheet.
        const AsyncValue<InvoicePrintStoreProfile> profile = m_consumer.watch(invoicePrintStoreProfileProvider);
        const InvoicePrintStoreProfile shownProfile =
            profile.valueOrNull() ? *profile.valueOrNull() : buildInvoicePrintStoreProfile(session);
        const InvoiceDetailReceipt receipt =
            composeInvoiceDetailReceipt(*state.invoice, state.rawInvoice.value_or(Json::object()), shownProfile);
        // Editing needs a session, an owner and an invoice that is not cancelled. This is worked
        // out before updateActions runs below, which shows or hides the edit button by it.
        m_canEdit = session && session->config.isOwnerUser() && state.invoice->status != InvoiceStatus::cancelled;
        showReceipt(*state.invoice, receipt);
        page = m_receiptPage;
    }
    // The page is switched only on a real change, and updateGeometry then makes the surrounding
    // layout ask sizeHint again, since the receipt page wants a different height from the others.
    if (m_body->currentWidget() != page) {
        m_body->setCurrentWidget(page);
        updateGeometry();
    }
    // Has to follow the page switch, because showsOpenedInvoice looks at the current page. Run
    // earlier, it would leave the buttons disabled on the render that first brings up the receipt.
    updateActions();
}

// Keeps the receipt and its invoice as the data for print, share and edit, and rebuilds the sheet
// only when one of them differs from what is shown. An equal render therefore leaves the labels
// alone, along with any text the user has selected in them.
void InvoiceDetailScreen::showReceipt(const Invoice& invoice, const InvoiceDetailReceipt& receipt)
{
    if (m_receipt == receipt && m_shownInvoice == invoice)
        return;
    m_receipt = receipt;
    m_shownInvoice = invoice;
    // The new sheet is built before the old one is given up. deleteLater puts off the old sheet's
    // destruction until control is back in the event loop, and a destroyed widget leaves its
    // layout by itself, so it needs no explicit removal.
    QWidget* sheet = buildInvoiceDetailSheetWidget(buildInvoiceDetailSheet(invoice, receipt), m_sheetHolder);
    if (m_sheet)
        m_sheet->deleteLater();
    m_sheet = sheet;
    m_sheetLayout->addWidget(sheet);
}

// Derives the look of the action buttons from the flags, the kept receipt and the current page, so
// it must be called again whenever one of these changes. Either running action disables all three
// buttons, which keeps clicks from starting a print and a share side by side.
void InvoiceDetailScreen::updateActions()
{
    const AppColors colors = AppThemeData::current().colors();
    // Only the opened invoice, once shown, is printed, shared or handed over.
    const bool ready = showsOpenedInvoice() && !m_printing && !m_sharing;
    m_printButton->setEnabled(ready);
    m_shareButton->setEnabled(ready);
    m_editButton->setEnabled(ready);
    m_editButton->setVisible(m_canEdit);
    // An empty icon makes room for the ring, which is shown at the same spot for as long as the
    // flag is set.
    m_printButton->setIcon(m_printing ? QIcon() : GlyphIcon::icon(Glyph::print, colors.onPrimary, 18));
    m_shareButton->setIcon(m_sharing ? QIcon() : GlyphIcon::icon(Glyph::share, colors.primary, 18));
    m_editButton->setIcon(GlyphIcon::icon(Glyph::edit, colors.primary, 18));
    m_printProgress->setVisible(m_printing);
    m_shareProgress->setVisible(m_sharing);
    // Centres the 18 pixel ring vertically, 14 pixels in from the left edge. In a button 44 high
    // it lands at (44 - 18) / 2 = 13. The height is read at the time of the call.
    m_printProgress->move(14, (m_printButton->height() - 18) / 2);
    m_shareProgress->move(14, (m_shareButton->height() - 18) / 2);
}

// The kept receipt outlives its page: during a reload the spinner is shown while m_receipt still
// holds the earlier data. Testing the current page as well keeps the actions off until the receipt
// is visible again.
bool InvoiceDetailScreen::showsOpenedInvoice() const
{
    return m_receipt && m_shownInvoice && m_body->currentWidget() == m_receiptPage;
}

void InvoiceDetailScreen::showMessage(const QString& text, std::chrono::milliseconds duration)
{
    SnackBar* bar = SnackBar::show(window(), text);
    bar->setDuration(duration);
}

// Prints the receipt on screen and reports the outcome. The dialog may be closed while the job
// runs, so after the await no member is touched before the QPointer has been checked. A failure
// lands in the catch block, and both ways meet at the end, where the flag is cleared; leaving
// early while the screen lives would keep the buttons disabled.
QCoro::Task<> InvoiceDetailScreen::print()
{
    // The button is disabled during a print, so a click does not get here; another call of this
    // public method does, and is answered with a notice instead of a second job.
    if (m_printing) {
        showMessage(AppLocalizations::of()(texts::printingWait), kInvoiceDetailMessageDuration);
        co_return;
    }
    if (!showsOpenedInvoice())
        co_return;
    const QPointer<InvoiceDetailScreen> self(this);
    // A copy kept in the coroutine's frame: a render during the await may replace m_receipt, and
    // closing the dialog destroys it, while the job goes on with what was on screen at the start.
    const InvoiceDetailReceipt receipt = *m_receipt;
    m_printing = true;
    updateActions();
    try {
        const std::optional<AccountSession> session = m_container.read(sessionManagerProvider)->currentSession();
        auto dispatching = dispatchInvoicePrint(m_container.read(invoicePrintServicesProvider), m_params.accountKey,
                                                receipt.config, receipt.invoice,
                                                session ? session->config.systemParameters : std::nullopt, true);
        const InvoicePrintDispatchStatus status = co_await dispatching;
        if (!self)
            co_return;
        // Not every status has a message; without one the print ends silently.
        if (const std::optional<QString> message = invoicePrintDispatchMessage(AppLocalizations::of(), status))
            showMessage(*message, kInvoiceDetailMessageDuration);
    } catch (...) {
        if (self)
            showMessage(QStringLiteral("Không thể in. Vui lòng kiểm tra máy in."), kInvoiceDetailMessageDuration);
    }
    if (!self)
        co_return;
    m_printing = false;
    updateActions();
}

// Follows the same pattern as print: copy the receipt, set the flag, await, check the QPointer,
// clear the flag. It differs in its notices: a second call during a share returns silently, and
// success says nothing here, so only a failure is reported.
QCoro::Task<> InvoiceDetailScreen::share()
{
    if (m_sharing || !showsOpenedInvoice())
        co_return;
    const QPointer<InvoiceDetailScreen> self(this);
    const InvoiceDetailReceipt receipt = *m_receipt;
    m_sharing = true;
    updateActions();
    try {
        auto sharing = shareInvoicePdf(m_container.read(invoicePrintServicesProvider).printing, receipt.config,
                                       receipt.invoice, receipt.profile.paperSize);
        co_await sharing;
    } catch (...) {
        if (self)
            showMessage(QStringLiteral("Không thể tạo file hóa đơn."), kInvoiceDetailMessageDuration);
    }
    if (!self)
        co_return;
    m_sharing = false;
    updateActions();
}

// Closes the dialog and starts the hand-over without waiting for it. The same conditions that
// updateActions uses for the button are tested again, since the method is public and can be called
// without a click.
void InvoiceDetailScreen::edit()
{
    if (!showsOpenedInvoice() || m_printing || m_sharing)
        return;
    // The window and the invoice id are taken before closeRequested is emitted, because that
    // signal starts the closing of this dialog. Messages of the hand-over must go to a host that
    // does not depend on the screen.
    auto snackBars = std::make_shared<InvoiceDetailWindowSnackBars>(window());
    const QString invoiceId = m_shownInvoice->id;
    emit closeRequested();
    async::detach(invoiceDetailOpenEdit(std::move(snackBars), m_container, m_router, m_params.accountKey, invoiceId,
                                        m_params.locationId),
                  QStringLiteral("invoice detail: edit"));
}

// Builds the overlay with the screen inside it, opens it and suspends until it is gone. Without a
// host it returns at once and opens nothing.
QCoro::Task<> showInvoiceDetailScreen(QWidget* host, ProviderContainer& container, Router* router, QString accountKey,
                                      qint64 locationId, QString invoiceId)
{
    if (!host)
        co_return;
    QWidget* window = host->window();
    auto* overlay = new ModalOverlay(window, ModalOverlay::Placement::centered, invoiceDetailDialogWidth(window->size()),
                                     QStringLiteral("invoiceDetailDialog"));
    auto* column = new QVBoxLayout(overlay->panel());
    column->setContentsMargins(0, 0, 0, 0);
    auto* screen = new InvoiceDetailScreen(container, router, std::move(accountKey), locationId, std::move(invoiceId),
                                           overlay->panel());
    column->addWidget(screen);
    async::Completion<bool> closed;
    const QPointer<ModalOverlay> guard(overlay);
    // The screen does not close itself; it only asks. The guard covers a request that comes after
    // the overlay has been destroyed.
    QObject::connect(screen, &InvoiceDetailScreen::closeRequested, overlay, [guard] {
        if (guard)
            guard->finish();
    });
    // Completion hangs on the overlay's destruction, not on closeRequested, so the caller resumes
    // whichever way the dialog went away. The connection is made before open, so no early close
    // can be missed.
    QObject::connect(overlay, &QObject::destroyed, [closed] { closed.complete(true); });
    overlay->open();
    co_await closed;
}

}  // namespace brix::sales_history
