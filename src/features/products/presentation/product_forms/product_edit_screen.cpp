#include "features/products/presentation/product_forms/product_edit_screen.h"

#include "core/theme/app_theme_data.h"
#include "core/theme/qt_theme_style.h"
#include "core/utils/number_formatter.h"
#include "features/products/presentation/product_forms/product_form_texts.h"
#include "platform/async/completion.h"
#include "platform/async/detach.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

namespace brix {

namespace form_texts = product_form_texts;

namespace {

constexpr qsizetype kMaxShownPriceRows = 20;
constexpr TextPair kPriceRowsCut{"Chỉ hiện %1 trên %2 size.", "Only %1 of %2 sizes are shown."};

QString editText(const TextPair& pair)
{
    return QString::fromUtf8(pair.vi);
}

// "Xoá sản phẩm": Huỷ answers false, Xoá true; Esc or a click outside false.
class ProductDeleteConfirm final : public QWidget {
public:
    ProductDeleteConfirm(QWidget* window, const QString& productName) : QWidget(window)
    {
        setObjectName(QStringLiteral("productDeleteConfirm"));
        setFocusPolicy(Qt::StrongFocus);
        const ProductFormLook look = ProductFormLook::current();
        const AppThemeData theme = AppThemeData::current();
        m_panel = new QFrame(this);
        m_panel->setObjectName(QStringLiteral("productDeleteConfirmPanel"));
        m_panel->setStyleSheet(QStringLiteral("QFrame#productDeleteConfirmPanel { background: %1; border-radius: %2px; }")
                                   .arg(QtThemeStyle::css(look.card))
                                   .arg(int(theme.radius().xl)));
        auto* column = new QVBoxLayout(m_panel);
        column->setContentsMargins(24, 20, 24, 16);
        column->setSpacing(12);
        auto* title = new QLabel(editText(form_texts::deleteTitle), m_panel);
        title->setObjectName(QStringLiteral("productDeleteConfirmTitle"));
        QFont titleFont = QtThemeStyle::font(theme.typo().titleLarge);
        titleFont.setWeight(QFont::Bold);
        title->setFont(titleFont);
        title->setStyleSheet(QStringLiteral("color: %1;").arg(QtThemeStyle::css(look.cardInk)));
        auto* message = new QLabel(editText(form_texts::deleteQuestion) + QLatin1Char('"') + productName
                                       + QStringLiteral("\"?"),
                                   m_panel);
        message->setObjectName(QStringLiteral("productDeleteConfirmMessage"));
        message->setWordWrap(true);
        message->setStyleSheet(QStringLiteral("color: %1;").arg(QtThemeStyle::css(look.cardInk)));
        auto* buttons = new QHBoxLayout;
        buttons->addStretch(1);
        auto* cancel = new QPushButton(editText(form_texts::cancel), m_panel);
        cancel->setObjectName(QStringLiteral("productDeleteCancel"));
        cancel->setProperty("variant", QStringLiteral("text"));
        auto* confirm = new QPushButton(editText(form_texts::remove), m_panel);
        confirm->setObjectName(QStringLiteral("productDeleteConfirmButton"));
        confirm->setProperty("variant", QStringLiteral("danger"));
        connect(cancel, &QPushButton::clicked, this, [this] { finish(false); });
        connect(confirm, &QPushButton::clicked, this, [this] { finish(true); });
        buttons->addWidget(cancel);
        buttons->addWidget(confirm);
        column->addWidget(title);
        column->addWidget(message);
        column->addLayout(buttons);
        setGeometry(window->rect());
        const int w = std::min(420, window->width() - 32);
        m_panel->setFixedWidth(w);
        m_panel->adjustSize();
        m_panel->move((window->width() - w) / 2, (window->height() - m_panel->height()) / 2);
        show();
        raise();
        cancel->setFocus();
    }

    async::Completion<bool> answer;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Escape) {
            finish(false);
            return;
        }
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            if (auto* button = qobject_cast<QAbstractButton*>(focusWidget())) {
                button->click();
                return;
            }
        }
        QWidget::keyPressEvent(event);
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        if (!m_panel->geometry().contains(event->position().toPoint()))
            finish(false);
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(0, 0, 0, 82));  // the scrim dims whatever lies below
    }

private:
    void finish(bool confirmed)
    {
        answer.complete(confirmed);
        hide();
        deleteLater();
    }

    QFrame* m_panel;
};

}  // namespace

ProductEditScreen::ProductEditScreen(QWidget* window, ProviderContainer& container, ProductDto product,
                                     std::shared_ptr<FileOpenDialog> files)
    : ProductFormOverlay(window, Fit::fullWindow),
      m_controller(new ProductEditController(container, *this, std::move(product), std::move(files), this)),
      m_form(ProductFormSkeleton::build(panel(), QStringLiteral("productEdit"), editText(form_texts::editTitle), true))
{
    setObjectName(QStringLiteral("productEditScreen"));
    connect(m_form.close, &QToolButton::clicked, this, [this] { close(false); });
    connect(this, &ProductFormOverlay::escapePressed, this, [this] { close(false); });
    connect(m_form.picture, &ProductPictureBlock::pickRequested, this, [this] {
        async::detach(m_controller->pickAvatar(this), QStringLiteral("product editor: picture"));
    });
    connect(m_form.picture, &ProductPictureBlock::removeRequested, m_controller, &ProductEditController::removeAvatar);
    connect(m_form.name, &QLineEdit::textEdited, m_controller, &ProductEditController::setName);
    connect(m_form.description, &QPlainTextEdit::textChanged, this,
            [this] { m_controller->setDescription(m_form.description->toPlainText()); });
    connect(m_form.addPrice, &QPushButton::clicked, m_controller, &ProductEditController::addPriceRow);
    connect(m_form.toppings, &ProductSwitchSection::toggled, m_controller, &ProductEditController::setToppingEnabled);
    connect(m_form.menus, &ProductSwitchSection::toggled, m_controller, &ProductEditController::setMenuEnabled);
    for (ProductSwitchSection* section : {m_form.toppings, m_form.menus}) {
        connect(section, &ProductSwitchSection::retryRequested, m_controller, [this] {
            async::detach(m_controller->loadExtraData(), QStringLiteral("product editor: load again"));
        });
    }

    QWidget* bar = m_form.buttons->parentWidget();
    m_delete = new QPushButton(editText(form_texts::remove), bar);
    m_delete->setObjectName(QStringLiteral("productEditDelete"));
    m_delete->setProperty("variant", QStringLiteral("outline"));
    // Red and outlined, legible on the page colour.
    m_delete->setStyleSheet(QStringLiteral("QPushButton#productEditDelete { color: %1; border: 1px solid %1; }"
                                           "QPushButton#productEditDelete:disabled { color: %2; border-color: %2; }")
                                .arg(QtThemeStyle::css(ProductFormLook::current().error),
                                     QtThemeStyle::css(ProductFormLook::current().border)));
    connect(m_delete, &QPushButton::clicked, this,
            [this] { async::detach(m_controller->deleteProduct(), QStringLiteral("product editor: delete")); });
    m_save = new QPushButton(editText(form_texts::save), bar);
    m_save->setObjectName(QStringLiteral("productEditSave"));
    m_save->setProperty("variant", QStringLiteral("primary"));
    m_saveMore = new QPushButton(QStringLiteral("▾"), bar);
    m_saveMore->setObjectName(QStringLiteral("productEditSaveMore"));
    m_saveMore->setProperty("variant", QStringLiteral("secondary"));
    m_saveMore->setToolTip(editText(form_texts::save));
    m_saveMore->setAccessibleName(editText(form_texts::save));
    m_saveMore->setStyleSheet(QStringLiteral("min-width: 40px; padding-left: 8px; padding-right: 8px;"));
    for (QPushButton* button : {m_save, m_saveMore})
        connect(button, &QPushButton::clicked, this,
                [this] { async::detach(m_controller->save(), QStringLiteral("product editor: save")); });
    m_form.buttons->addWidget(m_delete);
    m_form.buttons->addSpacing(12);
    m_form.buttons->addWidget(m_save);
    m_form.buttons->addSpacing(2);
    m_form.buttons->addWidget(m_saveMore);

    connect(m_controller, &ProductEditController::changed, this, &ProductEditScreen::render);
    render();
    show();
    raise();
    m_form.name->setFocus();
}

ProductEditScreen::~ProductEditScreen() = default;

void ProductEditScreen::showEvent(QShowEvent* event)
{
    ProductFormOverlay::showEvent(event);
    m_form.arrange(panel()->width(), width());
    if (m_started)
        return;
    m_started = true;
    QPointer<ProductEditController> controller(m_controller);
    QTimer::singleShot(0, this, [controller] {
        if (controller)
            async::detach(controller->loadExtraData(), QStringLiteral("product editor: load"));
    });
}

void ProductEditScreen::resizeEvent(QResizeEvent* event)
{
    ProductFormOverlay::resizeEvent(event);
    m_form.arrange(panel()->width(), width());
}

void ProductEditScreen::render()
{
    const ProductEditController& c = *m_controller;
    if (m_shownTexts != c.textsRevision()) {
        m_shownTexts = c.textsRevision();
        m_form.name->setText(c.name());
        m_form.description->setPlainText(c.description());
    }
    m_form.picture->setPicture(c.avatarBytes(), c.logoUrl().value_or(QString()));
    m_form.picture->setFileName(c.avatarFileName());
    if (m_shownRows != c.rowsRevision())
        rebuildRows();
    // Before the load: the progress indicator, or the session text.
    const bool waiting = c.loadingExtra() || (!c.loadError() && !c.loaded());
    m_form.toppings->setState(waiting, c.loadError(), c.toppings());
    m_form.menus->setState(waiting, c.loadError(), c.menus());
    const bool enabled = !c.busy();
    m_delete->setEnabled(enabled);
    m_save->setEnabled(enabled);
    m_saveMore->setEnabled(enabled);
    for (QWidget* button : m_rowButtons)
        button->setEnabled(enabled);
}

void ProductEditScreen::rebuildRows()
{
    m_shownRows = m_controller->rowsRevision();
    m_form.clearRows();
    m_rowButtons.clear();
    QList<const ProductEditController::EditRow*> rows;
    if (m_controller->primaryRow())
        rows << &*m_controller->primaryRow();
    // A product has a few sizes, each a row of fields: a back office sending thousands gets
    // the first ones and a line saying so; the sizes not shown are kept as they are.
    const qsizetype allRows = rows.size() + m_controller->extraRows().size();
    for (const auto& extra : m_controller->extraRows()) {
        if (rows.size() == kMaxShownPriceRows)
            break;
        rows << &extra;
    }
    const bool hasPrimary = m_controller->primaryRow().has_value();
    const ProductFormLook look = ProductFormLook::current();
    QWidget* previous = m_form.addPrice;
    for (int i = 0; i < rows.size(); ++i) {
        // Controller index: -1 for the primary row, else the extra row's.
        const int index = hasPrimary ? i - 1 : i;
        PriceRowFields fields = makePriceRowFields(i, rows.at(i)->text, m_form.rowsBox);
        connect(fields.sizeName, &QLineEdit::textEdited, m_controller,
                [this, index](const QString& text) { m_controller->setRowSizeName(index, text); });
        connect(fields.code, &QLineEdit::textEdited, m_controller,
                [this, index](const QString& text) { m_controller->setRowCode(index, text); });
        connect(fields.price, &QLineEdit::textEdited, m_controller,
                [this, index](const QString& text) { m_controller->setRowPrice(index, text); });
        auto* save = priceRowButton(QStringLiteral("priceRowSave_%1").arg(i), QStringLiteral("✓"),
                                    editText(form_texts::save), look.accent, fields.row);
        connect(save, &QToolButton::clicked, this,
                [this] { async::detach(m_controller->save(), QStringLiteral("product editor: save")); });
        auto* reset = priceRowButton(QStringLiteral("priceRowReset_%1").arg(i), QStringLiteral("↺"),
                                     editText(form_texts::resetForm), look.muted, fields.row);
        connect(reset, &QToolButton::clicked, m_controller, [this, index] {
            if (index < 0)
                m_controller->resetPrimaryPriceRow();
            else
                m_controller->resetExtraPriceRow(index);
        });
        fields.layout->addWidget(save);
        fields.layout->addWidget(reset);
        m_rowButtons << save << reset;
        setTabOrder(previous, fields.sizeName);
        setTabOrder(fields.sizeName, fields.code);
        setTabOrder(fields.code, fields.price);
        setTabOrder(fields.price, save);
        setTabOrder(save, reset);
        previous = reset;
        auto* remove = priceRowButton(QStringLiteral("priceRowRemove_%1").arg(i), QStringLiteral("✕"),
                                      editText(form_texts::remove), look.error, fields.row);
        fields.layout->addWidget(remove);
        if (index >= 0) {
            connect(remove, &QToolButton::clicked, m_controller, [this, index] { m_controller->removePriceRow(index); });
            m_rowButtons << remove;
            setTabOrder(reset, remove);
            previous = remove;
        } else {
            // The primary row cannot be removed; its place keeps the columns aligned.
            QSizePolicy keep = remove->sizePolicy();
            keep.setRetainSizeWhenHidden(true);
            remove->setSizePolicy(keep);
            remove->hide();
        }
        m_form.rowsLayout->addWidget(fields.row);
    }
    if (rows.size() < allRows) {
        auto* note = new QLabel(AppLocalizations::of()(kPriceRowsCut)
                                    .arg(NumberFormatter::formatNumber(double(rows.size())),
                                         NumberFormatter::formatNumber(double(allRows))),
                                m_form.rowsBox);
        note->setObjectName(QStringLiteral("priceRowsCutNote"));
        note->setWordWrap(true);
        note->setStyleSheet(QStringLiteral("color: %1;").arg(QtThemeStyle::css(look.muted)));
        m_form.rowsLayout->addWidget(note);
    }
    render();
}

void ProductEditScreen::showMessage(const QString& text)
{
    showFormMessage(text);
}

void ProductEditScreen::close(bool changed)
{
    finish(changed);
}

QCoro::Task<bool> ProductEditScreen::confirmDelete(QString productName)
{
    QWidget* window = parentWidget();
    if (!window)
        co_return false;
    auto* dialog = new ProductDeleteConfirm(window, productName);
    const async::Completion<bool> answer = dialog->answer;
    QObject::connect(dialog, &QObject::destroyed, [answer] { answer.complete(false); });
    const bool confirmed = co_await answer;
    co_return confirmed;
}

QCoro::Task<bool> showProductEditScreen(QWidget* host, ProviderContainer& container, ProductDto product,
                                        std::shared_ptr<FileOpenDialog> files)
{
    if (!host)
        co_return false;
    auto* screen = new ProductEditScreen(host->window(), container, std::move(product), std::move(files));
    auto answering = productFormAnswer(screen);
    const bool changed = co_await answering;
    co_return changed;
}

}  // namespace brix
