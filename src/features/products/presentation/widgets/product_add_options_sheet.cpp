/*
 * Asks how a product is to be added and hands the answer to a waiting coroutine. A sheet with two
 * tiles is built over the host's window, opened, and then awaited through one shared completion. A
 * tap on a tile answers with its option; a sheet that closes or is destroyed answers with nothing.
 * A tile has to answer before it closes the sheet, because closing sends the empty answer as well.
 */
#include "features/products/presentation/widgets/product_add_options_sheet.h"

#include "common_widgets/catalogue/catalogue_look.h"
#include "common_widgets/modal_overlay.h"
#include "core/theme/app_theme_data.h"
#include "core/theme/qt_theme_style.h"
#include "features/products/presentation/products_texts.h"
#include "platform/async/completion.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace brix {

namespace texts = products_texts;

namespace {

// The name is both the object name and the id in the style sheet, so the rules reach this button
// alone and the name must be usable as a selector.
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

QCoro::Task<std::optional<ProductAddOption>> showProductAddOptionsSheet(QWidget* host, const AppLocalizations& l10n)
{
    // Without a host there is no window to cover, so the caller gets the same nothing as after a
    // dismissal.
    if (!host)
        co_return std::nullopt;
    async::Completion<std::optional<ProductAddOption>> answer;
    auto* sheet = new ModalOverlay(host->window(), ModalOverlay::Placement::bottomSheet, 640,
                                   QStringLiteral("productAddOptionsSheet"));
    QWidget* panel = sheet->panel();
    panel->setObjectName(QStringLiteral("productAddOptionsPanel"));
    const AppThemeData theme = AppThemeData::current();
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(16, 28, 16, 20);
    column->setSpacing(4);
    auto* title = new QLabel(l10n(texts::addProduct), panel);
    title->setObjectName(QStringLiteral("productAddOptionsTitle"));
    QFont titleFont = QtThemeStyle::font(theme.typo().titleLarge);
    titleFont.setWeight(QFont::Bold);
    title->setFont(titleFont);
    title->setStyleSheet(QStringLiteral("color: %1; padding: 0 8px 8px 8px;").arg(QtThemeStyle::css(theme.colors().textPrimary)));
    column->addWidget(title);
    auto* create = productOptionTile(QStringLiteral("productAddOptionCreate"), CatalogueGlyph::addCircle,
                                     l10n(texts::addNew), panel);
    auto* gallery = productOptionTile(QStringLiteral("productAddOptionGallery"), CatalogueGlyph::photo,
                                      l10n(texts::addFromPhoto), panel);
    // The handlers hold copies of the completion, not references to a local, so a late signal does
    // not reach into a finished coroutine.
    const auto choose = [sheet, answer](ProductAddOption option) {
        answer.complete(std::optional<ProductAddOption>(option));
        sheet->finish();
    };
    QObject::connect(create, &QPushButton::clicked, sheet, [choose] { choose(ProductAddOption::create); });
    QObject::connect(gallery, &QPushButton::clicked, sheet, [choose] { choose(ProductAddOption::gallery); });
    column->addWidget(create);
    column->addWidget(gallery);
    QWidget::setTabOrder(create, gallery);
    sheet->onClosed = [answer](bool) { answer.complete(std::optional<ProductAddOption>()); };
    // Covers a sheet deleted without being closed, say along with its window; the coroutine would
    // otherwise be left waiting for an answer.
    QObject::connect(sheet, &QObject::destroyed, [answer] { answer.complete(std::optional<ProductAddOption>()); });
    sheet->open();
    // The sheet and the host may be gone after this wait, so only the answer is used from here on.
    const std::optional<ProductAddOption> option = co_await answer;
    co_return option;
}

}  // namespace brix
