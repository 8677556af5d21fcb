/*
 * Provides the frame shared by catalogue edit pages: a stack of a loading page, a failure page and
 * a scrolling form with a header and a delete button. A subclass creates its controller and calls
 * build(), which lays out the widgets, asks the subclass for its fields and connects the signals.
 * The first show starts the load, and each change signalled by the controller schedules render(),
 * which picks the page from the controller's state. Save, delete and retry run as detached tasks
 * on the CatalogueEditing interface.
 */
#include "features/toppings_discounts/presentation/screens/catalogue_edit_screen.h"

#include "common_widgets/catalogue/catalogue_look.h"
#include "common_widgets/load_failure_view.h"
#include "common_widgets/progress_ring.h"
#include "common_widgets/snack_bar.h"
#include "core/theme/active_theme.h"
#include "core/theme/app_theme_data.h"
#include "core/theme/qt_theme_style.h"
#include "features/products/presentation/shared/widgets/products_page_shell.h"
#include "features/toppings_discounts/presentation/toppings_discounts_texts.h"
#include "core/locale/localization_extension.h"
#include "platform/async/detach.h"
#include "platform/routing/router.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace brix {

namespace texts = toppings_discounts_texts;

// The render callback uses m_form and widgets that are null until build() has run, so no render
// may happen before then. The building can't move into this constructor, because it calls pure
// virtual methods that the subclass has not yet put in place.
CatalogueEditScreen::CatalogueEditScreen(ProviderContainer& container, Router* router, CatalogueEditLook look,
                                         QWidget* parent)
    : QWidget(parent), m_consumer(container, this, [this] { render(); }), m_look(std::move(look)), m_router(router)
{
    setObjectName(m_look.prefix + QStringLiteral("Screen"));
}

CatalogueEditScreen::~CatalogueEditScreen() = default;

void CatalogueEditScreen::build(CatalogueFormController* form, CatalogueEditing* editing)
{
    m_form = form;
    m_editing = editing;
    const QString& prefix = m_look.prefix;
    // render() selects pages by number, so the order of the addWidget() calls matters: 0 is
    // loading, 1 is failure, 2 is the form.
    m_pages = new QStackedWidget;

    auto* loadingPage = new QWidget;
    auto* loadingColumn = new QVBoxLayout(loadingPage);
    m_loading = new ProgressRing(36, 3, loadingPage);
    m_loading->setObjectName(prefix + QStringLiteral("Loading"));
    loadingColumn->addWidget(m_loading, 0, Qt::AlignCenter);
    m_pages->addWidget(loadingPage);

    auto* errorPage = new QWidget;
    errorPage->setObjectName(prefix + QStringLiteral("Error"));
    auto* errorColumn = new QVBoxLayout(errorPage);
    m_errorHeader = new CatalogueFormHeader(prefix + QStringLiteral("Error"), m_look.leading,
                                            CatalogueFormHeader::Action::text, errorPage);
    // There is nothing to save after a failed load, so this header keeps only its leading button.
    m_errorHeader->actionButton()->hide();
    errorColumn->addWidget(m_errorHeader);
    // The stretches of 1 above and 2 below set the failure view higher than the middle: of 300
    // spare pixels, about 100 go above it and 200 below.
    errorColumn->addStretch(1);
    addFailureNote(errorColumn, errorPage);
    m_failure = new LoadFailureView(prefix + QStringLiteral("Failure"), errorPage);
    errorColumn->addWidget(m_failure);
    errorColumn->addStretch(2);
    m_pages->addWidget(errorPage);

    auto* formPage = new QWidget;
    auto* formColumn = new QVBoxLayout(formPage);
    formColumn->setContentsMargins(0, 0, 0, 0);
    // The header must exist before addFields() is called, since a subclass may connect its fields
    // to saveButton(), which reads m_header.
    m_header = new CatalogueFormHeader(prefix, m_look.leading, m_look.action, formPage);
    formColumn->addWidget(m_header);
    auto* scroll = new QScrollArea(formPage);
    scroll->setObjectName(prefix + QStringLiteral("Scroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    if (!m_look.contentName.isEmpty())
        content->setObjectName(m_look.contentName);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(12, m_look.contentTop, 12, 24);
    column->setSpacing(12);
    // Called before the delete button is added to the column, which is what puts the fields above
    // it.
    addFields(column, content);
    m_delete = new QPushButton(content);
    m_delete->setObjectName(prefix + QStringLiteral("Delete"));
    m_delete->setProperty("variant", QStringLiteral("text"));
    m_delete->setCursor(Qt::PointingHandCursor);
    column->addWidget(m_delete, 0, Qt::AlignHCenter);
    column->addStretch(1);
    scroll->setWidget(content);
    // Has to follow setWidget(), because QScrollArea turns on the background filling of the widget
    // it is given. Set earlier, it would be overridden and the content would cover the page
    // background.
    scroll->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    // The object name in the selector limits the transparent background to this scroll area, so
    // the rule does not cascade to the fields inside it.
    scroll->setStyleSheet(QStringLiteral("QScrollArea#%1 { background: transparent; }").arg(scroll->objectName()));
    formColumn->addWidget(wrapProductsTapToDismissKeyboard(scroll), 1);
    m_pages->addWidget(formPage);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new ProductsPageFrame(m_pages, this));

    const QString logName = m_look.logName;
    connect(m_errorHeader, &CatalogueFormHeader::leadingClicked, this, [this] { closeForm(false); });
    connect(m_failure, &LoadFailureView::retryRequested, this,
            [this, logName] { async::detach(m_editing->load(), logName + QStringLiteral(": retry")); });
    connect(m_header, &CatalogueFormHeader::leadingClicked, this, [this] { closeForm(false); });
    connect(m_header, &CatalogueFormHeader::actionClicked, this, [this, logName] {
        dismissProductsKeyboard();
        async::detach(m_editing->save(), logName + QStringLiteral(": save"));
    });
    connect(m_delete, &QPushButton::clicked, this,
            [this, logName] { async::detach(m_editing->remove(), logName + QStringLiteral(": delete")); });
    connect(form, &CatalogueFormController::changed, this, [this] { m_consumer.scheduleRender(); });
    // A theme change needs both steps: restyle() sets the colours at once, and the scheduled
    // render follows it.
    connect(&ActiveTheme::instance(), &ActiveTheme::changed, this, [this] {
        restyle();
        m_consumer.scheduleRender();
    });
    // Both calls need the finished widgets, including those from addFields(). Rendering now rather
    // than on a schedule gives the page its texts and its state before it is first shown.
    restyle();
    m_consumer.renderNow();
}

QPushButton* CatalogueEditScreen::saveButton() const
{
    return m_header->actionButton();
}

// A widget gets a show event each time it reappears, so m_started limits the automatic load to the
// first one. A return to the page therefore keeps what the user has typed.
void CatalogueEditScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_started)
        return;
    m_started = true;
    QPointer<CatalogueFormController> form(m_form);
    CatalogueEditing* editing = m_editing;
    const QString what = m_look.logName + QStringLiteral(": load");
    // The zero timer puts the load off until the event loop runs again, after the show event is
    // finished. Having this as context cancels it if the screen is destroyed first. The QPointer
    // on the form also stands guard for the plain editing pointer, so the two must share one
    // lifetime, as they do when one controller is passed for both.
    QTimer::singleShot(0, this, [form, editing, what] {
        if (form)
            async::detach(editing->load(), what);
    });
}

void CatalogueEditScreen::restyle()
{
    const AppThemeData theme = AppThemeData::current();
    m_loading->setColor(theme.colors().primary);
    m_errorHeader->restyle();
    m_header->restyle();
    restyleFields();
    // The theme's error colour is used only if it stands out from the page background by at least
    // 3 to 1. A ratio of 2.8 falls back to the form ink, while exactly 3.0 keeps the error colour.
    const QColor danger = contrastRatio(theme.colors().error, kCataloguePageBackground) >= 3.0 ? theme.colors().error
                                                                                               : catalogueFormInk();
    m_delete->setStyleSheet(
        QStringLiteral("QPushButton#%1 { color: %2; }").arg(m_delete->objectName(), QtThemeStyle::css(danger)));
}

void CatalogueEditScreen::render()
{
    // Header and button texts are set before the early returns below, so they follow the current
    // language whichever page is shown.
    const AppLocalizations& t = l10n(m_consumer);
    m_errorHeader->setTexts(t(m_look.texts.leading), QString(), QString());
    m_header->setTexts(t(m_look.texts.leading), t(m_look.texts.title), t(texts::save));
    m_header->setBusy(m_form->isSaving());
    m_delete->setText(t(texts::remove));
    // Loading is tested before failure, so a retry shows the progress even if the previous failure
    // is still recorded.
    if (m_form->isLoading()) {
        m_pages->setCurrentIndex(0);
        return;
    }
    if (m_form->failure() != CatalogueLoadFailure::none) {
        renderFailure(t, m_form->failure() == CatalogueLoadFailure::session);
        m_pages->setCurrentIndex(1);
        return;
    }
    // Reached only when neither loading nor failed, so the fields are not filled from a controller
    // that has no record to show.
    renderFields(t);
    m_pages->setCurrentIndex(2);
}

void CatalogueEditScreen::showMessage(const QString& text)
{
    SnackBar::show(window(), text);
}

void CatalogueEditScreen::closeForm(bool changed)
{
    // m_router is a QPointer: it is null if no router was given or if the router has since been
    // destroyed, and then there is nowhere to go.
    if (!m_router)
        return;
    // Popping with true tells the opener that something changed, and a plain pop carries no
    // result. With no page to go back to, for instance when this one was opened directly by its
    // address, the list route opens and the flag is not passed on.
    if (m_router->canPop()) {
        if (changed)
            m_router->pop(true);
        else
            m_router->pop();
    } else {
        m_router->go(m_look.listRoute);
    }
}

QCoro::Task<bool> CatalogueEditScreen::confirmDelete()
{
    // The texts are looked up when the question is asked, so the dialog uses the language of that
    // moment. The user's answer is returned unchanged.
    const AppLocalizations& t = AppLocalizations::of();
    auto asking = askCatalogueDeletion(this, m_look.deleteDialog, t(m_look.texts.deleteQuestion), t(m_look.texts.deleteText));
    co_return co_await asking;
}

}  // namespace brix
