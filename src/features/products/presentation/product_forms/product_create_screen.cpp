/*
 * Builds the product creation dialog and joins its widgets to a ProductCreateController, which
 * holds the form's state. Edits go from widget signals to the controller's setters, and its
 * changed signal leads to render(), which copies the whole state back into the widgets. The size
 * table keeps to the same path through callbacks made in makeSizes(). The loads start once, after
 * the first show. A caller awaits showProductCreateScreen() and gets the flag the form was closed
 * with.
 */
#include "features/products/presentation/product_forms/product_create_screen.h"

#include "features/products/presentation/product_forms/product_form_texts.h"
#include "features/products/presentation/product_forms/product_size_table.h"
#include "platform/async/completion.h"
#include "platform/async/detach.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

namespace brix {

namespace form_texts = product_form_texts;

namespace {

QString createText(const TextPair& pair)
{
    return QString::fromUtf8(pair.vi);
}

}  // namespace

// The controller is given this screen as its host, for messages and closing, and as its QObject
// parent. The order of the body matters: render() uses m_sizes and the three buttons through plain
// pointers, so all of them must exist before it is connected and first called.
ProductCreateScreen::ProductCreateScreen(QWidget* window, ProviderContainer& container,
                                         std::shared_ptr<FileOpenDialog> files)
    : ProductFormOverlay(window, Fit::dialog),
      m_controller(new ProductCreateController(container, *this, std::move(files), this)),
      m_form(ProductFormSkeleton::build(panel(), QStringLiteral("productCreate"), createText(form_texts::createTitle), false))
{
    setObjectName(QStringLiteral("productCreateScreen"));
    connect(m_form.close, &QToolButton::clicked, this, [this] { close(false); });
    connect(this, &ProductFormOverlay::escapePressed, this, [this] { close(false); });
    connect(m_form.picture, &ProductPictureBlock::pickRequested, this, [this] {
        async::detach(m_controller->pickAvatar(this), QStringLiteral("product creation: picture"));
    });
    connect(m_form.name, &QLineEdit::textChanged, m_controller, &ProductCreateController::setName);
    // QPlainTextEdit::textChanged carries no text, unlike the QLineEdit signal above, so the
    // lambda reads the text itself.
    connect(m_form.description, &QPlainTextEdit::textChanged, this,
            [this] { m_controller->setDescription(m_form.description->toPlainText()); });
    m_sizes = makeSizes();
    m_form.sizes->setSizes(m_sizes);
    connect(m_form.addPrice, &QPushButton::clicked, this, [this] {
        // The controller's change runs inside the model's appendWith(), so the model knows about
        // the new row before editNewLine() is asked to open it.
        m_sizes->appendWith([this] { m_controller->addPriceRow(); });
        m_form.sizes->editNewLine();
    });
    connect(m_form.toppings, &ProductSwitchSection::toggled, m_controller, &ProductCreateController::setToppingEnabled);
    connect(m_form.menus, &ProductSwitchSection::toggled, m_controller, &ProductCreateController::setMenuEnabled);
    // Toppings and menus come from one load and share one loading flag and one error, so retrying
    // from either section reloads both.
    for (ProductSwitchSection* section : {m_form.toppings, m_form.menus}) {
        connect(section, &ProductSwitchSection::retryRequested, m_controller, [this] {
            async::detach(m_controller->loadExtraData(), QStringLiteral("product creation: toppings again"));
        });
    }

    // The buttons are parented to the widget that carries the button layout, so they belong to the
    // panel's bar and not to the overlay.
    QWidget* bar = m_form.buttons->parentWidget();
    m_reset = new QPushButton(createText(form_texts::resetForm), bar);
    m_reset->setObjectName(QStringLiteral("productCreateReset"));
    m_reset->setProperty("variant", QStringLiteral("outline"));
    connect(m_reset, &QPushButton::clicked, m_controller, &ProductCreateController::resetForm);
    m_save = new QPushButton(createText(form_texts::save), bar);
    m_save->setObjectName(QStringLiteral("productCreateSave"));
    m_save->setProperty("variant", QStringLiteral("primary"));
    connect(m_save, &QPushButton::clicked, this,
            [this] { async::detach(m_controller->save(false), QStringLiteral("product creation: save")); });
    m_saveContinue = new QPushButton(QStringLiteral("▾"), bar);
    m_saveContinue->setObjectName(QStringLiteral("productCreateSaveContinue"));
    m_saveContinue->setProperty("variant", QStringLiteral("secondary"));
    m_saveContinue->setToolTip(QStringLiteral("Lưu và thêm tiếp"));
    m_saveContinue->setAccessibleName(QStringLiteral("Lưu và thêm tiếp"));
    m_saveContinue->setStyleSheet(QStringLiteral("min-width: 40px; padding-left: 8px; padding-right: 8px;"));
    connect(m_saveContinue, &QPushButton::clicked, this,
            [this] { async::detach(m_controller->save(true), QStringLiteral("product creation: save and continue")); });
    m_form.buttons->addWidget(m_reset);
    m_form.buttons->addSpacing(12);
    m_form.buttons->addWidget(m_save);
    m_form.buttons->addSpacing(2);
    m_form.buttons->addWidget(m_saveContinue);

    connect(m_controller, &ProductCreateController::changed, this, &ProductCreateScreen::render);
    // Called once by hand because no changed signal has come yet. The controller's loading flag
    // starts as true, so both save buttons are disabled from the start, while reset depends on
    // saving alone.
    render();
    show();
    raise();
    m_form.name->setFocus();
}

ProductCreateScreen::~ProductCreateScreen() = default;

// Lays out the form for the width it is shown at, then starts the loads the first time only: Qt
// sends a show event again whenever a hidden widget is shown, and a second start would repeat the
// requests.
void ProductCreateScreen::showEvent(QShowEvent* event)
{
    ProductFormOverlay::showEvent(event);
    m_form.arrange(panel()->width(), width());
    if (m_started)
        return;
    m_started = true;
    // After the first frame.
    QPointer<ProductCreateController> controller(m_controller);
    // A zero timer runs when control is back in the event loop, so the dialog can appear before
    // the requests begin. With the screen as context, the call is dropped if the screen is
    // destroyed first.
    QTimer::singleShot(0, this, [controller] {
        if (controller)
            controller->start();
    });
}

void ProductCreateScreen::resizeEvent(QResizeEvent* event)
{
    ProductFormOverlay::resizeEvent(event);
    m_form.arrange(panel()->width(), width());
}

// Writes the controller's whole state into the widgets, so it can run after any change without
// knowing what changed.
void ProductCreateScreen::render()
{
    const ProductCreateController& c = *m_controller;
    m_form.redLine->setVisible(c.metaError().has_value());
    m_form.redLine->setText(c.metaError().value_or(QString()));
    // Written only when different: setting the text the user is typing would move the cursor to
    // the end, and a real change emits textChanged and so calls setName() again. The description
    // has the same guard, as setPlainText() also drops the undo history.
    if (m_form.name->text() != c.name())
        m_form.name->setText(c.name());
    if (m_form.description->toPlainText() != c.description())
        m_form.description->setPlainText(c.description());
    m_form.picture->setPicture(c.avatarBytes(), QString());
    m_form.picture->setFileName(c.avatarFileName());
    m_sizes->sync();
    m_form.toppings->setState(c.loadingToppings(), c.toppingsError(), c.toppings());
    m_form.menus->setState(c.loadingToppings(), c.toppingsError(), c.menus());
    m_reset->setEnabled(c.canReset());
    m_save->setEnabled(c.canSave());
    m_saveContinue->setEnabled(c.canSave());
}

// Gives the table model callbacks that read and write the controller's rows, so the controller
// stays the one place that holds them. The revision callback lets the model tell a changed set of
// rows from plain typing.
ProductSizeModel* ProductCreateScreen::makeSizes()
{
    ProductCreateController* c = m_controller;
    ProductSizeModel::Rows rows{
        [c] { return int(c->priceRows().size()); },
        [c](int row) { return c->priceRows().at(row).text; },
        [c](int row, int column, const QString& text) {
            // A column that is neither the name nor the code is taken as the price, so a new
            // editable column needs its own branch here.
            if (column == ProductSizeModel::nameColumn)
                c->setRowSizeName(row, text);
            else if (column == ProductSizeModel::codeColumn)
                c->setRowCode(row, text);
            else
                c->setRowPrice(row, text);
        },
        [c] { return c->rowsRevision(); }};
    ProductSizeModel::Action remove{QStringLiteral("priceRowRemove"), QStringLiteral("↺"), createText(form_texts::remove),
                                    ProductFormLook::current().error};
    // The first row stays.
    remove.enabled = [c](int row) { return row > 0 && row < c->priceRows().size() && !c->priceRows().at(row).isPrimary; };
    // Captures this and not the model, because m_sizes is set only after this function returns; it
    // is read when the button is used.
    remove.run = [this](int row) { m_sizes->removeWith(row, [this, row] { m_controller->removePriceRow(row); }); };
    return new ProductSizeModel(std::move(rows), {remove}, this);
}

void ProductCreateScreen::showMessage(const QString& text)
{
    showFormMessage(text);
}

void ProductCreateScreen::close(bool changed)
{
    finish(changed);
}

QCoro::Task<bool> showProductCreateScreen(QWidget* host, ProviderContainer& container,
                                          std::shared_ptr<FileOpenDialog> files)
{
    // Without a host there is no window to cover, so the answer is the same as for a form closed
    // unchanged.
    if (!host)
        co_return false;
    auto* screen = new ProductCreateScreen(host->window(), container, std::move(files));
    auto answering = productFormAnswer(screen);
    const bool changed = co_await answering;
    co_return changed;
}

}  // namespace brix
