#include "features/products/presentation/screens/product_menu_image_import_screen.h"

#include "common_widgets/catalogue/catalogue_look.h"
#include "common_widgets/flow_layout.h"
#include "common_widgets/glyph_icon.h"
#include "common_widgets/progress_ring.h"
#include "common_widgets/snack_bar.h"
#include "core/theme/app_theme_data.h"
#include "core/theme/qt_theme_style.h"
#include "features/products/presentation/menu_image_import/menu_image_import_error_messages.h"
#include "features/products/presentation/menu_image_import/menu_image_import_texts.h"
#include "platform/async/completion.h"
#include "platform/async/detach.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace brix {

namespace import_texts = menu_import_texts;

namespace {

QString menuImportText(const TextPair& pair)
{
    return AppLocalizations::of().text(pair);
}

QString menuImportLabelCss(const QColor& ink)
{
    return QStringLiteral("color: %1; background: transparent;").arg(QtThemeStyle::css(ink));
}

// `colour`, darkened or lightened as far as it takes to read on the page (3:1); the page
// ink when no shade of it does.
QColor menuImportLegible(const QColor& colour, const ProductFormLook& look)
{
    const bool darkPage = look.page.lightnessF() < 0.5;
    QColor shade = colour;
    for (int step = 0; step < 6; ++step) {
        if (contrastRatio(shade, look.page) >= 3.0)
            return shade;
        shade = darkPage ? shade.lighter(125) : shade.darker(125);
    }
    return look.ink;
}

QFont menuImportFont(TextStyle style, bool bold = false)
{
    QFont font = QtThemeStyle::font(style);
    if (bold)
        font.setWeight(QFont::Bold);
    return font;
}

QFrame* menuImportRule(QWidget* parent, const QColor& colour)
{
    auto* rule = new QFrame(parent);
    rule->setFixedHeight(1);
    rule->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(QtThemeStyle::css(colour)));
    return rule;
}

QToolButton* menuImportIconButton(const QString& name, const QString& glyph, const QString& tip, const QColor& colour,
                                  QWidget* parent)
{
    auto* button = priceRowButton(name, glyph, tip, colour, parent);
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

// A photo cropped to fill a square with rounded corners; a ring until its bytes are read.
class MenuImageThumb final : public QWidget {
public:
    static constexpr int kSize = 96;

    MenuImageThumb(const PickedMenuImage& image, const QString& name, QWidget* parent)
        : QWidget(parent), m_ring(new ProgressRing(24, 2.5, this))
    {
        setObjectName(name);
        setFixedSize(kSize, kSize);
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        setToolTip(image.name);
        setAccessibleName(image.name);
        m_ring->move((kSize - 24) / 2, (kSize - 24) / 2);
        QPointer<MenuImageThumb> self(this);
        // Decoding a large photo waits for the first frame.
        QTimer::singleShot(0, this, [self, image] {
            if (!self)
                return;
            QByteArray bytes = image.bytes;
            if (bytes.isEmpty() && !image.path.isEmpty()) {
                QFile file(image.path);
                if (file.open(QIODevice::ReadOnly))
                    bytes = file.readAll();
            }
            QImage decoded = QImage::fromData(bytes);
            if (!decoded.isNull())
                self->m_picture = decoded.scaled(kSize * 2, kSize * 2, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
            self->m_ring->hide();
            self->m_read = true;
            self->update();
        });
    }

    std::function<void()> onOpen;

protected:
    void paintEvent(QPaintEvent*) override
    {
        const ProductFormLook look = ProductFormLook::current();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath clip;
        clip.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
        p.fillPath(clip, look.border);
        if (!m_picture.isNull()) {
            p.save();
            p.setClipPath(clip);
            const QSizeF shown = QSizeF(m_picture.size()).scaled(size(), Qt::KeepAspectRatioByExpanding);
            const QRectF target((width() - shown.width()) / 2, (height() - shown.height()) / 2, shown.width(),
                                shown.height());
            p.drawImage(target, m_picture);
            p.restore();
        } else if (m_read) {
            paintCatalogueGlyph(p, CatalogueGlyph::photo, look.muted, QRectF(rect()).adjusted(30, 30, -30, -30));
        }
        if (hasFocus()) {
            p.setPen(QPen(look.accent, 2));
            p.drawPath(clip);
        }
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (rect().contains(event->position().toPoint()) && onOpen)
            onOpen();
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) && onOpen) {
            onOpen();
            return;
        }
        QWidget::keyPressEvent(event);
    }

private:
    ProgressRing* m_ring;
    QImage m_picture;
    bool m_read = false;
};

// A label in pill form.
QLabel* menuImportPill(const QString& name, QWidget* parent)
{
    auto* pill = new QLabel(parent);
    pill->setObjectName(name);
    pill->setFont(menuImportFont(AppThemeData::current().typo().labelLarge, true));
    return pill;
}

void styleMenuImportPill(QLabel* pill, const QColor& background, const QColor& ink)
{
    pill->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; border-radius: 10px; padding: 4px 12px; }")
                            .arg(QtThemeStyle::css(background), QtThemeStyle::css(ink)));
}

// A small grey label line above an input, with a glyph when given.
QWidget* menuImportFieldLabel(const QString& text, const QPixmap& glyph, const ProductFormLook& look,
                              QWidget* parent)
{
    auto* line = new QWidget(parent);
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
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

// One product row under review: header with number, title and buttons; its fields while
// expanded. Each field edits the row and price row it was built for.
class MenuImageReviewCard final : public QFrame {
public:
    MenuImageReviewCard(MenuImageImportController& controller, int index, bool expanded, QWidget* parent)
        : QFrame(parent), m_controller(controller), m_index(index), m_expanded(expanded)
    {
        const ProductFormLook look = ProductFormLook::current();
        const AppThemeData theme = AppThemeData::current();
        const MenuImageImportRow& row = controller.rows().at(index);
        setObjectName(QStringLiteral("menuImportCard_%1").arg(index));
        setProperty("rowId", row.id);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(12, 10, 12, 12);
        column->setSpacing(10);

        auto* header = new QWidget(this);
        auto* headerRow = new QHBoxLayout(header);
        headerRow->setContentsMargins(0, 0, 0, 0);
        headerRow->setSpacing(8);
        auto* number = new QLabel(QString::number(index + 1), header);
        number->setFixedSize(24, 24);
        number->setAlignment(Qt::AlignCenter);
        number->setFont(menuImportFont(theme.typo().labelMedium, true));
        number->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; border-radius: 12px; }")
                                  .arg(QtThemeStyle::css(theme.colors().primary), QtThemeStyle::css(theme.colors().onPrimary)));
        m_title = new QLabel(header);
        m_title->setObjectName(QStringLiteral("menuImportCardTitle_%1").arg(index));
        m_title->setFont(menuImportFont(theme.typo().titleSmall, true));
        m_title->setMinimumWidth(40);
        m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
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
        m_title->installEventFilter(this);
        m_header = header;
        column->addWidget(header);
        QObject::connect(m_toggle, &QToolButton::clicked, this, [this] { toggle(); });
        QObject::connect(m_copy, &QToolButton::clicked, this, [this] { m_controller.copyRow(m_index); });
        QObject::connect(m_delete, &QToolButton::clicked, this, [this] { m_controller.deleteRow(m_index); });

        m_details = new QWidget(this);
        auto* details = new QVBoxLayout(m_details);
        details->setContentsMargins(0, 0, 0, 0);
        details->setSpacing(10);
        m_name = new QLineEdit(row.productName, m_details);
        m_name->setCursorPosition(0);
        m_name->setObjectName(QStringLiteral("menuImportName_%1").arg(index));
        QObject::connect(m_name, &QLineEdit::textEdited, this,
                         [this](const QString& text) { m_controller.setRowText(m_index, MenuImageRowField::name, text); });
        details->addWidget(menuImportLabelled(
            menuImportFieldLabel(menuImportText(import_texts::productName), catalogueGlyphPixmap(CatalogueGlyph::product, look.muted, 14), look, m_details), m_name,
            m_details));
        m_nameHint = new QLabel(menuImportText(import_texts::enterProductName), m_details);
        m_nameHint->setObjectName(QStringLiteral("menuImportNameHint_%1").arg(index));
        m_nameHint->setWordWrap(true);
        m_nameHint->setFont(menuImportFont(theme.typo().bodySmall));
        m_nameHint->setStyleSheet(menuImportLabelCss(look.error));
        details->addWidget(m_nameHint);

        // The prices box.
        auto* prices = new QFrame(m_details);
        prices->setObjectName(QStringLiteral("menuImportPrices_%1").arg(index));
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

        const bool showSizes = row.prices.size() >= 2
            || std::any_of(row.prices.begin(), row.prices.end(),
                           [](const MenuImagePriceRow& price) { return !price.unitName.trimmed().isEmpty(); });
        m_showSizes = showSizes;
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
            line.trailing = new QWidget(line.box);
            auto* trailingRow = new QHBoxLayout(line.trailing);
            trailingRow->setContentsMargins(0, 0, 0, 0);
            trailingRow->setSpacing(8);
            line.priceHost = new QWidget(line.trailing);
            auto* priceHostRow = new QHBoxLayout(line.priceHost);
            priceHostRow->setContentsMargins(0, 0, 0, 0);
            trailingRow->addWidget(line.priceHost, 1);
            if (row.prices.size() > 1) {
                line.remove = menuImportIconButton(QStringLiteral("menuImportRemoveSize_%1_%2").arg(index).arg(j),
                                                   QStringLiteral("✕"), menuImportText(import_texts::deleteRow), look.error,
                                                   line.trailing);
                QObject::connect(line.remove, &QToolButton::clicked, this, [this, j] { m_controller.removeSize(m_index, j); });
                trailingRow->addWidget(line.remove, 0, Qt::AlignBottom);
            }
            if (line.size)
                line.layout->addWidget(line.size, 2);
            line.layout->addWidget(line.trailing, 3);
            priceHostRow->addWidget(line.price);
            priceColumn->addWidget(line.box);
            m_lines.append(line);
        }
        details->addWidget(prices);

        m_extra = new QBoxLayout(QBoxLayout::LeftToRight);
        m_extra->setSpacing(12);
        m_category = new QLineEdit(row.categoryName, m_details);
        m_category->setCursorPosition(0);
        m_category->setObjectName(QStringLiteral("menuImportCategory_%1").arg(index));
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
        refresh();
    }

    // The header, the red marks and the enabled state after the row's texts or the import moved.
    void refresh()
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
        m_details->setEnabled(!importing);
    }

    void arrange(int windowWidth)
    {
        m_extra->setDirection(windowWidth >= 520 ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
        const bool oneLine = windowWidth >= 400 || !m_showSizes;
        for (const PriceLine& line : m_lines)
            line.layout->setDirection(oneLine ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    }

    bool expanded() const { return m_expanded; }
    QString rowId() const { return property("rowId").toString(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if ((watched == m_header || watched == m_title) && event->type() == QEvent::MouseButtonRelease) {
            if (!m_controller.importing())
                toggle();
            return true;
        }
        return QFrame::eventFilter(watched, event);
    }
    void resizeEvent(QResizeEvent* event) override
    {
        QFrame::resizeEvent(event);
        elideTitle();
    }

private:
    struct PriceLine {
        QWidget* box = nullptr;
        QBoxLayout* layout = nullptr;
        QWidget* size = nullptr;
        QLineEdit* sizeEdit = nullptr;
        QWidget* price = nullptr;
        QLineEdit* priceEdit = nullptr;
        QWidget* trailing = nullptr;
        QWidget* priceHost = nullptr;
        QToolButton* remove = nullptr;
    };

    void toggle()
    {
        m_expanded = !m_expanded;
        refresh();
        if (onToggled)
            onToggled(m_expanded);
    }
    void elideTitle()
    {
        m_title->setText(m_title->fontMetrics().elidedText(m_titleText, Qt::ElideRight, std::max(40, m_title->width())));
        m_title->setToolTip(m_titleText);
    }

public:
    std::function<void(bool)> onToggled;

private:
    MenuImageImportController& m_controller;
    int m_index;
    bool m_expanded;
    bool m_showSizes = false;
    QString m_titleText;
    QWidget* m_header = nullptr;
    QLabel* m_title = nullptr;
    QToolButton* m_toggle = nullptr;
    QToolButton* m_copy = nullptr;
    QToolButton* m_delete = nullptr;
    QWidget* m_details = nullptr;
    QLineEdit* m_name = nullptr;
    QLabel* m_nameHint = nullptr;
    QPushButton* m_addSize = nullptr;
    QList<PriceLine> m_lines;
    QBoxLayout* m_extra = nullptr;
    QLineEdit* m_category = nullptr;
    QLineEdit* m_note = nullptr;
};

// --- The dialog --------------------------------------------------------------------------

ProductMenuImageImportScreen::ProductMenuImageImportScreen(QWidget* window, ProviderContainer& container,
                                                           QList<PickedMenuImage> images,
                                                           std::shared_ptr<ImagePicker> picker)
    : ProductFormOverlay(window, Fit::dialog),
      m_controller(new MenuImageImportController(container, *this, std::move(images), std::move(picker), this)),
      m_look(ProductFormLook::current())
{
    setObjectName(QStringLiteral("menuImportScreen"));
    const AppThemeData theme = AppThemeData::current();
    QFrame* frame = panel();
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* titleBar = new QWidget(frame);
    auto* titleRow = new QHBoxLayout(titleBar);
    titleRow->setContentsMargins(8, 8, 16, 4);
    m_close = new QToolButton(titleBar);
    m_close->setObjectName(QStringLiteral("menuImportClose"));
    m_close->setText(QStringLiteral("✕"));
    m_close->setToolTip(menuImportText(import_texts::close));
    m_close->setAccessibleName(menuImportText(import_texts::close));
    m_close->setCursor(Qt::PointingHandCursor);
    m_close->setFixedSize(36, 36);
    m_close->setStyleSheet(QStringLiteral("QToolButton { color: %1; background: transparent; border: none; font-size: 18px; }"
                                          "QToolButton:disabled { color: %2; }")
                               .arg(QtThemeStyle::css(m_look.ink), QtThemeStyle::css(m_look.border)));
    connect(m_close, &QToolButton::clicked, this, [this] { answer(std::nullopt); });
    auto* title = new QLabel(menuImportText(import_texts::title), titleBar);
    title->setObjectName(QStringLiteral("menuImportTitle"));
    title->setFont(menuImportFont(theme.typo().titleMedium, true));
    title->setStyleSheet(menuImportLabelCss(m_look.ink));
    titleRow->addWidget(m_close);
    titleRow->addWidget(title, 1);
    column->addWidget(titleBar);

    auto* stepBox = new QWidget(frame);
    auto* stepFlow = new FlowLayout(8, 8, stepBox);
    stepFlow->setContentsMargins(16, 4, 16, 10);
    for (int i = 0; i < 3; ++i) {
        const TextPair& text = i == 0 ? import_texts::stepUpload : i == 1 ? import_texts::stepReview : import_texts::stepResult;
        QLabel* pill = menuImportPill(QStringLiteral("menuImportStep_%1").arg(i), stepBox);
        pill->setText(menuImportText(text));
        stepFlow->addWidget(pill);
        m_steps.append(pill);
    }
    column->addWidget(stepBox);
    column->addWidget(menuImportRule(frame, m_look.border));

    m_body = new QStackedWidget(frame);
    m_body->setObjectName(QStringLiteral("menuImportBody"));
    column->addWidget(m_body, 1);
    buildUploadPage();
    auto* unitsLoading = new QWidget;
    auto* unitsColumn = new QVBoxLayout(unitsLoading);
    auto* ring = new ProgressRing(36, 3, unitsLoading);
    ring->setObjectName(QStringLiteral("menuImportUnitsLoading"));
    unitsColumn->addWidget(ring, 0, Qt::AlignCenter);
    m_body->addWidget(unitsLoading);
    buildReviewPage();
    buildResultPage();

    column->addWidget(menuImportRule(frame, m_look.border));
    auto* footer = new QWidget(frame);
    auto* footerRow = new QHBoxLayout(footer);
    footerRow->setContentsMargins(16, 12, 16, 12);
    footerRow->setSpacing(12);
    auto makeButton = [footer](const QString& name, const TextPair& text, const char* variant) {
        auto* button = new QPushButton(menuImportText(text), footer);
        button->setObjectName(name);
        button->setProperty("variant", QString::fromLatin1(variant));
        button->setCursor(Qt::PointingHandCursor);
        button->setMinimumHeight(44);
        return button;
    };
    m_cancel = makeButton(QStringLiteral("menuImportCancel"), import_texts::cancel, "outline");
    m_analyze = makeButton(QStringLiteral("menuImportAnalyze"), import_texts::analyze, "primary");
    m_analyzeRing = new ProgressRing(20, 2.5, m_analyze);
    m_analyzeRing->setColor(theme.colors().onPrimary);
    m_analyzeRing->hide();
    m_back = makeButton(QStringLiteral("menuImportBack"), import_texts::back, "outline");
    m_confirm = makeButton(QStringLiteral("menuImportConfirm"), import_texts::confirmImport, "primary");
    m_done = makeButton(QStringLiteral("menuImportDone"), import_texts::close, "primary");
    footerRow->addWidget(m_cancel, 1);
    footerRow->addWidget(m_analyze, 1);
    footerRow->addWidget(m_back, 1);
    footerRow->addWidget(m_confirm, 2);
    footerRow->addWidget(m_done, 1);
    column->addWidget(footer);
    connect(m_cancel, &QPushButton::clicked, this, [this] { answer(std::nullopt); });
    connect(m_analyze, &QPushButton::clicked, this,
            [this] { async::detach(m_controller->analyze(), QStringLiteral("menu import: analysis")); });
    connect(m_back, &QPushButton::clicked, m_controller, &MenuImageImportController::goBack);
    connect(m_confirm, &QPushButton::clicked, this,
            [this] { async::detach(m_controller->confirmImport(), QStringLiteral("menu import: import")); });
    connect(m_done, &QPushButton::clicked, this, [this] { answer(m_controller->importedAny()); });
    // Esc is the title bar's close button.
    connect(this, &ProductFormOverlay::escapePressed, this, [this] {
        if (m_close->isEnabled())
            answer(std::nullopt);
    });

    connect(m_controller, &MenuImageImportController::changed, this, &ProductMenuImageImportScreen::render);
    render();
    show();
    raise();
    if (m_choosePhotos)
        m_choosePhotos->setFocus();
}

ProductMenuImageImportScreen::~ProductMenuImageImportScreen() = default;

void ProductMenuImageImportScreen::buildUploadPage()
{
    const AppThemeData theme = AppThemeData::current();
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("menuImportUploadScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("menuImportUploadContent"));
    // The radios draw their circle as an icon, in the page's colours.
    content->setStyleSheet(QStringLiteral("QWidget#menuImportUploadContent { background: %1; }"
                                          "QRadioButton { color: %2; background: transparent; spacing: 0; padding: 4px 0; }"
                                          "QRadioButton::indicator { width: 0; height: 0; }")
                               .arg(QtThemeStyle::css(m_look.page), QtThemeStyle::css(m_look.ink)));
    scroll->viewport()->setStyleSheet(QStringLiteral("background: %1;").arg(QtThemeStyle::css(m_look.page)));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(20, 16, 20, 16);
    column->setSpacing(12);

    auto* intro = new QLabel(menuImportText(import_texts::uploadIntro), content);
    intro->setObjectName(QStringLiteral("menuImportIntro"));
    intro->setWordWrap(true);
    intro->setFont(menuImportFont(theme.typo().bodyMedium));
    intro->setStyleSheet(menuImportLabelCss(m_look.muted));
    column->addWidget(intro);

    auto* heading = new QLabel(menuImportText(import_texts::providerHeading), content);
    heading->setFont(menuImportFont(theme.typo().titleSmall, true));
    heading->setStyleSheet(menuImportLabelCss(m_look.ink));
    column->addWidget(heading);
    m_providerGroup = new QButtonGroup(content);
    const auto& choices = MenuImageImportController::providerChoices();
    for (int i = 0; i < int(choices.size()); ++i) {
        auto* radio = new QRadioButton(menuImportText(choices[i].label), content);
        radio->setObjectName(QStringLiteral("menuImportProvider_%1").arg(i));
        m_providerGroup->addButton(radio, i);
        column->addWidget(radio);
        m_providerButtons.append(radio);
    }
    connect(m_providerGroup, &QButtonGroup::idClicked, this, [this](int id) {
        const auto& all = MenuImageImportController::providerChoices();
        if (id >= 0 && id < int(all.size()))
            m_controller->setProvider(QString::fromLatin1(all[id].value));
    });

    m_choosePhotos = new QPushButton(menuImportText(import_texts::choosePhotos), content);
    m_choosePhotos->setObjectName(QStringLiteral("menuImportChoosePhotos"));
    m_choosePhotos->setProperty("variant", QStringLiteral("outline"));
    m_choosePhotos->setIcon(catalogueGlyphIcon(CatalogueGlyph::photo, m_look.accent, 20));
    m_choosePhotos->setMinimumHeight(44);
    m_choosePhotos->setCursor(Qt::PointingHandCursor);
    connect(m_choosePhotos, &QPushButton::clicked, this,
            [this] { async::detach(m_controller->addMoreImages(), QStringLiteral("menu import: photos")); });
    column->addWidget(m_choosePhotos);

    m_thumbBox = new QWidget(content);
    m_thumbFlow = new FlowLayout(12, 12, m_thumbBox);
    m_thumbFlow->setContentsMargins(0, 4, 0, 4);
    column->addWidget(m_thumbBox);

    m_uploadError = new QLabel(content);
    m_uploadError->setObjectName(QStringLiteral("menuImportError"));
    m_uploadError->setWordWrap(true);
    m_uploadError->setStyleSheet(menuImportLabelCss(m_look.error));
    column->addWidget(m_uploadError);
    column->addStretch(1);
    scroll->setWidget(content);
    m_body->addWidget(scroll);
}

void ProductMenuImageImportScreen::buildReviewPage()
{
    const AppThemeData theme = AppThemeData::current();
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("menuImportReviewScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("menuImportReviewContent"));
    content->setStyleSheet(
        QStringLiteral("QWidget#menuImportReviewContent { background: %1; }"
                       "QLineEdit { background: %1; color: %2; border: 1px solid %3; border-radius: %4px; padding: 6px 8px; }"
                       "QLineEdit:focus { border: 2px solid %5; }"
                       "QLineEdit:disabled { color: %6; }"
                       "QPushButton[variant=\"text\"], QPushButton[variant=\"outline\"] { color: %5; }")
            .arg(QtThemeStyle::css(m_look.page), QtThemeStyle::css(m_look.ink), QtThemeStyle::css(m_look.border))
            .arg(int(theme.radius().md))
            .arg(QtThemeStyle::css(m_look.accent), QtThemeStyle::css(m_look.muted)));
    QPalette fieldPalette = content->palette();
    fieldPalette.setColor(QPalette::PlaceholderText, m_look.muted);
    fieldPalette.setColor(QPalette::Text, m_look.ink);
    content->setPalette(fieldPalette);
    scroll->viewport()->setStyleSheet(QStringLiteral("background: %1;").arg(QtThemeStyle::css(m_look.page)));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(20, 16, 20, 16);
    column->setSpacing(12);

    auto* header = new QHBoxLayout;
    auto* counts = new QVBoxLayout;
    counts->setSpacing(6);
    m_rowCount = new QLabel(content);
    m_rowCount->setObjectName(QStringLiteral("menuImportRowCount"));
    m_rowCount->setFont(menuImportFont(theme.typo().titleMedium, true));
    m_rowCount->setStyleSheet(menuImportLabelCss(m_look.ink));
    counts->addWidget(m_rowCount);
    auto* chips = new QWidget(content);
    auto* chipFlow = new FlowLayout(8, 6, chips);
    chipFlow->setContentsMargins(0, 0, 0, 0);
    const AppColors colours = theme.colors();
    m_validChip = menuImportPill(QStringLiteral("menuImportValidChip"), chips);
    QColor validBack = colours.success;
    validBack.setAlphaF(0.16);
    styleMenuImportPill(m_validChip, validBack, menuImportLegible(colours.success, m_look));
    m_missingChip = menuImportPill(QStringLiteral("menuImportMissingChip"), chips);
    QColor missingBack = colours.error;
    missingBack.setAlphaF(0.14);
    styleMenuImportPill(m_missingChip, missingBack, m_look.error);
    chipFlow->addWidget(m_validChip);
    chipFlow->addWidget(m_missingChip);
    counts->addWidget(chips);
    header->addLayout(counts, 1);
    m_addRow = new QPushButton(menuImportText(import_texts::addRow), content);
    m_addRow->setObjectName(QStringLiteral("menuImportAddRow"));
    m_addRow->setProperty("variant", QStringLiteral("outline"));
    m_addRow->setIcon(catalogueGlyphIcon(CatalogueGlyph::add, m_look.accent, 18));
    m_addRow->setCursor(Qt::PointingHandCursor);
    m_addRow->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(m_addRow, &QPushButton::clicked, m_controller, &MenuImageImportController::addRow);
    header->addWidget(m_addRow, 0, Qt::AlignTop);
    column->addLayout(header);

    auto* hint = new QFrame(content);
    hint->setObjectName(QStringLiteral("menuImportSizeHint"));
    QColor hintBack = colours.info;
    hintBack.setAlphaF(0.10);
    hint->setStyleSheet(QStringLiteral("QFrame#menuImportSizeHint { background: %1; border-radius: 8px; }")
                            .arg(QtThemeStyle::css(hintBack)));
    auto* hintRow = new QHBoxLayout(hint);
    hintRow->setContentsMargins(12, 10, 12, 10);
    auto* bulb = new QLabel(hint);
    bulb->setPixmap(GlyphIcon::pixmap(Glyph::lightbulb, menuImportLegible(colours.warning, m_look), 18));
    auto* hintText = new QLabel(menuImportText(import_texts::sizeHint), hint);
    hintText->setWordWrap(true);
    hintText->setStyleSheet(menuImportLabelCss(m_look.ink));
    hintRow->addWidget(bulb, 0, Qt::AlignTop);
    hintRow->addWidget(hintText, 1);
    column->addWidget(hint);

    m_progress = new QProgressBar(content);
    m_progress->setObjectName(QStringLiteral("menuImportProgress"));
    m_progress->setRange(0, 100);
    m_progress->setTextVisible(false);
    m_progress->setFixedHeight(6);
    m_progress->setStyleSheet(QStringLiteral("QProgressBar { background: %1; border: none; border-radius: 3px; }"
                                             "QProgressBar::chunk { background: %2; border-radius: 3px; }")
                                  .arg(QtThemeStyle::css(m_look.border), QtThemeStyle::css(colours.primary)));
    m_progressLabel = new QLabel(content);
    m_progressLabel->setObjectName(QStringLiteral("menuImportProgressLabel"));
    m_progressLabel->setStyleSheet(menuImportLabelCss(m_look.muted));
    column->addWidget(m_progress);
    column->addWidget(m_progressLabel);

    m_empty = new QFrame(content);
    m_empty->setObjectName(QStringLiteral("menuImportEmpty"));
    m_empty->setStyleSheet(QStringLiteral("QFrame#menuImportEmpty { border: 1px dashed %1; border-radius: 12px; }")
                               .arg(QtThemeStyle::css(m_look.border)));
    auto* emptyColumn = new QVBoxLayout(m_empty);
    emptyColumn->setContentsMargins(24, 28, 24, 28);
    auto* emptyIcon = new QLabel(m_empty);
    emptyIcon->setAlignment(Qt::AlignCenter);
    emptyIcon->setPixmap(catalogueGlyphPixmap(CatalogueGlyph::product, m_look.muted, 40));
    auto* emptyText = new QLabel(menuImportText(import_texts::emptyRows), m_empty);
    emptyText->setObjectName(QStringLiteral("menuImportEmptyText"));
    emptyText->setAlignment(Qt::AlignCenter);
    emptyText->setWordWrap(true);
    emptyText->setStyleSheet(menuImportLabelCss(m_look.muted));
    emptyColumn->addWidget(emptyIcon);
    emptyColumn->addWidget(emptyText);
    column->addWidget(m_empty);

    m_cardBox = new QWidget(content);
    m_cardLayout = new QVBoxLayout(m_cardBox);
    m_cardLayout->setContentsMargins(0, 0, 0, 0);
    m_cardLayout->setSpacing(10);
    column->addWidget(m_cardBox);
    column->addStretch(1);
    scroll->setWidget(content);
    m_body->addWidget(scroll);
}

void ProductMenuImageImportScreen::buildResultPage()
{
    const AppThemeData theme = AppThemeData::current();
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("menuImportResultScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("menuImportResultContent"));
    content->setStyleSheet(QStringLiteral("QWidget#menuImportResultContent { background: %1; }").arg(QtThemeStyle::css(m_look.page)));
    scroll->viewport()->setStyleSheet(QStringLiteral("background: %1;").arg(QtThemeStyle::css(m_look.page)));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(24, 32, 24, 24);
    column->setSpacing(12);
    m_resultIcon = new QLabel(content);
    m_resultIcon->setObjectName(QStringLiteral("menuImportResultIcon"));
    m_resultIcon->setAlignment(Qt::AlignCenter);
    m_resultTitle = new QLabel(content);
    m_resultTitle->setObjectName(QStringLiteral("menuImportResultTitle"));
    m_resultTitle->setAlignment(Qt::AlignCenter);
    m_resultTitle->setWordWrap(true);
    m_resultTitle->setFont(menuImportFont(theme.typo().titleLarge, true));
    m_resultTitle->setStyleSheet(menuImportLabelCss(m_look.ink));
    m_resultSummary = new QLabel(content);
    m_resultSummary->setObjectName(QStringLiteral("menuImportResultSummary"));
    m_resultSummary->setAlignment(Qt::AlignCenter);
    m_resultSummary->setWordWrap(true);
    m_resultSummary->setStyleSheet(menuImportLabelCss(m_look.ink));
    m_errorHeading = new QLabel(menuImportText(import_texts::errorDetails), content);
    m_errorHeading->setObjectName(QStringLiteral("menuImportErrorHeading"));
    m_errorHeading->setFont(menuImportFont(theme.typo().titleSmall, true));
    m_errorHeading->setStyleSheet(menuImportLabelCss(m_look.ink));
    m_errorDetails = new QLabel(content);
    m_errorDetails->setObjectName(QStringLiteral("menuImportErrorDetails"));
    m_errorDetails->setWordWrap(true);
    m_errorDetails->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_errorDetails->setFont(menuImportFont(theme.typo().bodySmall));
    m_errorDetails->setStyleSheet(menuImportLabelCss(m_look.ink));
    column->addWidget(m_resultIcon);
    column->addWidget(m_resultTitle);
    column->addWidget(m_resultSummary);
    column->addSpacing(8);
    column->addWidget(m_errorHeading);
    column->addWidget(m_errorDetails);
    column->addStretch(1);
    scroll->setWidget(content);
    m_body->addWidget(scroll);
}

void ProductMenuImageImportScreen::showEvent(QShowEvent* event)
{
    ProductFormOverlay::showEvent(event);
    arrangeCards();
    if (m_started)
        return;
    m_started = true;
    // After the first frame.
    QPointer<MenuImageImportController> controller(m_controller);
    QTimer::singleShot(0, this, [controller] {
        if (controller)
            async::detach(controller->loadUnits(), QStringLiteral("menu import: units"));
    });
}

void ProductMenuImageImportScreen::resizeEvent(QResizeEvent* event)
{
    ProductFormOverlay::resizeEvent(event);
    arrangeCards();
    if (m_analyzeRing)
        m_analyzeRing->move((m_analyze->width() - 20) / 2, (m_analyze->height() - 20) / 2);
}

void ProductMenuImageImportScreen::showMessage(const QString& text)
{
    showFormMessage(text);
}

void ProductMenuImageImportScreen::answer(std::optional<bool> value)
{
    if (m_controller->importing())
        return;
    if (onAnswer)
        onAnswer(value);
    finish(value.value_or(false));
}

void ProductMenuImageImportScreen::render()
{
    const MenuImageImportController& c = *m_controller;
    const AppColors colours = AppThemeData::current().colors();
    const int current = int(c.step());
    for (int i = 0; i < m_steps.size(); ++i) {
        if (i == current)
            styleMenuImportPill(m_steps[i], colours.primary, colours.onPrimary);
        else {
            QColor muted = m_look.border;
            muted.setAlphaF(0.25);
            styleMenuImportPill(m_steps[i], muted, m_look.muted);
        }
    }
    m_close->setEnabled(!c.importing());

    const bool upload = c.step() == MenuImageImportStep::upload;
    const bool review = c.step() == MenuImageImportStep::review;
    const bool result = c.step() == MenuImageImportStep::result;
    if (upload)
        m_body->setCurrentIndex(0);
    else if (review)
        m_body->setCurrentIndex(c.loadingUnits() ? 1 : 2);
    else
        m_body->setCurrentIndex(3);

    m_cancel->setVisible(upload);
    m_analyze->setVisible(upload);
    m_back->setVisible(review);
    m_confirm->setVisible(review);
    m_done->setVisible(result);
    m_cancel->setEnabled(!c.analyzing());
    m_analyze->setEnabled(c.canAnalyze());
    m_analyze->setText(c.analyzing() ? QString() : menuImportText(import_texts::analyze));
    m_analyzeRing->setVisible(c.analyzing());
    m_analyzeRing->move((m_analyze->width() - 20) / 2, (m_analyze->height() - 20) / 2);
    m_back->setEnabled(!c.importing());
    m_confirm->setEnabled(c.canImport());
    m_confirm->setText(c.importing() ? menuImportText(import_texts::importing).arg(c.importProgress())
                                     : menuImportText(import_texts::confirmImport).arg(c.validRowCount()));

    if (upload)
        renderUpload();
    if (review || m_shownRevision != c.rowsRevision())
        renderReview();
    if (result)
        renderResult();
}

void ProductMenuImageImportScreen::renderUpload()
{
    const MenuImageImportController& c = *m_controller;
    const auto& choices = MenuImageImportController::providerChoices();
    for (int i = 0; i < int(choices.size()); ++i) {
        auto* radio = static_cast<QRadioButton*>(m_providerButtons[i]);
        const bool chosen = c.provider() == QString::fromLatin1(choices[i].value);
        if (radio->isChecked() != chosen)
            radio->setChecked(chosen);
        radio->setEnabled(!c.analyzing());
        radio->setIcon(GlyphIcon::icon(chosen ? Glyph::radioChecked : Glyph::radioUnchecked,
                                       chosen ? m_look.accent : m_look.muted, 20));
        radio->setIconSize(QSize(20, 20));
    }
    m_choosePhotos->setEnabled(!c.analyzing());
    if (!m_thumbsShown || m_shownImages.size() != c.images().size()
        || !std::equal(m_shownImages.begin(), m_shownImages.end(), c.images().begin(),
                       [](const PickedMenuImage& a, const PickedMenuImage& b) {
                           return a.path == b.path && a.name == b.name && a.bytes.constData() == b.bytes.constData();
                       })
        || m_thumbsBusy != c.analyzing())
        rebuildThumbs();
    m_uploadError->setVisible(c.error().has_value());
    m_uploadError->setText(c.error().value_or(QString()));
}

void ProductMenuImageImportScreen::rebuildThumbs()
{
    const MenuImageImportController& c = *m_controller;
    const QString focused = focusWidget() ? focusWidget()->objectName() : QString();
    m_thumbsShown = true;
    m_thumbsBusy = c.analyzing();
    m_shownImages = c.images();
    while (QLayoutItem* item = m_thumbFlow->takeAt(0)) {
        if (QWidget* widget = item->widget())
            widget->deleteLater();
        delete item;
    }
    for (int i = 0; i < c.images().size(); ++i) {
        auto* holder = new QWidget(m_thumbBox);
        holder->setFixedSize(MenuImageThumb::kSize + 8, MenuImageThumb::kSize + 8);
        auto* thumb = new MenuImageThumb(c.images().at(i), QStringLiteral("menuImportThumb_%1").arg(i), holder);
        thumb->move(0, 8);
        thumb->onOpen = [this, i] { openPreview(i); };
        auto* remove = new QToolButton(holder);
        remove->setObjectName(QStringLiteral("menuImportRemoveImage_%1").arg(i));
        remove->setText(QStringLiteral("✕"));
        remove->setToolTip(menuImportText(import_texts::removePhoto));
        remove->setAccessibleName(menuImportText(import_texts::removePhoto));
        remove->setCursor(Qt::PointingHandCursor);
        remove->setFixedSize(22, 22);
        const AppColors colours = AppThemeData::current().colors();
        remove->setStyleSheet(QStringLiteral("QToolButton { background: %1; color: %2; border: none; border-radius: 11px; font-size: 11px; }")
                                  .arg(QtThemeStyle::css(colours.error), QtThemeStyle::css(colours.onError)));
        remove->move(MenuImageThumb::kSize - 14, 0);
        connect(remove, &QToolButton::clicked, m_controller, [this, i] { m_controller->removeImage(i); });
        m_thumbFlow->addWidget(holder);
    }
    if (c.images().size() < MenuImageImportController::kMaxImages && !c.images().isEmpty()) {
        auto* holder = new QWidget(m_thumbBox);
        holder->setFixedSize(MenuImageThumb::kSize + 8, MenuImageThumb::kSize + 8);
        auto* add = new QToolButton(holder);
        add->setObjectName(QStringLiteral("menuImportAddTile"));
        add->setIcon(catalogueGlyphIcon(CatalogueGlyph::add, m_look.accent, 28));
        add->setIconSize(QSize(28, 28));
        add->setToolTip(menuImportText(import_texts::addPhoto));
        add->setAccessibleName(menuImportText(import_texts::addPhoto));
        add->setCursor(Qt::PointingHandCursor);
        add->setFixedSize(MenuImageThumb::kSize, MenuImageThumb::kSize);
        add->move(0, 8);
        add->setStyleSheet(QStringLiteral("QToolButton { background: transparent; border: 1.5px solid %1; border-radius: 10px; }"
                                          "QToolButton:focus { border: 2px solid %2; }")
                               .arg(QtThemeStyle::css(m_look.border), QtThemeStyle::css(m_look.accent)));
        add->setEnabled(!c.analyzing());
        connect(add, &QToolButton::clicked, this,
                [this] { async::detach(m_controller->addMoreImages(), QStringLiteral("menu import: photos")); });
        m_thumbFlow->addWidget(holder);
    }
    m_thumbBox->setVisible(!c.images().isEmpty());
    if (!focused.isEmpty()) {
        if (auto* again = m_thumbBox->findChild<QWidget*>(focused))
            again->setFocus();
    }
}

void ProductMenuImageImportScreen::renderReview()
{
    const MenuImageImportController& c = *m_controller;
    const int rows = int(c.rows().size());
    const int valid = c.validRowCount();
    m_rowCount->setText(menuImportText(import_texts::productCount).arg(rows));
    m_validChip->setText(QStringLiteral("✓ ") + menuImportText(import_texts::validCount).arg(valid));
    m_missingChip->setText(QStringLiteral("! ") + menuImportText(import_texts::missingNameCount).arg(rows - valid));
    m_missingChip->setVisible(rows > valid);
    m_addRow->setEnabled(!c.importing());
    m_progress->setVisible(c.importing());
    m_progress->setValue(c.importProgress());
    m_progressLabel->setVisible(c.importing());
    m_progressLabel->setText(menuImportText(import_texts::importing).arg(c.importProgress()));
    m_empty->setVisible(rows == 0);
    if (m_shownRevision != c.rowsRevision())
        rebuildCards();
    for (MenuImageReviewCard* card : std::as_const(m_cards))
        card->refresh();
}

void ProductMenuImageImportScreen::rebuildCards()
{
    const MenuImageImportController& c = *m_controller;
    // Focus goes back to the control of the same name (the same row's button, say).
    QWidget* had = focusWidget();
    const QString focused = had && m_cardBox->isAncestorOf(had) ? had->objectName() : QString();
    m_shownRevision = c.rowsRevision();
    for (MenuImageReviewCard* card : std::as_const(m_cards)) {
        m_cardLayout->removeWidget(card);
        card->hide();
        card->deleteLater();
    }
    m_cards.clear();
    QWidget* previous = m_addRow;
    for (int i = 0; i < c.rows().size(); ++i) {
        const QString id = c.rows().at(i).id;
        auto* card = new MenuImageReviewCard(*m_controller, i, !m_collapsed.value(id, false), m_cardBox);
        card->onToggled = [this, id](bool expanded) { m_collapsed[id] = !expanded; };
        m_cardLayout->addWidget(card);
        m_cards.append(card);
        for (QWidget* child : card->findChildren<QWidget*>()) {
            if (child->focusPolicy() & Qt::TabFocus) {
                setTabOrder(previous, child);
                previous = child;
            }
        }
    }
    arrangeCards();
    if (!focused.isEmpty()) {
        if (auto* again = m_cardBox->findChild<QWidget*>(focused); again && again->isVisibleTo(m_cardBox))
            again->setFocus();
        else
            m_addRow->setFocus();
    }
}

void ProductMenuImageImportScreen::arrangeCards()
{
    const int windowWidth = parentWidget() ? parentWidget()->width() : width();
    for (MenuImageReviewCard* card : std::as_const(m_cards))
        card->arrange(windowWidth);
}

void ProductMenuImageImportScreen::renderResult()
{
    const std::optional<MenuImageImportResult>& result = m_controller->result();
    if (!result)
        return;
    const AppColors colours = AppThemeData::current().colors();
    const AppLocalizations& l10n = AppLocalizations::of();
    const TextPair* title = &import_texts::importPartial;
    QPixmap icon;
    if (result->importedCount == 0) {
        title = &import_texts::importFailed;
        icon = GlyphIcon::pixmap(Glyph::close, m_look.error, 56);
    } else if (result->importedCount == result->totalCount) {
        title = &import_texts::importCompleted;
        icon = GlyphIcon::pixmap(Glyph::check, menuImportLegible(colours.success, m_look), 56);
    } else {
        icon = catalogueGlyphPixmap(CatalogueGlyph::error, menuImportLegible(colours.warning, m_look), 56);
    }
    m_resultIcon->setPixmap(icon);
    m_resultTitle->setText(l10n.text(*title));
    QString summary = l10n.text(import_texts::importedSummary).arg(result->importedCount).arg(result->totalCount);
    if (!result->errors.isEmpty())
        summary += QStringLiteral("\n\n") + l10n.text(import_texts::errorCount).arg(result->errors.size());
    m_resultSummary->setText(summary);
    QStringList lines;
    for (const QString& line : result->errors)
        lines.append(QStringLiteral("• ") + MenuImageImportErrorMessages::displayStoredLine(l10n, line));
    m_errorHeading->setVisible(!result->errors.isEmpty());
    m_errorDetails->setVisible(!result->errors.isEmpty());
    m_errorDetails->setText(lines.join(QLatin1Char('\n')));
}

void ProductMenuImageImportScreen::openPreview(int index)
{
    if (index < 0 || index >= m_controller->images().size())
        return;
    QWidget* window = parentWidget();
    auto* page = new MenuImagePreviewPage(window, m_controller->images().at(index));
    QPointer<QWidget> back(focusWidget());
    page->onClosed = [back] {
        if (back)
            back->setFocus();
    };
}

// --- Preview -----------------------------------------------------------------------------

MenuImagePreviewPage::MenuImagePreviewPage(QWidget* window, PickedMenuImage image)
    : QWidget(window),
      m_picked(std::move(image)),
      m_loading(new ProgressRing(36, 3, this)),
      m_back(new QToolButton(this)),
      m_zoomColumn(new QWidget(this))
{
    setObjectName(QStringLiteral("menuImagePreview"));
    setAttribute(Qt::WA_StyledBackground, false);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::OpenHandCursor);
    m_loading->setColor(Qt::white);
    m_back->setObjectName(QStringLiteral("menuImagePreviewBack"));
    m_back->setIcon(GlyphIcon::icon(Glyph::arrowBack, Qt::white, 24));
    m_back->setIconSize(QSize(24, 24));
    m_back->setFixedSize(44, 44);
    m_back->setToolTip(menuImportText(import_texts::back));
    m_back->setAccessibleName(menuImportText(import_texts::back));
    m_back->setCursor(Qt::PointingHandCursor);
    m_back->setStyleSheet(QStringLiteral("QToolButton { background: transparent; border: none; }"
                                         "QToolButton:focus { border: 2px solid white; border-radius: 22px; }"));
    connect(m_back, &QToolButton::clicked, this, [this] { close(); });
    auto* zoom = new QVBoxLayout(m_zoomColumn);
    zoom->setContentsMargins(0, 0, 0, 0);
    zoom->setSpacing(10);
    auto makeZoom = [this, zoom](const QString& name, const QString& glyph, const TextPair& tip) {
        auto* button = new QToolButton(m_zoomColumn);
        button->setObjectName(name);
        button->setText(glyph);
        button->setToolTip(menuImportText(tip));
        button->setAccessibleName(menuImportText(tip));
        button->setFixedSize(40, 40);
        button->setCursor(Qt::PointingHandCursor);
        // On the black page whatever the theme: a light disc with dark ink.
        button->setStyleSheet(QStringLiteral("QToolButton { background: rgba(255,255,255,0.85); color: black; border: none;"
                                             " border-radius: 20px; font-size: 18px; font-weight: bold; }"
                                             "QToolButton:focus { border: 2px solid white; }"));
        zoom->addWidget(button);
        return button;
    };
    connect(makeZoom(QStringLiteral("menuImagePreviewZoomIn"), QStringLiteral("+"), import_texts::zoomIn), &QToolButton::clicked,
            this, &MenuImagePreviewPage::zoomIn);
    connect(makeZoom(QStringLiteral("menuImagePreviewZoomOut"), QStringLiteral("−"), import_texts::zoomOut),
            &QToolButton::clicked, this, &MenuImagePreviewPage::zoomOut);
    connect(makeZoom(QStringLiteral("menuImagePreviewReset"), QStringLiteral("⟲"), import_texts::resetZoom),
            &QToolButton::clicked, this, &MenuImagePreviewPage::resetZoom);
    window->installEventFilter(this);
    place();
    show();
    raise();
    setFocus();
    QPointer<MenuImagePreviewPage> self(this);
    QTimer::singleShot(0, this, [self] {
        if (!self)
            return;
        QByteArray bytes = self->m_picked.bytes;
        if (bytes.isEmpty() && !self->m_picked.path.isEmpty()) {
            QFile file(self->m_picked.path);
            if (file.open(QIODevice::ReadOnly))
                bytes = file.readAll();
        }
        self->m_image = QImage::fromData(bytes);
        self->m_loading->hide();
        self->update();
    });
}

void MenuImagePreviewPage::place()
{
    if (QWidget* window = parentWidget())
        setGeometry(window->rect());
    m_loading->move((width() - 36) / 2, (height() - 36) / 2);
    m_back->move(8, 8);
    m_zoomColumn->adjustSize();
    m_zoomColumn->move(width() - m_zoomColumn->width() - 16, height() - m_zoomColumn->height() - 16);
    clampOffset();
}

bool MenuImagePreviewPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    return QWidget::eventFilter(watched, event);
}

void MenuImagePreviewPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}

void MenuImagePreviewPage::close()
{
    if (m_closed)
        return;
    m_closed = true;
    hide();
    deleteLater();
    if (onClosed)
        onClosed();
}

QRectF MenuImagePreviewPage::fittedRect() const
{
    if (m_image.isNull())
        return {};
    const QSizeF shown = QSizeF(m_image.size()).scaled(QSizeF(size()), Qt::KeepAspectRatio);
    return QRectF((width() - shown.width()) / 2, (height() - shown.height()) / 2, shown.width(), shown.height());
}

void MenuImagePreviewPage::clampOffset()
{
    // The page's content is the whole page: it may not be dragged past its own edges.
    const double minX = width() - m_scale * width();
    const double minY = height() - m_scale * height();
    m_offset.setX(std::clamp(m_offset.x(), std::min(0.0, minX), 0.0));
    m_offset.setY(std::clamp(m_offset.y(), std::min(0.0, minY), 0.0));
}

void MenuImagePreviewPage::zoomIn()
{
    // The offset stays: the photo grows from its current top-left corner.
    m_scale = std::clamp(m_scale * kStep, kMinScale, kMaxScale);
    clampOffset();
    update();
}

void MenuImagePreviewPage::zoomOut()
{
    const double next = std::clamp(m_scale / kStep, kMinScale, kMaxScale);
    if (next > 1.0 + 1e-9) {
        m_scale = next;
        clampOffset();
        update();
        return;
    }
    resetZoom();
}

void MenuImagePreviewPage::resetZoom()
{
    m_scale = 1.0;
    m_offset = QPointF();
    update();
}

void MenuImagePreviewPage::setScaleAround(double scale, QPointF anchor)
{
    const double next = std::clamp(scale, kMinScale, kMaxScale);
    // The point under the anchor stays under it.
    const QPointF content = (anchor - m_offset) / m_scale;
    m_scale = next;
    m_offset = anchor - content * m_scale;
    clampOffset();
    update();
}

void MenuImagePreviewPage::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Back:
        close();
        return;
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        zoomIn();
        return;
    case Qt::Key_Minus:
        zoomOut();
        return;
    case Qt::Key_0:
        resetZoom();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void MenuImagePreviewPage::mousePressEvent(QMouseEvent* event)
{
    m_dragFrom = event->position();
    setCursor(Qt::ClosedHandCursor);
}

void MenuImagePreviewPage::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    m_offset += event->position() - m_dragFrom;
    m_dragFrom = event->position();
    clampOffset();
    update();
}

void MenuImagePreviewPage::wheelEvent(QWheelEvent* event)
{
    const double notches = event->angleDelta().y() / 120.0;
    if (notches == 0)
        return;
    setScaleAround(m_scale * std::pow(1.1, notches), event->position());
}

void MenuImagePreviewPage::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The preview is a photo viewer: black whatever the theme.
    p.fillRect(rect(), Qt::black);
    if (m_image.isNull())
        return;
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.translate(m_offset);
    p.scale(m_scale, m_scale);
    p.drawImage(fittedRect(), m_image);
}

// --- Opening -----------------------------------------------------------------------------

QCoro::Task<std::optional<bool>> showProductMenuImageImportScreen(QWidget* host, ProviderContainer& container,
                                                                  QList<PickedMenuImage> images,
                                                                  std::shared_ptr<ImagePicker> picker)
{
    if (!host)
        co_return std::nullopt;
    auto* screen = new ProductMenuImageImportScreen(host->window(), container, std::move(images), std::move(picker));
    auto answered = std::make_shared<std::optional<bool>>();
    screen->onAnswer = [answered](std::optional<bool> value) { *answered = value; };
    auto closing = productFormAnswer(screen);
    co_await closing;
    co_return *answered;
}

}  // namespace brix
