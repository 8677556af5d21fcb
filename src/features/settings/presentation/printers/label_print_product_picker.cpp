/*
 * Lets the user tick products in a page laid over the whole window and hands back the ticked ids.
 * The controller holds the products, the search and the selection; its changed() signal leads to
 * render(), which refreshes the model and chooses the loading, failure, empty or list page. The
 * model keeps a copy of the rows but asks the controller for ticks, and the delegate measures and
 * paints from the model's roles. Closing passes the selection through onFinished to the coroutine
 * at the end, which waits for it.
 */
#include "features/settings/presentation/printers/label_print_product_picker.h"

#include "common_widgets/load_failure_view.h"
#include "common_widgets/glyph_icon.h"
#include "common_widgets/progress_ring.h"
#include "common_widgets/pull_to_refresh.h"
#include "core/theme/active_theme.h"
#include "core/theme/app_theme_data.h"
#include "core/theme/qt_theme_style.h"
#include "core/utils/number_formatter.h"
#include "common_widgets/table_pos_tile_pictures.h"
#include "features/settings/presentation/printers/label_printer_texts.h"
#include "features/settings/presentation/printers/receipt_printer_texts.h"
#include "features/settings/presentation/shared/settings_colors.h"
#include "platform/async/completion.h"
#include "platform/async/detach.h"

#include <QAction>
#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStackedWidget>
#include <QTextLayout>
#include <QToolButton>

namespace brix {

namespace lp_texts = label_printer_texts;

namespace {

constexpr int kPickerThumb = 44;
constexpr int kPickerPadding = 12;
constexpr int kPickerMark = 22;

// At most two lines of `text` in `width`, the second elided when more would follow.
QStringList labelPickerNameLines(const QString& text, const QFont& font, int width)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    QStringList lines;
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // The width must be set before the line's length is read, since it decides where the text
        // breaks.
        line.setLineWidth(width);
        // The second line takes all the text left, not just its own share, so elidedText() can
        // tell that more follows. A name needing three lines ends in an ellipsis, and one needing
        // two comes back unchanged.
        if (lines.size() == 1) {
            const QString rest = text.mid(line.textStart());
            lines.append(QFontMetrics(font).elidedText(rest, Qt::ElideRight, width));
            break;
        }
        lines.append(text.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    // At least one entry is returned, so a nameless product still takes up a line in the row
    // height.
    if (lines.isEmpty())
        lines.append(QString());
    return lines;
}

}  // namespace

LabelPickerProductModel::LabelPickerProductModel(const LabelPrintProductPickerController& controller, QObject* parent)
    : QAbstractListModel(parent), m_controller(controller)
{
}

// A reset makes the view drop its current row, so it is kept for a changed product list. When just
// the ticks may differ, the rows stay and the selected role is announced for all of them, which
// leaves the keyboard position alone.
void LabelPickerProductModel::refresh()
{
    if (m_rows != m_controller.shownProducts()) {
        beginResetModel();
        m_rows = m_controller.shownProducts();
        endResetModel();
        return;
    }
    // With no rows the last index would be row -1, so nothing is announced.
    if (!m_rows.isEmpty())
        emit dataChanged(index(0), index(int(m_rows.size()) - 1), {SelectedRole});
}

int LabelPickerProductModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant LabelPickerProductModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const ProductDto& product = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return product.name.value_or(QString()).trimmed();
    case IdRole:
        return product.id.value_or(QString());
    case PriceRole:
        return NumberFormatter::formatCompactDecimal(product.price);
    case ImageRole:
        return product.imageUrl.value_or(QString()).trimmed();
    case InitialsRole:
        return labelProductInitials(product.name.value_or(QString()));
    case SelectedRole:
        return m_controller.isSelected(product.id.value_or(QString()));
    default:
        return {};
    }
}

LabelPickerProductDelegate::LabelPickerProductDelegate(TablePosTilePictures* pictures, QObject* parent)
    : QStyledItemDelegate(parent), m_pictures(pictures)
{
}

QSize LabelPickerProductDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const AppTypography typo = AppThemeData::current().typo();
    const QFont nameFont = QtThemeStyle::font(typo.bodyLarge, option.font);
    const QFont priceFont = QtThemeStyle::font(typo.bodySmall, option.font);
    // Text gets the row width less 72 px for the picture side (16 + 44 + 12) and 54 px for the
    // mark side (22 + 32). The floor of 120 keeps wrapping sensible when the option's rectangle is
    // narrow or empty.
    const int width = std::max(120, option.rect.width() - (16 + kPickerThumb + kPickerPadding) - (kPickerMark + 32));
    const int lines = int(labelPickerNameLines(index.data().toString(), nameFont, width).size());
    const int text = lines * QFontMetrics(nameFont).lineSpacing() + 2 + QFontMetrics(priceFont).lineSpacing();
    // With line spacings of 20 for the name and 16 for the price, a one-line name needs 38 px, so
    // the 44 px picture decides: 44 + 24 + 1 = 69. A two-line name needs 60 - 2 = 58 px and gives
    // 83. The extra pixel holds the divider.
    return {std::max(240, option.rect.width()), std::max(kPickerThumb, text) + 2 * kPickerPadding + 1};
}

// Draws back to front: background and state, picture or initials, mark, texts, divider. Ticked
// rows are told by the mark alone, since the list has view selection switched off.
void LabelPickerProductDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const SettingsColors colors = SettingsColors::current();
    const AppTypography typo = AppThemeData::current().typo();
    const QRect r = option.rect;
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->fillRect(r, colors.card);
    if (option.state & QStyle::State_MouseOver)
        p->fillRect(r, colors.selectedFill);
    if (option.state & QStyle::State_HasFocus)
        p->fillRect(QRect(r.left(), r.top(), 3, r.height()), colors.primary);

    // The picture, or the initials on the surface-variant tone.
    const QRectF thumb(r.left() + 16, r.center().y() - kPickerThumb / 2.0, kPickerThumb, kPickerThumb);
    QPainterPath box;
    box.addRoundedRect(thumb, 8, 8);
    const QString url = index.data(LabelPickerProductModel::ImageRole).toString();
    // A null picture falls back to the initials; the arrived signal connected in the picker's
    // constructor repaints the list later.
    const QImage* picture = m_pictures && !url.isEmpty() ? m_pictures->picture(url) : nullptr;
    if (picture) {
        // The clip is confined to this inner save and restore, or the mark and texts would be cut
        // off.
        p->save();
        p->setClipPath(box);
        // Fills the square and crops the overhang: a 200 x 100 picture becomes 88 x 44, centred,
        // and the clip cuts 22 px from either side.
        const QSizeF scaled = QSizeF(picture->size()).scaled(thumb.size(), Qt::KeepAspectRatioByExpanding);
        p->drawImage(QRectF(thumb.center().x() - scaled.width() / 2, thumb.center().y() - scaled.height() / 2,
                            scaled.width(), scaled.height()),
                     *picture);
        p->restore();
    } else {
        p->fillPath(box, colors.band);
        QFont initialsFont = QtThemeStyle::font(typo.titleSmall, option.font);
        initialsFont.setWeight(QFont::DemiBold);
        p->setFont(initialsFont);
        p->setPen(colors.textSecondary);
        p->drawText(thumb, Qt::AlignCenter, index.data(LabelPickerProductModel::InitialsRole).toString());
    }

    // The tick mark.
    const QRectF mark(r.right() - 16 - kPickerMark, r.center().y() - kPickerMark / 2.0, kPickerMark, kPickerMark);
    if (index.data(LabelPickerProductModel::SelectedRole).toBool()) {
        p->setPen(Qt::NoPen);
        p->setBrush(colors.primary);
        p->drawEllipse(mark);
        GlyphIcon::paint(*p, Glyph::check, colors.onPrimary, mark.adjusted(4, 4, -4, -4));
    } else {
        p->setPen(QPen(colors.textSecondary, 1.6));
        p->setBrush(Qt::NoBrush);
        // Drawn 1 px inside, so the outer half of the 1.6 px pen stays within the mark's square.
        p->drawEllipse(mark.adjusted(1, 1, -1, -1));
    }

    // For a row 400 px wide at x = 0 the picture ends at 60, the text starts at 72 and the mark at
    // 361, which leaves 361 - 16 - 72 = 273 px for the text.
    const int left = int(thumb.right()) + kPickerPadding;
    const int width = std::max(40, int(mark.left()) - 16 - left);
    const QFont nameFont = QtThemeStyle::font(typo.bodyLarge, option.font);
    const QFont priceFont = QtThemeStyle::font(typo.bodySmall, option.font);
    const QStringList lines = labelPickerNameLines(index.data().toString(), nameFont, width);
    const int nameHeight = int(lines.size()) * QFontMetrics(nameFont).lineSpacing();
    const int priceHeight = QFontMetrics(priceFont).lineSpacing();
    // The name lines, a 2 px gap and the price are centred as one block; in a 69 px row with
    // spacings of 20 and 16 it starts 15 px down.
    int y = r.top() + (r.height() - nameHeight - 2 - priceHeight) / 2;
    p->setFont(nameFont);
    p->setPen(colors.text);
    for (const QString& line : lines) {
        p->drawText(QRect(left, y, width, QFontMetrics(nameFont).lineSpacing()), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += QFontMetrics(nameFont).lineSpacing();
    }
    p->setFont(priceFont);
    p->setPen(colors.textSecondary);
    // After the loop y is the bottom of the last name line, so the price follows one or two lines
    // alike.
    p->drawText(QRect(left, y + 2, width, priceHeight), Qt::AlignLeft | Qt::AlignVCenter,
                index.data(LabelPickerProductModel::PriceRole).toString());

    p->fillRect(QRect(left, r.bottom(), r.right() - left, 1), colors.divider);
    p->restore();
}

// The controller, picture store and model are children of the picker and go with it. The model is
// built from *m_controller, so the controller has to be declared ahead of it in the class. The
// widgets are built before the first applyTheme() and render(), which reach into them, and loading
// is put off to the event loop.
LabelPrintProductPicker::LabelPrintProductPicker(QWidget* window, ProviderContainer& container,
                                                 QStringList appliedProductIds)
    : QWidget(window),
      m_controller(new LabelPrintProductPickerController(container, *container.read(labelProductPickerTimersProvider),
                                                         std::move(appliedProductIds), this)),
      m_pictures(new TablePosTilePictures({}, this)),
      m_model(new LabelPickerProductModel(*m_controller, this))
{
    setObjectName(QStringLiteral("labelProductPicker"));
    setFocusPolicy(Qt::StrongFocus);
    const AppLocalizations& t = AppLocalizations::of();

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("labelProductPickerHeader"));
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(8, 8, 12, 8);
    headerRow->setSpacing(8);
    m_back = new QToolButton(header);
    m_back->setObjectName(QStringLiteral("labelProductPickerBack"));
    m_back->setAutoRaise(true);
    m_back->setFixedSize(40, 40);
    m_back->setIconSize(QSize(22, 22));
    m_back->setCursor(Qt::PointingHandCursor);
    m_back->setToolTip(t(receipt_printer_texts::back));
    // Going back is no cancel: it hands over the current selection, as Esc does.
    connect(m_back, &QToolButton::clicked, this, [this] { closeWithSelection(); });
    m_title = new QLabel(t(lp_texts::pickerTitle), header);
    m_title->setObjectName(QStringLiteral("labelProductPickerTitle"));
    m_title->setAlignment(Qt::AlignCenter);
    m_selectAll = new QPushButton(t(lp_texts::selectAll), header);
    m_selectAll->setObjectName(QStringLiteral("labelProductPickerSelectAll"));
    m_selectAll->setCursor(Qt::PointingHandCursor);
    connect(m_selectAll, &QPushButton::clicked, m_controller, &LabelPrintProductPickerController::selectAll);
    headerRow->addWidget(m_back);
    headerRow->addWidget(m_title, 1);
    headerRow->addWidget(m_selectAll);
    column->addWidget(header);

    auto* searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(16, 4, 16, 8);
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("labelProductPickerSearch"));
    m_search->setPlaceholderText(t(lp_texts::search));
    m_search->setClearButtonEnabled(true);
    m_searchIcon = m_search->addAction(QIcon(), QLineEdit::LeadingPosition);
    searchRow->addWidget(m_search);
    column->addLayout(searchRow);
    // Text or cursor: every change of the field starts the wait again.
    connect(m_search, &QLineEdit::textChanged, m_controller, &LabelPrintProductPickerController::searchChanged);
    connect(m_search, &QLineEdit::cursorPositionChanged, this,
            [this] { m_controller->searchChanged(m_search->text()); });

    m_body = new QStackedWidget(this);
    m_body->setObjectName(QStringLiteral("labelProductPickerBody"));
    auto* loadingPage = new QWidget;
    auto* loadingColumn = new QVBoxLayout(loadingPage);
    m_loading = new ProgressRing(36, 3, loadingPage);
    m_loading->setObjectName(QStringLiteral("labelProductPickerLoading"));
    loadingColumn->addWidget(m_loading, 0, Qt::AlignCenter);
    m_body->addWidget(loadingPage);
    m_failure = new LoadFailureView(QStringLiteral("labelProductPickerFailure"));
    connect(m_failure, &LoadFailureView::retryRequested, this,
            [this] { async::detach(m_controller->refresh(), QStringLiteral("label product picker: retry")); });
    m_body->addWidget(m_failure);
    m_empty = new QLabel(t(lp_texts::noProducts));
    m_empty->setObjectName(QStringLiteral("labelProductPickerEmpty"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setWordWrap(true);
    m_body->addWidget(m_empty);
    m_list = new QListView;
    m_list->setObjectName(QStringLiteral("labelProductPickerList"));
    m_list->setModel(m_model);
    m_list->setItemDelegate(new LabelPickerProductDelegate(m_pictures, m_list));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_list->setMouseTracking(true);
    // Names take one or two lines, so row heights differ and must be measured per row.
    m_list->setUniformItemSizes(false);
    m_list->setResizeMode(QListView::Adjust);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->viewport()->setAutoFillBackground(false);
    m_list->installEventFilter(this);
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex& index) {
        m_controller->toggle(index.data(LabelPickerProductModel::IdRole).toString());
    });
    m_body->addWidget(m_list);
    // The guarded pointer covers a pull that starts after the controller is gone. The task lasts
    // as long as the controller's refresh.
    m_pull = new PullToRefresh(m_list, [controller = QPointer(m_controller)]() -> QCoro::Task<> {
        if (!controller)
            co_return;
        auto refreshing = controller->refresh();
        co_await refreshing;
    });
    column->addWidget(m_body, 1);
    connect(m_pictures, &TablePosTilePictures::arrived, m_list->viewport(), [this] { m_list->viewport()->update(); });

    // Focus runs from back to search to list and reaches select-all last, although it sits in the
    // header.
    setTabOrder(m_back, m_search);
    setTabOrder(m_search, m_list);
    setTabOrder(m_list, m_selectAll);

    connect(m_controller, &LabelPrintProductPickerController::changed, this, [this] { render(); });
    // With the picker as context, this connection to the shared theme object ends when the picker
    // is destroyed.
    connect(&ActiveTheme::instance(), &ActiveTheme::changed, this, [this] {
        applyTheme();
        update();
    });
    applyTheme();
    render();
    window->installEventFilter(this);
    setGeometry(window->rect());
    // A child added to a window already on screen stays hidden until shown, and raise() puts it
    // above its siblings.
    show();
    raise();
    m_search->setFocus();
    QPointer<LabelPrintProductPickerController> controller(m_controller);
    // Queued, so the load starts after the constructor has returned and
    // showLabelPrintProductPicker() has set onFinished. The call is dropped if the picker is
    // destroyed first.
    QMetaObject::invokeMethod(
        this,
        [controller] {
            if (controller)
                async::detach(controller->load(QString()), QStringLiteral("label product picker: first load"));
        },
        Qt::QueuedConnection);
}

LabelPrintProductPicker::~LabelPrintProductPicker() = default;

// Runs at construction and again on a theme change, setting the widgets' colours and fonts anew.
// Rows are not covered: the delegate reads the theme while painting.
void LabelPrintProductPicker::applyTheme()
{
    const SettingsColors colors = SettingsColors::current();
    const AppThemeData theme = AppThemeData::current();
    const AppTypography typo = theme.typo();
    m_back->setIcon(GlyphIcon::icon(Glyph::arrowBack, colors.text, 22));
    QFont titleFont = QtThemeStyle::font(typo.titleMedium, font());
    titleFont.setWeight(QFont::DemiBold);
    m_title->setFont(titleFont);
    m_title->setStyleSheet(QStringLiteral("color: %1;").arg(QtThemeStyle::css(colors.text)));
    m_selectAll->setFont(QtThemeStyle::font(typo.labelLarge, font()));
    m_selectAll->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; background: transparent; "
                                              "padding: 6px 8px; }"
                                              "QPushButton:focus { text-decoration: underline; }"
                                              "QPushButton:disabled { color: %2; }")
                                   .arg(QtThemeStyle::css(colors.primary), QtThemeStyle::css(colors.textDisabled)));
    m_searchIcon->setIcon(GlyphIcon::icon(Glyph::search, colors.textSecondary, 20));
    m_search->setFont(QtThemeStyle::font(typo.bodyLarge, font()));
    m_search->setStyleSheet(QStringLiteral("QLineEdit { background: %1; color: %2; border: 1px solid %3; "
                                           "border-radius: 10px; padding: 8px 10px; }"
                                           "QLineEdit:focus { border-color: %4; }")
                                .arg(QtThemeStyle::css(colors.card), QtThemeStyle::css(colors.text),
                                     QtThemeStyle::css(colors.border), QtThemeStyle::css(colors.primary)));
    const QString statusCss = QStringLiteral("color: %1;").arg(QtThemeStyle::css(colors.textSecondary));
    m_empty->setFont(QtThemeStyle::font(typo.bodyMedium, font()));
    m_empty->setStyleSheet(statusCss);
    m_list->setStyleSheet(QStringLiteral("QListView#labelProductPickerList { background: transparent; border: none; }"));
    m_pull->setColor(colors.primary);
    m_loading->setColor(colors.primary);
}

void LabelPrintProductPicker::render()
{
    m_model->refresh();
    m_selectAll->setEnabled(m_controller->canSelectAll());
    switch (m_controller->body()) {
    case LabelPrintProductPickerController::Body::loading:
        // The stack holds the page around the ring, not the ring itself, so the parent is chosen.
        m_body->setCurrentWidget(m_loading->parentWidget());
        break;
    case LabelPrintProductPickerController::Body::failure:
        m_failure->setMessage(m_controller->failure().value_or(QString()));
        m_body->setCurrentWidget(m_failure);
        break;
    case LabelPrintProductPickerController::Body::rows:
        m_body->setCurrentWidget(m_list);
        break;
    case LabelPrintProductPickerController::Body::empty:
        m_body->setCurrentWidget(m_empty);
        break;
    }
}

// Takes effect once, however many keys or clicks ask for it. The selection is read before anything
// is torn down, and deleteLater() keeps the object alive while onFinished and the button or key
// event that led here are still running.
void LabelPrintProductPicker::closeWithSelection()
{
    if (m_finished)
        return;
    m_finished = true;
    const QStringList selected = m_controller->selectedIds();
    hide();
    deleteLater();
    if (onFinished)
        onFinished(selected);
}

bool LabelPrintProductPicker::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
            const QModelIndex current = m_list->currentIndex();
            if (current.isValid())
                m_controller->toggle(current.data(LabelPickerProductModel::IdRole).toString());
            // Consumed even with no current row, as after a model reset, so the list does not act
            // on these keys itself.
            return true;
        }
    }
    return false;
}

// Sees the keys that the focused child passed up; Key_Back is the back key on Android.
void LabelPrintProductPicker::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Back) {
        closeWithSelection();
        return;
    }
    QWidget::keyPressEvent(event);
}

void LabelPrintProductPicker::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), SettingsColors::current().page);
}

// Resolves to the ticked ids, which may be an empty list, or to none when there is no host or the
// picker is destroyed unanswered. The window owns the picker as its parent and the picker deletes
// itself on closing, so nothing is freed here.
QCoro::Task<std::optional<QStringList>> showLabelPrintProductPicker(QWidget* host, ProviderContainer& container,
                                                                    QStringList appliedProductIds)
{
    if (!host)
        co_return std::nullopt;
    async::Completion<std::optional<QStringList>> answer;
    auto* picker = new LabelPrintProductPicker(host->window(), container, std::move(appliedProductIds));
    picker->onFinished = [answer](QStringList selected) { answer.complete(std::optional(selected)); };
    // Without this the await would never end if the window were destroyed with the picker open. On
    // a normal close it fires too, but after onFinished, because deletion is put off.
    QObject::connect(picker, &QObject::destroyed, [answer] { answer.complete(std::optional<QStringList>()); });
    const std::optional<QStringList> result = co_await answer;
    co_return result;
}

}  // namespace brix
