/*
 * Shows the checkout's small modal dialogs and hands their answers back through coroutines. Each
 * ask or show function builds a CheckoutDialogFrame, fills its content column and button row,
 * connects the buttons to accept or reject, and awaits runCheckoutDialog. The dialog deletes
 * itself on closing, so an answer richer than yes or no lives in a shared pointer held by both the
 * button handlers and the waiting coroutine. Its starting value is what the caller gets when the
 * dialog is dismissed.
 */
#include "features/pos/presentation/checkout/checkout_dialogs.h"

#include "core/theme/qt_theme_style.h"
#include "features/pos/presentation/checkout/checkout_icons.h"
#include "features/pos/presentation/checkout/checkout_style.h"
#include "features/pos/presentation/checkout/checkout_texts.h"
#include "common_widgets/dialog_answer.h"
#include "localization/app_localizations.h"

#include <QCoroSignal>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace brix {

namespace texts = checkout_texts;

namespace {

constexpr int kCheckoutDialogMinWidth = 320;
constexpr int kCheckoutDialogRadius = 12;

}  // namespace

// Turns the dialog's closing into a value a coroutine can await. The answer object has no parent,
// so it outlives the dialog, which is deleted on close. The caller must not touch the dialog after
// the await.
QCoro::Task<bool> runCheckoutDialog(QDialog* dialog)
{
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto* answer = new DialogAnswer();
    QObject::connect(dialog, &QDialog::finished, answer,
                     [answer](int result) { answer->give(result == QDialog::Accepted); });
    // Covers a dialog destroyed without finishing, for instance together with its parent: the
    // waiting coroutine still resumes, with a no.
    QObject::connect(dialog, &QObject::destroyed, answer, [answer] { answer->give(false); });
    dialog->open();
    auto answering = qCoro(answer, &DialogAnswer::answered);
    const bool accepted = co_await answering;
    // The coroutine may be resumed from inside the answer's own signal, so the object is deleted
    // once control is back in the event loop.
    answer->deleteLater();
    co_return accepted;
}

// Lays out three parts from top to bottom: title row, content and buttons. The object name must be
// set here because addButton derives its names from it. The heading takes the spare width of its
// row, and the content takes the spare height.
CheckoutDialogFrame::CheckoutDialogFrame(const QString& name, const QString& title, QWidget* parent)
    : SellingDialogFrame(parent)
{
    const AppColors colors = checkoutColors();
    setObjectName(name);
    setWindowTitle(title);
    setModal(true);
    setCardLook(colors.surface, kCheckoutDialogRadius);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(16);
    m_titleRow = new QHBoxLayout();
    m_titleRow->setSpacing(8);
    auto* heading = checkoutLabel(title, name + QStringLiteral("Title"), checkoutText(20, 600), this);
    m_titleRow->addWidget(heading, 1);
    layout->addLayout(m_titleRow);
    m_content = new QVBoxLayout();
    m_content->setSpacing(8);
    layout->addLayout(m_content, 1);
    m_buttons = new QHBoxLayout();
    m_buttons->setSpacing(8);
    // The leading stretch pushes the buttons added later to the right, in the order they are
    // added.
    m_buttons->addStretch(1);
    layout->addLayout(m_buttons);
}

// The width is measured on showing, because the callers add their content after construction.
void CheckoutDialogFrame::setVisible(bool visible)
{
    if (visible && layout()) {
        // The room never falls below the minimum, which std::clamp needs for its bounds to be in
        // order. A host 1000 wide leaves 968, so a hint of 1200 becomes 968 and one of 200 becomes
        // 320; a host 300 wide still gives 320.
        const int room = std::max(kCheckoutDialogMinWidth, sellingDialogHostSize(parentWidget()).width() - 32);
        setCardWidth(std::clamp(layout()->sizeHint().width(), kCheckoutDialogMinWidth, room));
    }
    SellingDialogFrame::setVisible(visible);
}

QPushButton* CheckoutDialogFrame::addButton(const QString& suffix, const QString& text, const QString& variant)
{
    auto* button = new QPushButton(text, this);
    button->setObjectName(objectName() + suffix);
    button->setProperty("variant", variant);
    button->setCursor(Qt::PointingHandCursor);
    // Without this a button in a dialog becomes the default as it gains focus, and Enter would no
    // longer go to the button chosen with setDefault.
    button->setAutoDefault(false);
    m_buttons->addWidget(button);
    return button;
}

// The code is taken by value so that it lives in the coroutine's frame rather than depending on
// the caller's string.
QCoro::Task<bool> askCheckoutProductNotFound(QString code, QWidget* parent)
{
    auto* dialog = new CheckoutDialogFrame(QStringLiteral("productNotFoundDialog"), texts::tr(texts::notFoundTitle), parent);
    auto* text = checkoutLabel(texts::tr(texts::notFoundBefore) + u'"' + code + u'"' + texts::tr(texts::notFoundAfter),
                               QStringLiteral("productNotFoundDialogText"), checkoutText(14), dialog);
    text->setWordWrap(true);
    dialog->content()->addWidget(text);
    auto* close = dialog->addButton(QStringLiteral("Close"), texts::tr(texts::close), QStringLiteral("text"));
    auto* search = dialog->addButton(QStringLiteral("Search"), texts::tr(texts::findProduct), QStringLiteral("primary"));
    // Enter goes on to the product search; Esc rejects, like the close button.
    search->setDefault(true);
    QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(search, &QPushButton::clicked, dialog, &QDialog::accept);
    auto running = runCheckoutDialog(dialog);
    co_return co_await running;
}

QCoro::Task<bool> askCheckoutCancel(QWidget* parent)
{
    auto* dialog = new CheckoutDialogFrame(QStringLiteral("cancelSaleDialog"), texts::tr(texts::cancelTitle), parent);
    auto* text = checkoutLabel(texts::tr(texts::cancelQuestion), QStringLiteral("cancelSaleDialogText"), checkoutText(14), dialog);
    text->setWordWrap(true);
    dialog->content()->addWidget(text);
    auto* no = dialog->addButton(QStringLiteral("No"), texts::tr(texts::no), QStringLiteral("text"));
    auto* yes = dialog->addButton(QStringLiteral("Yes"), texts::tr(texts::yes), QStringLiteral("danger"));
    // Enter keeps the sale, so cancelling it takes a deliberate press of the other button.
    no->setDefault(true);
    QObject::connect(no, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(yes, &QPushButton::clicked, dialog, &QDialog::accept);
    auto running = runCheckoutDialog(dialog);
    co_return co_await running;
}

// Offers one full-width button per method instead of using the bottom row. The list of methods
// must not be empty, since the first row takes the focus, and a method's name must have at least
// one character.
QCoro::Task<std::optional<PaymentMethod>> askCheckoutPaymentMethod(QWidget* parent)
{
    auto* dialog = new CheckoutDialogFrame(QStringLiteral("paymentMethodDialog"), texts::tr(texts::methodTitle), parent);
    // Stays empty unless a row is clicked, so Esc or a press beside the card returns no method.
    auto chosen = std::make_shared<std::optional<PaymentMethod>>();
    QPushButton* first = nullptr;
    for (PaymentMethod method : checkoutPaymentMethods()) {
        auto* row = new QPushButton(checkoutPaymentMethodLabel(method), dialog);
        QString name = paymentMethodName(method);
        // Capitalises the first letter for the object name: a method named "cash" would give
        // "paymentMethodCash".
        name[0] = name[0].toUpper();
        row->setObjectName(QStringLiteral("paymentMethod") + name);
        row->setProperty("variant", QStringLiteral("outline"));
        row->setCursor(Qt::PointingHandCursor);
        // Lets Enter press whichever row has the focus, as no single row is the fixed default.
        row->setAutoDefault(true);
        row->setMinimumHeight(44);
        row->setStyleSheet(QStringLiteral("text-align: left; padding-left: 16px;"));
        QObject::connect(row, &QPushButton::clicked, dialog, [dialog, chosen, method] {
            *chosen = method;
            dialog->accept();
        });
        dialog->content()->addWidget(row);
        if (!first)
            first = row;
    }
    first->setFocus();
    auto running = runCheckoutDialog(dialog);
    co_await running;
    co_return *chosen;
}

// Reports the paid sale and asks what comes next. The choice is kept apart from the accepted flag,
// because both buttons accept the dialog and the flag alone could not tell them apart.
QCoro::Task<CheckoutSuccessChoice> showCheckoutPaymentSuccess(CheckoutPaidSale sale, QWidget* parent)
{
    const AppColors colors = checkoutColors();
    auto* dialog = new CheckoutDialogFrame(QStringLiteral("paymentSuccessDialog"), texts::tr(texts::successTitle), parent);
    auto* icon = new QLabel(dialog);
    icon->setPixmap(checkoutIconPixmap(CheckoutIcon::checkCircle, colors.success, 28));
    icon->setFixedSize(28, 28);
    // Position 0 puts the icon before the heading, which the frame's constructor has already
    // added.
    dialog->titleRow()->insertWidget(0, icon);
    // The queued text carries a placeholder for the number, while the other text is joined from
    // the parts before and after it.
    const QString said = sale.queued ? texts::tr(texts::successQueued).arg(sale.number)
                                     : texts::tr(texts::successBefore) + sale.number + texts::tr(texts::successAfter);
    auto* text = checkoutLabel(said, QStringLiteral("paymentSuccessDialogText"), checkoutText(14), dialog);
    text->setWordWrap(true);
    dialog->content()->addWidget(text);
    dialog->content()->addSpacing(16);
    dialog->content()->addWidget(checkoutLabel(texts::tr(texts::successNext), QStringLiteral("paymentSuccessDialogNext"),
                                               checkoutText(12).withColor(colors.textSecondary), dialog));
    // Closing the dialog without a button leaves this starting value as the answer.
    auto choice = std::make_shared<CheckoutSuccessChoice>(CheckoutSuccessChoice::dismissed);
    auto* print = dialog->addButton(QStringLiteral("Print"), texts::tr(texts::printInvoice), QStringLiteral("outline"));
    print->setIcon(checkoutIcon(CheckoutIcon::print, colors.primary, 18));
    auto* next = dialog->addButton(QStringLiteral("NewSale"), texts::tr(texts::newSale), QStringLiteral("primary"));
    next->setIcon(checkoutIcon(CheckoutIcon::addToCart, colors.onPrimary, 18));
    next->setDefault(true);
    next->setFocus();
    QObject::connect(print, &QPushButton::clicked, dialog, [dialog, choice] {
        *choice = CheckoutSuccessChoice::print;
        dialog->accept();
    });
    QObject::connect(next, &QPushButton::clicked, dialog, [dialog, choice] {
        *choice = CheckoutSuccessChoice::newSale;
        dialog->accept();
    });
    auto running = runCheckoutDialog(dialog);
    co_await running;
    co_return *choice;
}

namespace {

// Enter in the note field starts a new line; Ctrl+Enter saves.
class CheckoutNoteEdit : public QPlainTextEdit {
public:
    using QPlainTextEdit::QPlainTextEdit;
    // When this is empty, Ctrl+Enter is passed on to the text field like other keys.
    std::function<void()> onSubmit;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // Return is the main key and Enter the one on the number pad; both count.
        const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        if (enter && (event->modifiers() & Qt::ControlModifier) && onSubmit) {
            onSubmit();
            return;
        }
        QPlainTextEdit::keyPressEvent(event);
    }
};

}  // namespace

// Edits a note and tells a cancelled dialog from a cleared note by nesting two optionals. Saving
// after emptying the field gives a set outer value with nothing inside; Esc or the cancel button
// leaves the outer one empty.
QCoro::Task<std::optional<std::optional<QString>>> askCheckoutNote(std::optional<QString> note, QWidget* parent)
{
    auto* dialog = new CheckoutDialogFrame(QStringLiteral("noteDialog"), texts::tr(texts::noteTitle), parent);
    dialog->setMinimumWidth(400);
    auto* field = new CheckoutNoteEdit(dialog);
    field->setObjectName(QStringLiteral("noteDialogField"));
    field->setPlaceholderText(texts::tr(texts::noteHint));
    field->setPlainText(note.value_or(QString()));
    // Tab moves on to the buttons instead of putting a tab character into the note.
    field->setTabChangesFocus(true);
    // Three lines of text.
    field->setFixedHeight(field->fontMetrics().lineSpacing() * 3 + 24);
    dialog->content()->addWidget(field);
    auto* cancel = dialog->addButton(QStringLiteral("Cancel"), texts::tr(texts::cancel), QStringLiteral("text"));
    auto* save = dialog->addButton(QStringLiteral("Save"), texts::tr(texts::save), QStringLiteral("primary"));
    auto typed = std::make_shared<std::optional<std::optional<QString>>>();
    // Shared by the save button and Ctrl+Enter. The text is not trimmed, so a note of spaces is
    // kept as typed.
    auto submit = [dialog, field, typed] {
        const QString text = field->toPlainText();
        *typed = text.isEmpty() ? std::optional<QString>() : std::optional<QString>(text);
        dialog->accept();
    };
    field->onSubmit = submit;
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(save, &QPushButton::clicked, dialog, submit);
    field->setFocus();
    // The cursor starts after the existing text, so typing adds to the note.
    field->moveCursor(QTextCursor::End);
    auto running = runCheckoutDialog(dialog);
    co_await running;
    co_return *typed;
}

// Lists the promotions in a column that scrolls once it grows too tall. The list is taken by
// value, so a cart that changes while the dialog is open does not affect it.
QCoro::Task<> showCheckoutPromotionDetails(QList<AppliedPromotion> promotions, QWidget* parent)
{
    const AppColors colors = checkoutColors();
    auto* dialog = new CheckoutDialogFrame(QStringLiteral("promotionDetailsDialog"), texts::tr(texts::promotionDetails), parent);
    dialog->setMinimumWidth(380);
    auto* scroll = new QScrollArea(dialog);
    scroll->setObjectName(QStringLiteral("promotionDetailsScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* body = new QWidget(scroll);
    body->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    int index = 0;
    for (const AppliedPromotion& promotion : promotions) {
        // The running index keeps the names apart: the first promotion's labels start with
        // "promotionDetail0".
        const QString prefix = QStringLiteral("promotionDetail%1").arg(index++);
        auto* block = new QVBoxLayout();
        block->setSpacing(2);
        auto* name = checkoutLabel(promotion.name, prefix + QStringLiteral("Name"), checkoutText(14, 600), body);
        name->setWordWrap(true);
        block->addWidget(name);
        if (promotion.description && !promotion.description->isEmpty()) {
            auto* description = checkoutLabel(*promotion.description, prefix + QStringLiteral("Description"),
                                              checkoutText(12).withColor(colors.textSecondary), body);
            description->setWordWrap(true);
            block->addWidget(description);
        }
        block->addWidget(checkoutLabel(texts::tr(texts::promotionOff) + checkoutMoney(promotion.discountAmount),
                                       prefix + QStringLiteral("Amount"), checkoutText(14).withColor(colors.success),
                                       body));
        auto* reason = checkoutLabel(texts::tr(texts::promotionReason) + promotion.reason, prefix + QStringLiteral("Reason"),
                                     checkoutText(12).withColor(colors.textSecondary), body);
        reason->setWordWrap(true);
        block->addWidget(reason);
        column->addLayout(block);
    }
    column->addStretch(1);
    scroll->setWidget(body);
    // Measured after the blocks are in place. A column 200 high asks for 204 and so needs no
    // scrolling, while one 500 high asks for 360 and scrolls.
    scroll->setMinimumHeight(std::min(360, body->sizeHint().height() + 4));
    dialog->content()->addWidget(scroll);
    auto* close = dialog->addButton(QStringLiteral("Close"), texts::tr(texts::close), QStringLiteral("text"));
    close->setDefault(true);
    QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::accept);
    auto running = runCheckoutDialog(dialog);
    co_await running;
}

}  // namespace brix
