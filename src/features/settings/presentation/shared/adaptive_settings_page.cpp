/*
 * Fits a settings page into the form that suits the window's device class. Show and resize events
 * lead to pickForm(), which gets the page from pageFor(), takes the pages out of the old form,
 * deletes that form and builds the next one around the page.
 */
#include "features/settings/presentation/shared/adaptive_settings_page.h"

#include "features/settings/presentation/desktop/desktop_settings_split_layout.h"

#include <QVBoxLayout>

namespace brix {

// With the prefix "adaptive", "StoreInfoScreen" gives "adaptiveStoreInfoScreen"; without a prefix
// only the first letter is lowered. An empty class name is harmless, since left() and mid() then
// return empty texts.
QString settingsObjectName(const QString& prefix, const QString& pageClass)
{
    if (prefix.isEmpty())
        return pageClass.left(1).toLower() + pageClass.mid(1);
    return prefix + pageClass;
}

AdaptiveSettingsPage::AdaptiveSettingsPage(SettingsRouteRow row, SettingsPageArgs args, QWidget* parent)
    : QWidget(parent), m_row(std::move(row)), m_args(std::move(args))
{
    setObjectName(settingsObjectName(QStringLiteral("adaptive"), m_row.pageClass));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The form is picked once the wrapper is shown and its window's size is known.
}

QWidget* AdaptiveSettingsPage::content() const
{
    if (m_device != SettingsDeviceType::mobile && m_widePage)
        return m_widePage;
    return m_page;
}

void AdaptiveSettingsPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Resizes that come before the wrapper is visible are skipped; showEvent() makes the first
    // choice.
    if (isVisible())
        pickForm();
}

void AdaptiveSettingsPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    pickForm();
}

// Builds a page on first need and returns the same one afterwards. A row with a widePage can end
// up with two live pages, each with its own state. Where that factory is not used, `page` must be
// set, as calling an empty std::function throws.
QWidget* AdaptiveSettingsPage::pageFor(SettingsDeviceType device)
{
    if (device != SettingsDeviceType::mobile && m_row.widePage) {
        if (!m_widePage)
            m_widePage = m_row.widePage(m_args);
        return m_widePage;
    }
    if (!m_page)
        m_page = m_row.page(m_args);
    return m_page;
}

void AdaptiveSettingsPage::pickForm()
{
    const SettingsDeviceType device = SettingsViewport::of(this);
    // m_device starts as mobile, so the test of m_form is what lets the first call through on a
    // phone-sized window.
    if (m_form && device == m_device)
        return;
    m_device = device;
    QWidget* page = pageFor(device);
    // The pages outlive the form they leave.
    for (QWidget* kept : {static_cast<QWidget*>(m_page), static_cast<QWidget*>(m_widePage)}) {
        // Deleting a form deletes its children, so the pages must move back to the wrapper before
        // the delete below.
        if (kept) {
            kept->hide();
            kept->setParent(this);
        }
    }
    // When the phone form is the page itself, m_form points to a page that must be kept.
    if (m_form != m_page && m_form != m_widePage)
        delete m_form;

    QString prefix = QStringLiteral("mobile");
    if (device == SettingsDeviceType::desktop)
        prefix = QStringLiteral("desktop");
    else if (device == SettingsDeviceType::tablet)
        prefix = QStringLiteral("tablet");

    if (device == SettingsDeviceType::mobile && m_row.phoneFormIsPage) {
        m_form = page;
    } else {
        auto* form = new QWidget(this);
        form->setObjectName(settingsObjectName(prefix, m_row.pageClass));
        auto* formLayout = new QVBoxLayout(form);
        formLayout->setContentsMargins(0, 0, 0, 0);
        if (device != SettingsDeviceType::mobile && m_row.wideForm == SettingsWideForm::split)
            formLayout->addWidget(
                new DesktopSettingsSplitLayout(*m_args.container, m_args.router, page, m_row.section, form));
        else
            formLayout->addWidget(page);
        m_form = form;
    }
    layout()->addWidget(m_form);
    // The page was hidden explicitly above, so showing the form alone would leave it hidden.
    page->show();
    m_form->show();
}

}  // namespace brix
