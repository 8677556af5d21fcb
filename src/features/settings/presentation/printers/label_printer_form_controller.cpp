/*
 * Keeps the unsaved state of one label printer form and carries out its actions. The constructor
 * copies the given entry into working fields, the setters and the product picker change those, and
 * entry() puts them together again for save(). Storing, deleting and, where given, test printing
 * go through the callbacks in the options, while messages, closing and the picker go through the
 * view. changed() tells the widgets to read the state again.
 */
#include "features/settings/presentation/printers/label_printer_form_controller.h"

#include "features/settings/presentation/printers/invoice_printer_sheet_controller.h"
#include "features/settings/presentation/printers/label_print_settings_page_controller.h"
#include "features/settings/presentation/printers/receipt_printer_texts.h"

#include <QDebug>
#include <QPointer>

namespace brix {

namespace rp_texts = receipt_printer_texts;

const QStringList& labelPrinterSizeIds()
{
    static const QStringList ids{QStringLiteral("35x22"), QStringLiteral("75x50"), QStringLiteral("60x40"),
                                 QStringLiteral("50x30")};
    return ids;
}

// m_options is declared before the working fields, so they can be read from it after the move. An
// entry whose size is not offered, such as "40x30", starts as the first one, "35x22", so that a
// row is always chosen at the start.
LabelPrinterFormController::LabelPrinterFormController(PosLabelLanOptions lanOptions,
                                                       std::shared_ptr<const Clock> clock,
                                                       LabelPrinterFormOptions options, LabelPrinterFormView& view,
                                                       QObject* parent)
    : QObject(parent),
      m_lanOptions(std::move(lanOptions)),
      m_clock(std::move(clock)),
      m_options(std::move(options)),
      m_view(view),
      m_name(m_options.entry.name),
      m_ip(m_options.entry.ip),
      m_labelSizeId(labelPrinterSizeIds().contains(m_options.entry.labelSizeId) ? m_options.entry.labelSizeId
                                                                                 : labelPrinterSizeIds().first()),
      m_appliedProductIds(m_options.entry.productIds)
{
}

QString LabelPrinterFormController::effectiveIp() const
{
    return (m_options.addressFixed ? m_options.entry.ip : m_ip).trimmed();
}

bool LabelPrinterFormController::canLanTestPrint() const
{
    return isValidPrinterIpv4(effectiveIp());
}

// A test callback needs no address from the form, so only the LAN way depends on a valid IPv4
// address.
bool LabelPrinterFormController::canTestPrint() const
{
    return m_options.onTestPrint ? true : canLanTestPrint();
}

void LabelPrinterFormController::setIp(const QString& ip)
{
    m_ip = ip;
    emit changed();
}

void LabelPrinterFormController::setLabelSizeId(const QString& id)
{
    m_labelSizeId = id;
    emit changed();
}

LabelPrinterEntry LabelPrinterFormController::entry() const
{
    return {m_name.trimmed(), effectiveIp(), m_labelSizeId, m_appliedProductIds};
}

void LabelPrinterFormController::say(const TextPair& text)
{
    m_view.showSnackBar(AppLocalizations::of()(text));
}

void LabelPrinterFormController::save()
{
    const LabelPrinterEntry printer = entry();
    // The name is already trimmed, so one made of spaces is refused too. A fixed address is a URL
    // and would fail the IPv4 check, which is why it is skipped.
    if (printer.name.isEmpty() || (!m_options.addressFixed && !isValidPrinterIpv4(printer.ip))) {
        say(rp_texts::invalidInput);
        return;
    }
    try {
        if (m_options.onSave)
            m_options.onSave(printer);
    } catch (const std::exception& error) {
        // The form stays open with what was typed.
        qWarning() << "LabelPrinterFormController: printer not stored:" << error.what();
        say(rp_texts::printerNotSaved);
        return;
    }
    // Reached only when nothing was thrown, so the form does not close on an entry that failed to
    // store.
    m_view.finish();
}

void LabelPrinterFormController::remove()
{
    if (!m_options.onDelete)
        return;
    try {
        m_options.onDelete();
    } catch (const std::exception& error) {
        qWarning() << "LabelPrinterFormController: printer not deleted:" << error.what();
        say(rp_texts::printerNotDeleted);
        return;
    }
    m_view.finish();
}

QCoro::Task<> LabelPrinterFormController::testPrint()
{
    // One test at a time: a second call while the first is awaited ends here without a message.
    if (m_testing)
        co_return;
    const QString address = effectiveIp();
    if (!m_options.onTestPrint && !isValidPrinterIpv4(address)) {
        say(rp_texts::invalidTestAddress);
        co_return;
    }
    // The form can be closed while the printer is awaited. The pointer then turns null, and
    // neither the members nor m_view may be touched.
    QPointer<LabelPrinterFormController> self(this);
    m_testing = true;
    emit changed();
    say(rp_texts::sendingTest);
    bool sent = false;
    if (m_options.onTestPrint) {
        auto testing = m_options.onTestPrint();
        sent = co_await testing;
    } else {
        const QDateTime now = m_clock->now().toTimeZone(m_clock->localTimeZone());
        // Prints with the size chosen in the form, even if it is not saved yet.
        auto testing = printPosLabelsLan(address, {labelPrinterTestLabel(now)}, m_labelSizeId, QStringLiteral("1"),
                                         m_lanOptions);
        sent = co_await testing;
    }
    if (!self)
        co_return;
    m_testing = false;
    emit changed();
    m_view.hideSnackBar();
    say(sent ? rp_texts::testSent : rp_texts::testFailed);
}

QCoro::Task<> LabelPrinterFormController::pickProducts()
{
    QPointer<LabelPrinterFormController> self(this);
    auto picking = m_view.pickProducts(m_appliedProductIds);
    const std::optional<QStringList> picked = co_await picking;
    // No answer keeps the ids as they are, whereas an empty list is an answer and clears them.
    if (!self || !picked)
        co_return;
    m_appliedProductIds = *picked;
    emit changed();
}

const Provider<PosLabelLanOptions> labelPrinterTestLanOptionsProvider{
    QStringLiteral("labelPrinterTestLanOptionsProvider"), [](Ref&) { return PosLabelLanOptions{}; }};

}  // namespace brix
