/*
 * Shows an empty label printer form and adds the resulting entry to the printers stored for the
 * current account. The form controller is given the screen itself to call back on, together with a
 * save callback that leads to append. The header's save button goes to the controller, while the
 * back button, Escape and finish all leave through back.
 */
#include "features/settings/presentation/printers/add_label_printer_screen.h"

#include "common_widgets/snack_bar.h"
#include "core/account/session_providers.h"
#include "core/navigation/pop_or_go.h"
#include "core/utils/clock_provider.h"
#include "features/settings/presentation/printers/label_print_product_picker.h"
#include "features/settings/presentation/printers/label_printer_form_widgets.h"
#include "features/settings/presentation/printers/label_printer_texts.h"
#include "features/settings/presentation/printers/receipt_printer_texts.h"
#include "features/settings/presentation/shared/settings_colors.h"
#include "features/settings/presentation/shared/settings_page_frame.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QToolButton>

namespace brix {

namespace lp_texts = label_printer_texts;

AddLabelPrinterScreen::AddLabelPrinterScreen(ProviderContainer& container, Router* router, QWidget* parent)
    : QWidget(parent), m_container(container), m_router(router), m_controller(nullptr)
{
    setObjectName(QStringLiteral("addLabelPrinterScreen"));
    LabelPrinterFormOptions options;
    options.onSave = [this](const LabelPrinterEntry& entry) { append(entry); };
    // Created in the body, not the initialiser list, because the options must be filled first; it
    // must also exist before the form body, which takes it by reference.
    m_controller = new LabelPrinterFormController(container.read(labelPrinterTestLanOptionsProvider),
                                                  container.read(clockProvider), std::move(options), *this, this);
    const AppLocalizations& t = AppLocalizations::of();
    const QString prefix = QStringLiteral("addLabelPrinter");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_header = new LabelPrinterFormHeader(prefix, Glyph::arrowBack, t(receipt_printer_texts::back),
                                          t(lp_texts::addPrinter), this);
    connect(m_header->leadingButton(), &QToolButton::clicked, this, [this] { back(); });
    connect(m_header->saveButton(), &QPushButton::clicked, this, [this] { m_controller->save(); });
    column->addWidget(m_header);

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("addLabelPrinterScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Lets the page colour painted by the screen show through behind the form.
    scroll->viewport()->setAutoFillBackground(false);
    m_body = new LabelPrinterFormBody(prefix, *m_controller, lp_texts::selectLabelSize, false);
    scroll->setWidget(new SettingsPageFrame(m_body, [](const SettingsColors& colors) { return colors.page; }));
    column->addWidget(scroll, 1);

    // Save sits in the header but comes last in tab order, after the form's fields. This follows
    // setWidget because setTabOrder links only widgets in the same window, and it needs a focus
    // chain that isn't empty.
    setTabOrder(m_header->leadingButton(), m_body->nameField());
    setTabOrder(m_body->focusChain().last(), m_header->saveButton());
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Limits Escape to when focus is on this screen or a child; the default context would cover
    // the whole window.
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, [this] { back(); });
}

void AddLabelPrinterScreen::back()
{
    // Without a router nothing happens and the screen stays open.
    if (m_router)
        popOrGo(*m_router, QStringLiteral("/home/settings/print-label"));
}

void AddLabelPrinterScreen::append(const LabelPrinterEntry& entry)
{
    const std::optional<AccountSession> session = m_container.read(sessionManagerProvider)->currentSession();
    // With no session the key is nullopt, and the same key serves loading and saving, so the entry
    // joins the list it was read from.
    const std::optional<QString> key = session ? std::optional(session->config.id) : std::nullopt;
    const auto storage = m_container.read(labelPrintSettingsStorageProvider);
    // The list is read afresh at save time, so printers stored since the screen opened are kept.
    // The entry goes last, with no check here for duplicates.
    std::vector<LabelPrinterEntry> stored = storage->loadLabelPrinters(key);
    stored.push_back(entry);
    storage->saveLabelPrinters(key, stored);
}

void AddLabelPrinterScreen::finish()
{
    // Shown before leaving, while window() still leads from this screen to the window that holds
    // it.
    showSnackBar(AppLocalizations::of()(lp_texts::printerSaved));
    back();
}

void AddLabelPrinterScreen::showSnackBar(const QString& text)
{
    SnackBar::show(window(), text);
}

void AddLabelPrinterScreen::hideSnackBar()
{
    // Clears every snack bar directly under the window, not just this screen's. deleteLater puts
    // off the deletion until control returns to the event loop, so a bar may still be handling an
    // event.
    for (SnackBar* bar : window()->findChildren<SnackBar*>(QString(), Qt::FindDirectChildrenOnly))
        bar->deleteLater();
}

// The list is taken by value because the coroutine outlives the call that started it. The result
// passes through unchanged, which keeps nullopt distinct from an empty list, and no member is
// touched after the await.
QCoro::Task<std::optional<QStringList>> AddLabelPrinterScreen::pickProducts(QStringList applied)
{
    auto picking = showLabelPrintProductPicker(this, m_container, std::move(applied));
    const std::optional<QStringList> picked = co_await picking;
    co_return picked;
}

void AddLabelPrinterScreen::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), SettingsColors::current().page);
}

}  // namespace brix
