/*
 * Builds an editable card for one row of the import controller and keeps its look in step with
 * that row. The constructor creates the fields once from the row's current texts and prices;
 * typing and the buttons then go straight to the controller by row and price position. refresh()
 * reads the row back for the title, the error marks and the enabled state, but leaves the input
 * texts and the number of price lines alone. The owner calls arrange() with the window width to
 * choose between side by side and stacked fields.
 */
#include "features/products/presentation/screens/menu_image_review_card.h"

#include "common_widgets/catalogue/catalogue_look.h"
#include "common_widgets/glyph_icon.h"
#include "core/theme/app_theme_data.h"
#include "features/products/presentation/product_forms/product_form_widgets.h"
#include "features/products/presentation/screens/menu_image_import_look.h"

#include <QBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QToolButton>

#include <algorithm>

namespace brix {

namespace {

// Sets strong focus on top of what priceRowButton() gives, so that the button is reached by Tab as
// well as by a click.
QToolButton* menuImportIconButton(const QString& name, const QString& glyph, const QString& tip, const QColor& colour,
                                  QWidget* parent)
{
    auto* button = priceRowButton(name, glyph, tip, colour, parent);
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

// A small grey label line above an input, with a glyph when given.
QWidget* menuImportFieldLabel(const QString& text, const QPixmap& glyph, const ProductFormLook& look,
                              QWidget* parent)
{
    auto* line = new QWidget(parent);
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    // The size and price labels pass a null pixmap and get neither an icon nor the gap after it.
    if (!glyph.isNull()) {
        auto* icon = new QLabel(line);
        icon->setPixmap(glyph);
        row->addWidget(icon);
    }
    auto* label = new QLabel(text, line);
    label->setFont(menuImportFont(AppThemeData::current().typo().labelMedium));
    label->setStyleSheet(menuImportLabelCss(look.muted));
    row->addWidget(label, 1);
    return line;
}

// Adding to the column moves the label and the input under the new box, whatever parent they were
// created with. The caller still has to put the box in a layout.
QWidget* menuImportLabelled(QWidget* label, QWidget* input, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(label);
    column->addWidget(input);
    return box;
}

}  // namespace

// The controller is kept by reference and must outlive the card. The index must be a valid
// position in its rows, here and at each later refresh(), and it also goes into the object names.
MenuImageReviewCard::MenuImageReviewCard(MenuImageImportController& controller, int index, bool expanded, QWidget* parent)
    : QFrame(parent), m_controller(controller), m_index(index), m_expanded(expanded)
{
    const ProductFormLook look = ProductFormLook::current();
    const AppThemeData theme = AppThemeData::current();
    const MenuImageImportRow& row = controller.rows().at(index);
    setObjectName(QStringLiteral("menuImportCard_%1").arg(index));
    // The index is just a position in the list; rowId() reads this property to tell which row the
    // card was built for.
    setProperty("rowId", row.id);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 10, 12, 12);
    column->setSpacing(10);

    auto* header = new QWidget(this);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(0, 0, 0, 0);
    headerRow->setSpacing(8);
    auto* number = new QLabel(QString::number(index + 1), header);
    // A 24 pixel square with a 12 pixel radius draws as a circle. Index 0 shows as 1.
    number->setFixedSize(24, 24);
    number->setAlignment(Qt::AlignCenter);
    number->setFont(menuImportFont(theme.typo().labelMedium, true));
    number->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; border-radius: 12px; }")
                              .arg(QtThemeStyle::css(theme.colors().primary), QtThemeStyle::css(theme.colors().onPrimary)));
    m_title = new QLabel(header);
    m_title->setObjectName(QStringLiteral("menuImportCardTitle_%1").arg(index));
    m_title->setFont(menuImportFont(theme.typo().titleSmall, true));
    m_title->setMinimumWidth(40);
    // Ignored width keeps a long name from widening the card: the layout decides the title's width
    // and elideTitle() cuts the text to it, instead of the text pushing the layout.
    m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Created without a glyph; refresh() sets the arrow and the matching tip from m_expanded.
    m_toggle = menuImportIconButton(QStringLiteral("menuImportToggle_%1").arg(index), QString(),
                                    menuImportText(import_texts::collapse), look.muted, header);
    m_copy = menuImportIconButton(QStringLiteral("menuImportCopy_%1").arg(index), QStringLiteral("❐"),
                                  menuImportText(import_texts::copyRow), look.accent, header);
    m_delete = menuImportIconButton(QStringLiteral("menuImportDelete_%1").arg(index), QStringLiteral("✕"),
                                    menuImportText(import_texts::deleteRow), look.error, header);
    headerRow->addWidget(number);
    headerRow->addWidget(m_title, 1);
    headerRow->addWidget(m_toggle);
    headerRow->addWidget(m_copy);
    headerRow->addWidget(m_delete);
    header->installEventFilter(this);
    // The title covers most of the header and is the widget a click there reaches first, so it is
    // watched as well as the header.
    m_title->installEventFilter(this);
    m_header = header;
    column->addWidget(header);
    QObject::connect(m_toggle, &QToolButton::clicked, this, [this] { toggle(); });
    // The handlers capture the card and look the row up by index when they run. A captured
    // reference to the row could dangle once the controller's list changes.
    QObject::connect(m_copy, &QToolButton::clicked, this, [this] { m_controller.copyRow(m_index); });
    QObject::connect(m_delete, &QToolButton::clicked, this, [this] { m_controller.deleteRow(m_index); });

    m_details = new QWidget(this);
    auto* details = new QVBoxLayout(m_details);
    details->setContentsMargins(0, 0, 0, 0);
    details->setSpacing(10);
    m_name = new QLineEdit(row.productName, m_details);
    // A line edit built with text has its cursor at the end; moved to the start, a long name shows
    // its beginning.
    m_name->setCursorPosition(0);
    m_name->setObjectName(QStringLiteral("menuImportName_%1").arg(index));
    // textEdited reports typing but not setText(), so a text set from code would not be sent back
    // to the controller.
    QObject::connect(m_name, &QLineEdit::textEdited, this,
                     [this](const QString& text) { m_controller.setRowText(m_index, MenuImageRowField::name, text); });
    details->addWidget(menuImportLabelled(
        menuImportFieldLabel(menuImportText(import_texts::productName), catalogueGlyphPixmap(CatalogueGlyph::product, look.muted, 14), look, m_details), m_name,
        m_details));
    // Built for every card, also for a row with a name, because refresh() shows and hides it as
    // the name is typed.
    m_nameHint = new QLabel(menuImportText(import_texts::enterProductName), m_details);
    m_nameHint->setObjectName(QStringLiteral("menuImportNameHint_%1").arg(index));
    m_nameHint->setWordWrap(true);
    m_nameHint->setFont(menuImportFont(theme.typo().bodySmall));
    m_nameHint->setStyleSheet(menuImportLabelCss(look.error));
    details->addWidget(m_nameHint);

    // The prices box.
    auto* prices = new QFrame(m_details);
    prices->setObjectName(QStringLiteral("menuImportPrices_%1").arg(index));
    // The rule names the object because QLabel is a QFrame too: a plain QFrame rule would put the
    // border around the labels inside. The object name has to be set before it is used here.
    prices->setStyleSheet(QStringLiteral("QFrame#%1 { border: 1px solid %2; border-radius: 8px; }")
                              .arg(prices->objectName(), QtThemeStyle::css(look.border)));
    auto* priceColumn = new QVBoxLayout(prices);
    priceColumn->setContentsMargins(10, 8, 10, 10);
    priceColumn->setSpacing(8);
    auto* priceHeader = new QHBoxLayout;
    auto* dollar = new QLabel(QStringLiteral("$"), prices);
    dollar->setFont(menuImportFont(theme.typo().titleSmall, true));
    dollar->setStyleSheet(menuImportLabelCss(look.accent));
    auto* priceTitle = new QLabel(menuImportText(import_texts::price), prices);
    priceTitle->setFont(menuImportFont(theme.typo().labelLarge, true));
    priceTitle->setStyleSheet(menuImportLabelCss(look.ink));
    m_addSize = new QPushButton(menuImportText(import_texts::addSize), prices);
    m_addSize->setObjectName(QStringLiteral("menuImportAddSize_%1").arg(index));
    m_addSize->setProperty("variant", QStringLiteral("text"));
    m_addSize->setCursor(Qt::PointingHandCursor);
    QObject::connect(m_addSize, &QPushButton::clicked, this, [this] { m_controller.addSize(m_index); });
    priceHeader->addWidget(dollar);
    priceHeader->addWidget(priceTitle, 1);
    priceHeader->addWidget(m_addSize);
    priceColumn->addLayout(priceHeader);

    // A single price with a blank unit name gets just a price field. Two prices, or one price with
    // a unit name such as "M", get a size field on every line. This is decided once, so clearing a
    // size name while typing does not take its field away.
    const bool showSizes = row.prices.size() >= 2
        || std::any_of(row.prices.begin(), row.prices.end(),
                       [](const MenuImagePriceRow& price) { return !price.unitName.trimmed().isEmpty(); });
    m_showSizes = showSizes;
    // The position j is captured by value in the handlers below, so each line keeps editing the
    // price position it was built for.
    for (int j = 0; j < row.prices.size(); ++j) {
        PriceLine line;
        line.box = new QWidget(prices);
        line.layout = new QBoxLayout(QBoxLayout::LeftToRight, line.box);
        line.layout->setContentsMargins(0, 0, 0, 0);
        line.layout->setSpacing(8);
        if (showSizes) {
            auto* size = new QLineEdit(row.prices.at(j).unitName, line.box);
            size->setObjectName(QStringLiteral("menuImportSize_%1_%2").arg(index).arg(j));
            QObject::connect(size, &QLineEdit::textEdited, this, [this, j](const QString& text) {
                m_controller.setPriceText(m_index, j, MenuImagePriceField::unitName, text);
            });
            line.size = menuImportLabelled(menuImportFieldLabel(menuImportText(import_texts::sizeName), QPixmap(), look, line.box),
                                           size, line.box);
            line.sizeEdit = size;
        }
        auto* priceBox = new QWidget(line.box);
        auto* priceRow = new QHBoxLayout(priceBox);
        priceRow->setContentsMargins(0, 0, 0, 0);
        priceRow->setSpacing(4);
        auto* price = new QLineEdit(row.prices.at(j).price, priceBox);
        price->setObjectName(QStringLiteral("menuImportPrice_%1_%2").arg(index).arg(j));
        price->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        // This filters characters and does not parse: "45.000" can be typed, "45k" cannot, and an
        // empty field is allowed. The controller receives the text as typed.
        price->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.,]*")), price));
        QObject::connect(price, &QLineEdit::textEdited, this, [this, j](const QString& text) {
            m_controller.setPriceText(m_index, j, MenuImagePriceField::price, text);
        });
        auto* currency = new QLabel(QStringLiteral("đ"), priceBox);
        currency->setStyleSheet(menuImportLabelCss(look.muted));
        priceRow->addWidget(price, 1);
        priceRow->addWidget(currency);
        line.price = menuImportLabelled(menuImportFieldLabel(menuImportText(import_texts::price), QPixmap(), look, line.box),
                                        priceBox, line.box);
        line.priceEdit = price;
        // The price and its remove button share a box of their own, so when arrange() stacks the
        // line, the button stays beside the price and only the size moves above.
        line.trailing = new QWidget(line.box);
        auto* trailingRow = new QHBoxLayout(line.trailing);
        trailingRow->setContentsMargins(0, 0, 0, 0);
        trailingRow->setSpacing(8);
        line.priceHost = new QWidget(line.trailing);
        auto* priceHostRow = new QHBoxLayout(line.priceHost);
        priceHostRow->setContentsMargins(0, 0, 0, 0);
        trailingRow->addWidget(line.priceHost, 1);
        // The last remaining price gets no remove button, and line.remove stays null.
        if (row.prices.size() > 1) {
            line.remove = menuImportIconButton(QStringLiteral("menuImportRemoveSize_%1_%2").arg(index).arg(j),
                                               QStringLiteral("✕"), menuImportText(import_texts::deleteRow), look.error,
                                               line.trailing);
            QObject::connect(line.remove, &QToolButton::clicked, this, [this, j] { m_controller.removeSize(m_index, j); });
            // Aligned to the bottom, the button stands next to the input and not next to the label
            // above it.
            trailingRow->addWidget(line.remove, 0, Qt::AlignBottom);
        }
        // Stretch 2 to 3: of 500 free pixels the size takes about 200 and the price part 300.
        // Without a size field the price part fills the line.
        if (line.size)
            line.layout->addWidget(line.size, 2);
        line.layout->addWidget(line.trailing, 3);
        priceHostRow->addWidget(line.price);
        priceColumn->addWidget(line.box);
        // The list holds plain pointers for arrange(); the widgets themselves belong to their Qt
        // parents.
        m_lines.append(line);
    }
    details->addWidget(prices);

    m_extra = new QBoxLayout(QBoxLayout::LeftToRight);
    m_extra->setSpacing(12);
    m_category = new QLineEdit(row.categoryName, m_details);
    m_category->setCursorPosition(0);
    m_category->setObjectName(QStringLiteral("menuImportCategory_%1").arg(index));
    // The right chevron turned by 90 degrees points down. The action is disabled below, so it is a
    // mark and not a button.
    auto* arrow = m_category->addAction(QIcon(catalogueGlyphPixmap(CatalogueGlyph::chevronRight, look.muted, 16)
                                                  .transformed(QTransform().rotate(90))),
                                        QLineEdit::TrailingPosition);
    arrow->setEnabled(false);
    QObject::connect(m_category, &QLineEdit::textEdited, this,
                     [this](const QString& text) { m_controller.setRowText(m_index, MenuImageRowField::category, text); });
    m_note = new QLineEdit(row.note, m_details);
    m_note->setObjectName(QStringLiteral("menuImportNote_%1").arg(index));
    m_note->setPlaceholderText(menuImportText(import_texts::noteHint));
    QObject::connect(m_note, &QLineEdit::textEdited, this,
                     [this](const QString& text) { m_controller.setRowText(m_index, MenuImageRowField::note, text); });
    m_extra->addWidget(menuImportLabelled(menuImportFieldLabel(menuImportText(import_texts::category), catalogueGlyphPixmap(CatalogueGlyph::code, look.muted, 14), look, m_details),
                                          m_category, m_details),
                       1);
    m_extra->addWidget(menuImportLabelled(menuImportFieldLabel(menuImportText(import_texts::note), GlyphIcon::pixmap(Glyph::edit, look.muted, 14), look, m_details),
                                          m_note, m_details),
                       1);
    details->addLayout(m_extra);
    column->addWidget(m_details);
    // Last, because it touches widgets from the whole constructor and gives the title, hint and
    // details their first state.
    refresh();
}

// Called after construction, on toggle() and by the owner. It leaves the line edits' texts
// untouched, so it can run while the user types without moving the cursor.
void MenuImageReviewCard::refresh()
{
    const ProductFormLook look = ProductFormLook::current();
    const MenuImageImportRow& row = m_controller.rows().at(m_index);
    const bool blank = !row.hasValidName();
    const bool importing = m_controller.importing();
    QColor border = look.border;
    if (blank) {
        border = look.error;
        border.setAlphaF(0.45);
    }
    // Limited by object name for the same reason as the prices box: the frames and labels inside
    // must not take the card's border.
    setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border: 1px solid %3; border-radius: 12px; }")
                      .arg(objectName(), QtThemeStyle::css(look.page), QtThemeStyle::css(border)));
    m_titleText = blank ? menuImportText(import_texts::newProduct) : row.productName.trimmed();
    m_title->setStyleSheet(menuImportLabelCss(blank ? look.error : look.ink));
    elideTitle();
    m_nameHint->setVisible(blank);
    m_toggle->setText(m_expanded ? QStringLiteral("▴") : QStringLiteral("▾"));
    m_toggle->setToolTip(menuImportText(m_expanded ? import_texts::collapse : import_texts::expand));
    m_toggle->setEnabled(!importing);
    m_copy->setEnabled(!importing);
    m_delete->setEnabled(!importing);
    m_details->setVisible(m_expanded);
    // Disabling the container disables every field in it at once. The header stays enabled, which
    // is why eventFilter() checks for a running import itself.
    m_details->setEnabled(!importing);
}

// The limits apply to the window's width, not the card's. At 450 a size and its price share a line
// while the category stands above the note; at 399 the size moves above its price too. Cards
// without sizes have one item per line, so they keep the one direction.
void MenuImageReviewCard::arrange(int windowWidth)
{
    m_extra->setDirection(windowWidth >= 520 ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    const bool oneLine = windowWidth >= 400 || !m_showSizes;
    for (const PriceLine& line : m_lines)
        line.layout->setDirection(oneLine ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
}

bool MenuImageReviewCard::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == m_header || watched == m_title) && event->type() == QEvent::MouseButtonRelease) {
        if (!m_controller.importing())
            toggle();
        // Consumed even during an import. A label passes mouse events it does not use to its
        // parent, so without this a click on the title would reach the header too and toggle
        // twice.
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

void MenuImageReviewCard::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    elideTitle();
}

// refresh() runs before the callback, so onToggled finds the card already in the state it is told
// about.
void MenuImageReviewCard::toggle()
{
    m_expanded = !m_expanded;
    refresh();
    if (onToggled)
        onToggled(m_expanded);
}

// Cuts from the full m_titleText and not from the label's text; otherwise a title shortened once
// could not grow back on a wider card. The floor of 40 matches the title's minimum width, and the
// tip holds the whole name.
void MenuImageReviewCard::elideTitle()
{
    m_title->setText(m_title->fontMetrics().elidedText(m_titleText, Qt::ElideRight, std::max(40, m_title->width())));
    m_title->setToolTip(m_titleText);
}

}  // namespace brix
