/*
 * Shows the label printer form as a bottom sheet and gives the caller its outcome. The sheet owns
 * the controller and is also its view, so messages, closing and the product picker asked for by
 * the controller end up here. A successful save or delete closes it with true, and the close
 * button closes it with none.
 */
#include "features/settings/presentation/printers/label_printer_sheet.h"

#include "core/utils/clock_provider.h"
#include "features/settings/presentation/printers/label_print_product_picker.h"
#include "features/settings/presentation/printers/label_printer_form_widgets.h"
#include "features/settings/presentation/printers/label_printer_texts.h"
#include "features/settings/presentation/printers/receipt_printer_texts.h"

#include <QBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace brix {

// The controller is a child of the sheet and goes away with it, which ends the life of both sides
// of the view reference together.
LabelPrinterSheet::LabelPrinterSheet(QWidget* window, ProviderContainer& container, LabelPrinterFormOptions options)
    : PrinterSheetFrame(window, QStringLiteral("labelPrinterSheet")),
      m_container(container),
      m_controller(new LabelPrinterFormController(container.read(labelPrinterTestLanOptionsProvider),
                                                  container.read(clockProvider), std::move(options), *this, this))
{
    QWidget* sheetPanel = panel();
    const AppLocalizations& t = AppLocalizations::of();
    const QString prefix = QStringLiteral("labelPrinterSheet");
    auto* column = new QVBoxLayout(sheetPanel);
    column->setContentsMargins(0, 8, 0, 0);
    column->setSpacing(0);
    m_header = new LabelPrinterFormHeader(prefix, Glyph::close, t(receipt_printer_texts::close),
                                          t(m_controller->options().adding ? label_printer_texts::addPrinter
                                                           : label_printer_texts::editPrinter),
                                          sheetPanel);
    connect(m_header->leadingButton(), &QToolButton::clicked, this, [this] { close(std::nullopt); });
    connect(m_header->saveButton(), &QPushButton::clicked, this, [this] { m_controller->save(); });
    column->addWidget(m_header);

    // With true, the test button is off while no test can be made.
    m_body = new LabelPrinterFormBody(prefix, *m_controller, label_printer_texts::selectPaper, true);
    column->addWidget(bodyScroll(m_body), 1);

    // Save sits in the header but comes last in the tab order, after the whole form. This must
    // follow the adding of the body, since setTabOrder() needs both widgets in the same window.
    setTabOrder(m_header->leadingButton(), m_body->nameField());
    setTabOrder(m_body->focusChain().last(), m_header->saveButton());

    open();
    m_body->nameField()->setFocus();
}

// The column's top margin of 8, header and body at full height, and 8 more below. It uses both
// pointers, so it must not be called before the constructor has set them.
int LabelPrinterSheet::wantedHeight() const
{
    return 8 + m_header->sizeHint().height() + m_body->sizeHint().height() + 8;
}

QCoro::Task<std::optional<QStringList>> LabelPrinterSheet::pickProducts(QStringList applied)
{
    auto picking = showLabelPrintProductPicker(this, m_container, std::move(applied));
    const std::optional<QStringList> picked = co_await picking;
    co_return picked;
}

QCoro::Task<std::optional<bool>> showEditLabelPrinterSheet(QWidget* host, ProviderContainer& container,
                                                           LabelPrinterFormOptions options)
{
    // No host gives the same answer as a dismissed sheet.
    if (!host)
        co_return std::nullopt;
    // The container is passed on by reference and has to live until the sheet has closed.
    auto answer = awaitPrinterSheet(new LabelPrinterSheet(host->window(), container, std::move(options)));
    co_return co_await answer;
}

}  // namespace brix
