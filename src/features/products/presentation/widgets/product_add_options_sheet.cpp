#include "features/products/presentation/widgets/product_add_options_sheet.h"

#include "common_widgets/catalogue/catalogue_look.h"
#include "core/theme/app_theme_data.h"
#include "core/theme/qt_theme_style.h"
#include "features/products/presentation/products_texts.h"
#include "platform/async/completion.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace brix {

namespace texts = products_texts;

namespace {

// The sheet's panel: rounded top corners, a drag handle at the top.
class ProductSheetPanel : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        const AppThemeData theme = AppThemeData::current();
        const AppColors colors = theme.colors();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const double r = theme.radius().xl;
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()).adjusted(0, 0, 0, r), r, r);
        p.fillPath(shape, colors.surface);
        QPainterPath handle;
        handle.addRoundedRect(QRectF(width() / 2.0 - 20, 10, 40, 4), 2, 2);
        p.fillPath(handle, colors.border);
    }
};

QPushButton* productOptionTile(const QString& name, CatalogueGlyph glyph, const QString& text, QWidget* parent)
{
    const AppThemeData theme = AppThemeData::current();
    const AppColors colors = theme.colors();
    auto* tile = new QPushButton(catalogueGlyphIcon(glyph, colors.primary, 24), text, parent);
    tile->setObjectName(name);
    tile->setCursor(Qt::PointingHandCursor);
    tile->setIconSize(QSize(24, 24));
    tile->setMinimumHeight(52);
    tile->setFont(QtThemeStyle::font(theme.typo().bodyLarge));
    QColor hover = colors.primary;
    hover.setAlphaF(0.08);
    tile->setStyleSheet(QStringLiteral("QPushButton#%1 { text-align: left; padding: 8px 16px; border: none; "
                                       "border-radius: %2px; background: transparent; color: %3; }"
                                       "QPushButton#%1:hover, QPushButton#%1:focus { background: %4; }")
                            .arg(name)
                            .arg(int(theme.radius().md))
                            .arg(QtThemeStyle::css(colors.textPrimary), QtThemeStyle::css(hover)));
    return tile;
}

}  // namespace

ProductAddOptionsSheet::ProductAddOptionsSheet(QWidget* window, const AppLocalizations& l10n)
    : QWidget(window), m_panel(new ProductSheetPanel(this))
{
    setObjectName(QStringLiteral("productAddOptionsSheet"));
    setFocusPolicy(Qt::StrongFocus);
    m_panel->setObjectName(QStringLiteral("productAddOptionsPanel"));
    const AppThemeData theme = AppThemeData::current();
    auto* column = new QVBoxLayout(m_panel);
    column->setContentsMargins(16, 28, 16, 20);
    column->setSpacing(4);
    auto* title = new QLabel(l10n(texts::addProduct), m_panel);
    title->setObjectName(QStringLiteral("productAddOptionsTitle"));
    QFont titleFont = QtThemeStyle::font(theme.typo().titleLarge);
    titleFont.setWeight(QFont::Bold);
    title->setFont(titleFont);
    title->setStyleSheet(QStringLiteral("color: %1; padding: 0 8px 8px 8px;").arg(QtThemeStyle::css(theme.colors().textPrimary)));
    column->addWidget(title);
    auto* create = productOptionTile(QStringLiteral("productAddOptionCreate"), CatalogueGlyph::addCircle,
                                     l10n(texts::addNew), m_panel);
    auto* gallery = productOptionTile(QStringLiteral("productAddOptionGallery"), CatalogueGlyph::photo,
                                      l10n(texts::addFromPhoto), m_panel);
    connect(create, &QPushButton::clicked, this, [this] { finish(ProductAddOption::create); });
    connect(gallery, &QPushButton::clicked, this, [this] { finish(ProductAddOption::gallery); });
    column->addWidget(create);
    column->addWidget(gallery);
    setTabOrder(create, gallery);

    window->installEventFilter(this);
    place();
    show();
    raise();
    create->setFocus();
}

void ProductAddOptionsSheet::place()
{
    QWidget* window = parentWidget();
    setGeometry(window->rect());
    const int width = std::min(window->width(), 640);
    const int height = m_panel->sizeHint().height();
    m_panel->setGeometry((window->width() - width) / 2, window->height() - height, width, height);
}

bool ProductAddOptionsSheet::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    return false;
}

void ProductAddOptionsSheet::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        finish(std::nullopt);
        return;
    }
    // Enter picks the focused option, as Space does.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (auto* option = qobject_cast<QPushButton*>(focusWidget()); option && isAncestorOf(option)) {
            option->click();
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

void ProductAddOptionsSheet::mousePressEvent(QMouseEvent* event)
{
    if (!m_panel->geometry().contains(event->position().toPoint()))
        finish(std::nullopt);
}

void ProductAddOptionsSheet::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 0, 82));  // the scrim dims whatever lies below
}

void ProductAddOptionsSheet::finish(std::optional<ProductAddOption> option)
{
    if (m_finished)
        return;
    m_finished = true;
    hide();
    deleteLater();
    if (onFinished)
        onFinished(option);
}

QCoro::Task<std::optional<ProductAddOption>> showProductAddOptionsSheet(QWidget* host, const AppLocalizations& l10n)
{
    if (!host)
        co_return std::nullopt;
    async::Completion<std::optional<ProductAddOption>> answer;
    auto* sheet = new ProductAddOptionsSheet(host->window(), l10n);
    sheet->onFinished = [answer](std::optional<ProductAddOption> option) { answer.complete(option); };
    QObject::connect(sheet, &QObject::destroyed, [answer] { answer.complete(std::optional<ProductAddOption>()); });
    const std::optional<ProductAddOption> option = co_await answer;
    co_return option;
}

}  // namespace brix
