#include "features/products/presentation/product_forms/product_create_screen.h"

#include "features/products/presentation/product_forms/product_form_texts.h"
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
    connect(m_form.description, &QPlainTextEdit::textChanged, this,
            [this] { m_controller->setDescription(m_form.description->toPlainText()); });
    connect(m_form.addPrice, &QPushButton::clicked, m_controller, &ProductCreateController::addPriceRow);
    connect(m_form.toppings, &ProductSwitchSection::toggled, m_controller, &ProductCreateController::setToppingEnabled);
    connect(m_form.menus, &ProductSwitchSection::toggled, m_controller, &ProductCreateController::setMenuEnabled);
    for (ProductSwitchSection* section : {m_form.toppings, m_form.menus}) {
        connect(section, &ProductSwitchSection::retryRequested, m_controller, [this] {
            async::detach(m_controller->loadExtraData(), QStringLiteral("product creation: toppings again"));
        });
    }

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
    render();
    show();
    raise();
    m_form.name->setFocus();
}

ProductCreateScreen::~ProductCreateScreen() = default;

void ProductCreateScreen::showEvent(QShowEvent* event)
{
    ProductFormOverlay::showEvent(event);
    m_form.arrange(panel()->width(), width());
    if (m_started)
        return;
    m_started = true;
    // After the first frame.
    QPointer<ProductCreateController> controller(m_controller);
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

void ProductCreateScreen::render()
{
    const ProductCreateController& c = *m_controller;
    m_form.redLine->setVisible(c.metaError().has_value());
    m_form.redLine->setText(c.metaError().value_or(QString()));
    if (m_form.name->text() != c.name())
        m_form.name->setText(c.name());
    if (m_form.description->toPlainText() != c.description())
        m_form.description->setPlainText(c.description());
    m_form.picture->setPicture(c.avatarBytes(), QString());
    m_form.picture->setFileName(c.avatarFileName());
    if (m_shownRows != c.rowsRevision())
        rebuildRows();
    m_form.toppings->setState(c.loadingToppings(), c.toppingsError(), c.toppings());
    m_form.menus->setState(c.loadingToppings(), c.toppingsError(), c.menus());
    m_reset->setEnabled(c.canReset());
    m_save->setEnabled(c.canSave());
    m_saveContinue->setEnabled(c.canSave());
}

void ProductCreateScreen::rebuildRows()
{
    m_shownRows = m_controller->rowsRevision();
    m_form.clearRows();
    const auto& rows = m_controller->priceRows();
    QWidget* previous = m_form.addPrice;
    for (int i = 0; i < rows.size(); ++i) {
        PriceRowFields fields = makePriceRowFields(i, rows.at(i).text, m_form.rowsBox);
        connect(fields.sizeName, &QLineEdit::textEdited, m_controller,
                [this, i](const QString& text) { m_controller->setRowSizeName(i, text); });
        connect(fields.code, &QLineEdit::textEdited, m_controller,
                [this, i](const QString& text) { m_controller->setRowCode(i, text); });
        connect(fields.price, &QLineEdit::textEdited, m_controller,
                [this, i](const QString& text) { m_controller->setRowPrice(i, text); });
        auto* remove = priceRowButton(QStringLiteral("priceRowRemove_%1").arg(i), QStringLiteral("↺"),
                                      createText(form_texts::remove), ProductFormLook::current().error, fields.row);
        remove->setEnabled(!rows.at(i).isPrimary);
        connect(remove, &QToolButton::clicked, m_controller, [this, i] { m_controller->removePriceRow(i); });
        fields.layout->addWidget(remove);
        m_form.rowsLayout->addWidget(fields.row);
        setTabOrder(previous, fields.sizeName);
        setTabOrder(fields.sizeName, fields.code);
        setTabOrder(fields.code, fields.price);
        setTabOrder(fields.price, remove);
        previous = remove;
    }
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
    if (!host)
        co_return false;
    auto* screen = new ProductCreateScreen(host->window(), container, std::move(files));
    auto answering = productFormAnswer(screen);
    const bool changed = co_await answering;
    co_return changed;
}

}  // namespace brix
