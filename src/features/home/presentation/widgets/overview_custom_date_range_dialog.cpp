/*
 * Lets the user choose a first and a last day in a modal overlay and hands the range to the
 * awaiting caller, or nothing when it is closed without applying. The dialog's builder wires the
 * buttons and date fields to a shared controller, which holds the dates and reports through
 * onChanged and onFinished. The answer is a completion shared by the callbacks and the caller, so
 * it can be given by a button, by dismissing the overlay or by the overlay's destruction. Each
 * date field opens a separate picker as a detached task, whose result goes back into the
 * controller.
 */
#include "features/home/presentation/widgets/overview_custom_date_range_dialog.h"

#include "common_widgets/glyph_icon.h"
#include "common_widgets/modal_overlay.h"
#include "common_widgets/themed_text.h"
#include "core/theme/app_theme_data.h"
#include "core/theme/qt_theme_style.h"
#include "common_widgets/date_filter/overview_custom_range_controller.h"
#include "common_widgets/date_filter/overview_texts.h"
#include "common_widgets/date_filter/overview_date_pickers.h"
#include "common_widgets/date_filter/overview_overlay_parts.h"
#include "platform/async/completion.h"
#include "platform/async/detach.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace brix {

namespace texts = overview_texts;

namespace {

// One date field: its label above a bordered box with the date and a calendar icon.
struct OverviewDateField {
    // The box takes the clicks and the focus; the label inside it is the text that is rewritten
    // when the dates change. Both belong to the widget tree, not to this struct.
    QPushButton* box = nullptr;
    QLabel* date = nullptr;
};

// `name` becomes the box's object name and its style sheet selector, and the caption and date text
// add "Label" and "Text" to it. Each field in a dialog therefore needs its own name.
OverviewDateField addOverviewDateField(QVBoxLayout* column, const QString& label, const QString& name, QWidget* parent)
{
    const AppThemeData theme = AppThemeData::current();
    const AppColors colors = theme.colors();
    auto* caption = new QLabel(label, parent);
    caption->setObjectName(name + QStringLiteral("Label"));
    applyTextStyle(caption, theme.typo().labelLarge.withColor(colors.textSecondary));
    column->addWidget(caption);

    OverviewDateField field;
    field.box = new QPushButton(parent);
    field.box->setObjectName(name);
    field.box->setCursor(Qt::PointingHandCursor);
    field.box->setMinimumHeight(44);
    field.box->setAccessibleName(label);
    QColor focus = colors.primary;
    // The first arg() fills %1 to %3 in one pass, and each later one takes the lowest place left:
    // the radius goes to %4, the focus colour to %5. The content height of 42 plus two borders of
    // 1 px makes the 44 set as minimum above.
    field.box->setStyleSheet(QStringLiteral("QPushButton#%1 { background: %2; border: 1px solid %3; border-radius: %4px; "
                                            "padding: 0px; min-height: 42px; text-align: left; }"
                                            "QPushButton#%1:hover, QPushButton#%1:focus { border-color: %5; }")
                                 .arg(name, QtThemeStyle::css(colors.surface), QtThemeStyle::css(colors.border))
                                 .arg(int(theme.radius().md))
                                 .arg(QtThemeStyle::css(focus)));
    auto* row = new QHBoxLayout(field.box);
    row->setContentsMargins(12, 0, 12, 0);
    field.date = new QLabel(field.box);
    field.date->setObjectName(name + QStringLiteral("Text"));
    // The labels cover the button, so they let the mouse through; otherwise a click on the date or
    // the icon would depend on the label passing it on.
    field.date->setAttribute(Qt::WA_TransparentForMouseEvents);
    applyTextStyle(field.date, theme.typo().bodyLarge.withColor(colors.textPrimary));
    auto* icon = new QLabel(field.box);
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    icon->setPixmap(GlyphIcon::pixmap(Glyph::calendar, colors.textSecondary, 20));
    row->addWidget(field.date, 1);
    row->addWidget(icon);
    column->addWidget(field.box);
    return field;
}

// Opens the picker on the field's present date and stores the choice in the same field. The
// pointers and the label are taken by value because the coroutine outlives the click that started
// it; `l10n` stays a reference and must outlive the picker.
QCoro::Task<> pickOverviewFieldDate(QPointer<QWidget> panel, std::shared_ptr<OverviewCustomRangeController> controller,
                                    bool fromField, QString label, const AppLocalizations& l10n)
{
    const QDate current = fromField ? controller->from() : controller->to();
    auto picking = showOverviewDatePicker(panel, current, controller->bounds(), label, l10n);
    const std::optional<QDate> picked = co_await picking;
    // Checked after the wait, because much can happen while the picker is open: the panel may be
    // deleted, the dialog finished, or the picker left without a date. In each case the controller
    // keeps its dates.
    if (!panel || controller->isFinished() || !picked)
        co_return;
    if (fromField)
        controller->pickFrom(*picked);
    else
        controller->pickTo(*picked);
}

// Builds, wires and opens the overlay, then returns at once with an answer that is still open. The
// caller waits for it; nothing here blocks.
async::Completion<std::optional<OverviewDateRange>> openOverviewCustomDateRangeDialog(QWidget* host,
                                                                                     const QDateTime& from,
                                                                                     const QDateTime& to,
                                                                                     const AppLocalizations& l10n,
                                                                                     const Clock& clock)
{
    async::Completion<std::optional<OverviewDateRange>> answer;
    const AppThemeData theme = AppThemeData::current();
    const AppColors colors = theme.colors();
    auto controller = std::make_shared<OverviewCustomRangeController>(from, to, overviewCustomDialogBounds(clock));
    // The overlay is put on the host's top-level window, so `host` may be a small widget somewhere
    // inside it.
    auto* overlay = new ModalOverlay(host->window(), ModalOverlay::Placement::centered, 460,
                                     QStringLiteral("overviewCustomRangeDialog"));
    QWidget* panel = overlay->panel();
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 8, 0, 16);
    column->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(8, 0, 8, 8);
    auto* close = new QToolButton(panel);
    close->setObjectName(QStringLiteral("overviewCustomRangeDialogCloseButton"));
    close->setIcon(GlyphIcon::icon(Glyph::close, colors.textPrimary, 22));
    close->setIconSize(QSize(22, 22));
    close->setFixedSize(40, 40);
    close->setToolTip(l10n(texts::close));
    close->setCursor(Qt::PointingHandCursor);
    auto* title = overviewOverlayTitle(l10n(texts::selectDateRange), QStringLiteral("overviewCustomRangeDialogTitle"), panel);
    title->setAlignment(Qt::AlignCenter);
    auto* headerApply =
        overviewOverlayButton(l10n(texts::apply), QStringLiteral("overviewCustomRangeDialogApplyButton"), "text", panel);
    header->addWidget(close);
    // The stretch gives the title the width left between the close and apply buttons.
    header->addWidget(title, 1);
    header->addWidget(headerApply);
    column->addLayout(header);
    auto* divider = new QFrame(panel);
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(QtThemeStyle::css(colors.divider)));
    column->addWidget(divider);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(20, 16, 20, 0);
    body->setSpacing(8);
    body->addWidget(overviewOverlayCaption(l10n(texts::rangeHint), QStringLiteral("overviewCustomRangeDialogHint"), panel));
    body->addSpacing(8);
    const OverviewDateField fromField =
        addOverviewDateField(body, l10n(texts::fromDate), QStringLiteral("overviewCustomRangeDialogFromField"), panel);
    body->addSpacing(8);
    const OverviewDateField toField =
        addOverviewDateField(body, l10n(texts::toDate), QStringLiteral("overviewCustomRangeDialogToField"), panel);
    body->addSpacing(16);
    auto* footer = new QHBoxLayout;
    footer->setSpacing(8);
    // Takes the spare width on the left, which pushes both buttons to the right edge.
    footer->addStretch(1);
    auto* cancel = overviewOverlayButton(l10n(texts::cancel), QStringLiteral("overviewCustomRangeDialogCancelButton"),
                                         "outline", panel);
    auto* filter = overviewOverlayButton(l10n(texts::applyFilter), QStringLiteral("overviewCustomRangeDialogFilterButton"),
                                         "primary", panel);
    footer->addWidget(cancel);
    footer->addWidget(filter);
    body->addLayout(footer);
    column->addLayout(body);

    const auto showDates = [controller, fromText = fromField.date, toText = toField.date] {
        fromText->setText(overviewDayText(controller->from()));
        toText->setText(overviewDayText(controller->to()));
    };
    // Fills both fields before the dialog opens, since the callback is not attached until the next
    // line.
    showDates();
    controller->onChanged = showDates;
    // The callback below may run after the overlay has been deleted; the guarded pointer is null
    // by then and finish() is skipped.
    const QPointer<ModalOverlay> guard(overlay);
    controller->onFinished = [guard, answer](std::optional<OverviewDateRange> range) {
        // The answer comes before the overlay is told to finish, so the empty answer sent on its
        // destruction cannot get in ahead of the chosen range.
        answer.complete(range);
        if (guard)
            guard->finish();
    };
    overlay->onClosed = [controller](bool dismissed) {
        // Only a dismissal goes back to the controller; a close that the controller itself began
        // through finish() needs no second one.
        if (dismissed)
            controller->close();
    };
    // Ends the caller's wait even if the overlay is deleted without being finished, for example
    // together with its window. No context object is given, and the lambda holds its own handle on
    // the answer.
    QObject::connect(overlay, &QObject::destroyed, [answer] { answer.complete(std::optional<OverviewDateRange>()); });
    // Close and cancel both give up through the controller, and the two apply buttons below both
    // call apply(), so the header and the footer cannot differ in result. The overlay as context
    // ends these connections with it.
    QObject::connect(close, &QToolButton::clicked, overlay, [controller] { controller->close(); });
    QObject::connect(cancel, &QPushButton::clicked, overlay, [controller] { controller->close(); });
    QObject::connect(headerApply, &QPushButton::clicked, overlay, [controller] { controller->apply(); });
    QObject::connect(filter, &QPushButton::clicked, overlay, [controller] { controller->apply(); });
    const QPointer<QWidget> panelGuard(panel);
    const QString fromLabel = l10n(texts::fromDate);
    const QString toLabel = l10n(texts::toDate);
    // Everything but `l10n` is copied into the handler; `l10n` is used at each click, so it has to
    // live as long as the dialog.
    QObject::connect(fromField.box, &QPushButton::clicked, overlay, [=, &l10n] {
        async::detach(pickOverviewFieldDate(panelGuard, controller, true, fromLabel, l10n),
                      QStringLiteral("overview from date"));
    });
    QObject::connect(toField.box, &QPushButton::clicked, overlay, [=, &l10n] {
        async::detach(pickOverviewFieldDate(panelGuard, controller, false, toLabel, l10n),
                      QStringLiteral("overview to date"));
    });
    // Each call links one pair and starts from the widget the previous call ended with, so the
    // order of the calls matters. The chain runs through the fields and the footer first, and then
    // the header.
    QWidget::setTabOrder(fromField.box, toField.box);
    QWidget::setTabOrder(toField.box, cancel);
    QWidget::setTabOrder(cancel, filter);
    QWidget::setTabOrder(filter, close);
    QWidget::setTabOrder(close, headerApply);
    overlay->open();
    // Puts the keyboard at the start of the tab chain set above.
    fromField.box->setFocus();
    return answer;
}

}  // namespace

// A coroutine that ends when the dialog has an answer. The dates are taken by value, so they live
// in its frame; `l10n` and `clock` are references and must stay valid until it ends.
QCoro::Task<std::optional<OverviewDateRange>> showOverviewCustomDateRangeDialog(QWidget* host, QDateTime from,
                                                                                QDateTime to,
                                                                                const AppLocalizations& l10n,
                                                                                const Clock& clock)
{
    // With no host there is no window to cover, so the result is the same empty one as a cancelled
    // dialog.
    if (!host)
        co_return std::nullopt;
    const async::Completion<std::optional<OverviewDateRange>> answer =
        openOverviewCustomDateRangeDialog(host, from, to, l10n, clock);
    const std::optional<OverviewDateRange> picked = co_await answer;
    co_return picked;
}

}  // namespace brix
