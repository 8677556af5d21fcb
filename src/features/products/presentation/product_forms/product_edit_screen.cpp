/*
 * Builds the product editor as an overlay on the application window and wires its widgets to a
 * ProductEditController, which holds the data. User input goes to the controller's setters and
 * tasks; its changed signal comes back to render(), which refreshes the widgets. The size table
 * reads and writes the controller's rows through callbacks. The first show starts the load, and
 * saving stays disabled until the controller reports the product as loaded. Closing hands a
 * changed flag to the coroutine that opened the editor.
 */
#include "features/products/presentation/product_forms/product_edit_screen.h"

#include "core/theme/app_theme_data.h"
#include "core/theme/qt_theme_style.h"
#include "features/products/presentation/product_forms/product_form_texts.h"
#include "features/products/presentation/product_forms/product_size_table.h"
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

// Takes the Vietnamese half whatever the app language is, so the English half of a pair passed
// here does not appear.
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
        // The question text ends in a space and the name goes between quotes, giving: Bạn có chắc
        // muốn xoá sản phẩm "Trà đào"?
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
        // Covering the whole window keeps mouse input from the editor below until the question is
        // answered.
        setGeometry(window->rect());
        // At most 420 wide, with 16 left free on each side of a narrow window: a 400 wide window
        // gives 368 and x = 16, a 1000 wide one gives 420 and x = 290.
        const int w = std::min(420, window->width() - 32);
        m_panel->setFixedWidth(w);
        // The width is fixed first because the wrapped message's height depends on it, and the
        // centring below needs the final height.
        m_panel->adjustSize();
        m_panel->move((window->width() - w) / 2, (window->height() - m_panel->height()) / 2);
        show();
        raise();
        // Huỷ starts with the focus, so pressing Enter straight away does not delete anything.
        cancel->setFocus();
    }

    // Public so that confirmDelete can take its own copy before it waits; the dialog may be gone
    // by the time the answer is read.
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
    // Presses on the panel's empty parts also arrive here from the child, so the position has to
    // be compared with the panel. The base class is not called, which leaves the event accepted
    // and stops it from travelling on to the window.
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
    // The one way out for both buttons, Esc and an outside click. It runs inside an event handler
    // of the dialog or of one of its buttons, so deletion is left to deleteLater; deleting at once
    // would destroy an object still in use.
    void finish(bool confirmed)
    {
        answer.complete(confirmed);
        hide();
        deleteLater();
    }

    QFrame* m_panel;
};

}  // namespace

// The controller gets this screen twice: as the host for messages, closing and the delete
// question, and as its parent. The container is held by reference and must outlive the editor. All
// widgets, the size model and the connections are in place before render() and show(), since
// showEvent already lays the form out.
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
    // textEdited fires for typing only, so the setText in render() is not sent back to the
    // controller.
    connect(m_form.name, &QLineEdit::textEdited, m_controller, &ProductEditController::setName);
    // QPlainTextEdit has no signal for typing alone, so render()'s setPlainText comes through here
    // too. That returns the text just shown, and setDescription stores it without emitting
    // changed, so no loop starts.
    connect(m_form.description, &QPlainTextEdit::textChanged, this,
            [this] { m_controller->setDescription(m_form.description->toPlainText()); });
    m_sizes = makeSizes();
    m_form.sizes->setSizes(m_sizes);
    connect(m_form.addPrice, &QPushButton::clicked, this, [this] {
        // The row is added inside appendWith so that the model goes through the change together
        // with the controller. Editing starts afterwards because the new line has to exist first.
        m_sizes->appendWith([this] { m_controller->addPriceRow(); });
        m_form.sizes->editNewLine();
    });
    connect(m_form.toppings, &ProductSwitchSection::toggled, m_controller, &ProductEditController::setToppingEnabled);
    connect(m_form.menus, &ProductSwitchSection::toggled, m_controller, &ProductEditController::setMenuEnabled);
    // Each retry button, here and beside the sizes, starts the same load; there is no separate
    // load for one section.
    for (ProductSwitchSection* section : {m_form.toppings, m_form.menus}) {
        connect(section, &ProductSwitchSection::retryRequested, m_controller, [this] {
            async::detach(m_controller->loadExtraData(), QStringLiteral("product editor: load again"));
        });
    }
    m_form.sizesMessage->setText(editText(form_texts::sizesNotAllRead));
    connect(m_form.sizesRetry, &QPushButton::clicked, m_controller, [this] {
        async::detach(m_controller->loadExtraData(), QStringLiteral("product editor: load again"));
    });

    // The buttons layout is not a widget, so the new buttons take the widget it lies in as their
    // parent.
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

    // Connected before the first render() so that later changes are followed; the explicit call
    // fills the form with what the controller holds before any load.
    connect(m_controller, &ProductEditController::changed, this, &ProductEditScreen::render);
    render();
    show();
    raise();
    m_form.name->setFocus();
}

ProductEditScreen::~ProductEditScreen() = default;

// Only the first show starts the load; m_started keeps a hidden and reshown editor from loading
// again over the user's edits.
void ProductEditScreen::showEvent(QShowEvent* event)
{
    ProductFormOverlay::showEvent(event);
    m_form.arrange(panel()->width(), width());
    if (m_started)
        return;
    m_started = true;
    // The load waits for the next turn of the event loop, so showing finishes first. The guarded
    // pointer covers a controller destroyed in between.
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

// Brings all widgets in line with the controller. It runs on every changed signal, so it must stay
// cheap to repeat and must not disturb a field being typed in.
void ProductEditScreen::render()
{
    const ProductEditController& c = *m_controller;
    // Setting the texts moves the cursor and clears the undo history, so it happens only when the
    // controller's revision moves. The shown revision starts at -1, and it is stored first because
    // setPlainText calls back into the controller at once.
    if (m_shownTexts != c.textsRevision()) {
        m_shownTexts = c.textsRevision();
        m_form.name->setText(c.name());
        m_form.description->setPlainText(c.description());
    }
    m_form.picture->setPicture(c.avatarBytes(), c.logoUrl().value_or(QString()));
    m_form.picture->setFileName(c.avatarFileName());
    m_sizes->sync();
    // Before the load: the progress indicator, or the session text.
    const bool waiting = c.loadingExtra() || (!c.loadError() && !c.loaded());
    // Before the load starts, with no error and nothing loaded, waiting is already true. After a
    // failed load it is false and the error shows; during a retry loadingExtra makes it true
    // again.
    m_form.toppings->setState(waiting, c.loadError(), c.toppings());
    m_form.menus->setState(waiting, c.loadError(), c.menus());
    // The list row's one size is all that is shown until the sizes load.
    const bool sizesUnread = !c.loadingExtra() && c.loadError() && !c.loaded();
    m_form.sizesMessage->setVisible(sizesUnread);
    m_form.sizesRetry->setVisible(sizesUnread);
    // Deleting does not depend on a complete load, so a product whose details could not be read
    // can still be deleted.
    m_delete->setEnabled(!c.busy());
    // Only a product that loaded whole is saved; a failed load says so with "Thử lại".
    const bool savable = !c.busy() && c.loaded();
    m_save->setEnabled(savable);
    m_saveMore->setEnabled(savable);
}

// Makes the table model, whose lines are the primary row, if any, followed by the extra rows. The
// callbacks hold the controller's plain pointer, so the model must not be used after the
// controller is gone.
ProductSizeModel* ProductEditScreen::makeSizes()
{
    ProductEditController* c = m_controller;
    // Line 0 is the primary row when there is one; the controller numbers it -1.
    const auto rowOf = [c](int line) { return c->primaryRow() ? line - 1 : line; };
    ProductSizeModel::Rows rows{
        [c] { return int(c->primaryRow() ? 1 : 0) + int(c->extraRows().size()); },
        [c, rowOf](int line) {
            // The row is negative only when a primary row exists, which is why primaryRow() is
            // dereferenced without a test.
            const int row = rowOf(line);
            return row < 0 ? c->primaryRow()->text : c->extraRows().at(row).text;
        },
        [c, rowOf](int line, int column, const QString& text) {
            // Any column other than name and code is taken as the price, so a further editable
            // column needs its own branch here.
            if (column == ProductSizeModel::nameColumn)
                c->setRowSizeName(rowOf(line), text);
            else if (column == ProductSizeModel::codeColumn)
                c->setRowCode(rowOf(line), text);
            else
                c->setRowPrice(rowOf(line), text);
        },
        [c] { return c->rowsRevision(); }};
    const ProductFormLook look = ProductFormLook::current();
    const auto idle = [c](int) { return !c->busy(); };
    ProductSizeModel::Action save{QStringLiteral("priceRowSave"), QStringLiteral("✓"), editText(form_texts::save), look.accent};
    // The same condition as savable in render(); the two must change together, or the tick could
    // start a save that the main button refuses.
    save.enabled = [c](int) { return !c->busy() && c->loaded(); };
    // The line is ignored: the tick on any row saves the whole product.
    save.run = [this](int) { async::detach(m_controller->save(), QStringLiteral("product editor: save")); };
    ProductSizeModel::Action reset{QStringLiteral("priceRowReset"), QStringLiteral("↺"), editText(form_texts::resetForm),
                                   look.muted};
    reset.enabled = idle;
    // Resetting a stored row leaves the number of lines alone, while resetting a new one drops it.
    // The model has to be told which, hence removeWith in one case and refreshWith in the others,
    // although both extra cases make the same controller call.
    reset.run = [this, rowOf](int line) {
        const int row = rowOf(line);
        if (row < 0) {
            m_sizes->refreshWith(line, [this] { m_controller->resetPrimaryPriceRow(); });
        } else if (m_controller->extraRows().at(row).isNew) {
            // A size not stored yet goes.
            m_sizes->removeWith(line, [this, row] { m_controller->resetExtraPriceRow(row); });
        } else {
            m_sizes->refreshWith(line, [this, row] { m_controller->resetExtraPriceRow(row); });
        }
    };
    // The primary row cannot be removed; its place keeps the columns aligned.
    ProductSizeModel::Action remove{QStringLiteral("priceRowRemove"), QStringLiteral("✕"), editText(form_texts::remove),
                                    look.error};
    remove.shown = [rowOf](int line) { return rowOf(line) >= 0; };
    remove.enabled = idle;
    remove.run = [this, rowOf](int line) {
        m_sizes->removeWith(line, [this, row = rowOf(line)] { m_controller->removePriceRow(row); });
    };
    return new ProductSizeModel(std::move(rows), {save, reset, remove}, this);
}

void ProductEditScreen::showMessage(const QString& text)
{
    showFormMessage(text);
}

// Ends the overlay with the flag that showProductEditScreen is waiting for; the close button and
// Esc pass false.
void ProductEditScreen::close(bool changed)
{
    finish(changed);
}

// The name is taken by value so that it stays alive in the coroutine while the dialog is open.
// With no window to cover, the answer is no.
QCoro::Task<bool> ProductEditScreen::confirmDelete(QString productName)
{
    QWidget* window = parentWidget();
    if (!window)
        co_return false;
    auto* dialog = new ProductDeleteConfirm(window, productName);
    const async::Completion<bool> answer = dialog->answer;
    // Covers a dialog destroyed without an answer, for instance together with the window, which
    // would otherwise leave the caller waiting. After finish() this completes the answer a second
    // time with false, so the first answer has to stand.
    QObject::connect(dialog, &QObject::destroyed, [answer] { answer.complete(false); });
    const bool confirmed = co_await answer;
    co_return confirmed;
}

// Waits until the editor is closed. Without a host there is no window to cover, so it returns
// false, meaning nothing changed.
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
