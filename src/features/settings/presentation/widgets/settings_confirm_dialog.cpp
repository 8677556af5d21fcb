/*
 * Shows a modal question and lets a coroutine wait for the yes or no. The constructor builds the
 * widgets from Content and ties the two buttons to reject() and accept(). ask() opens the dialog
 * without a nested event loop and turns its end into one bool through a DialogAnswer. That object
 * is fed by the dialog's finished and destroyed signals, so the waiting caller also resumes when
 * the dialog is deleted without being answered.
 */
#include "features/settings/presentation/widgets/settings_confirm_dialog.h"

#include "common_widgets/themed_text.h"
#include "core/theme/app_theme_data.h"
#include "features/settings/presentation/widgets/account_icons.h"
#include "common_widgets/dialog_answer.h"

#include <QCoroSignal>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace brix {

SettingsConfirmDialog::SettingsConfirmDialog(const QString& name, const Content& content, QWidget* parent)
    : QDialog(parent)
{
    const AppThemeData theme = AppThemeData::current();
    const ColorScheme scheme = theme.colorScheme();
    setObjectName(name);
    setWindowTitle(content.title);
    setModal(true);
    setMinimumWidth(280);
    setMaximumWidth(480);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 16);
    layout->setSpacing(16);
    auto* title = new QLabel(content.title, this);
    title->setObjectName(name + QStringLiteral("Title"));
    applyTextStyle(title, theme.typo().headlineSmall.withColor(scheme.onSurface));
    layout->addWidget(title);
    auto* text = new QLabel(content.text, this);
    text->setObjectName(name + QStringLiteral("Text"));
    text->setWordWrap(true);
    applyTextStyle(text, theme.typo().bodyMedium.withColor(scheme.onSurfaceVariant));
    layout->addWidget(text);

    if (!content.warning.isEmpty()) {
        auto* box = new QFrame(this);
        box->setObjectName(name + QStringLiteral("Warning"));
        // The id selector limits the background to this box; a bare rule would also reach the
        // labels inside it. For the name "logoutDialog" it reads "#logoutDialogWarning".
        box->setStyleSheet(QStringLiteral("#%1 { background: #FFF3E0; border-radius: 8px; }").arg(box->objectName()));
        auto* row = new QHBoxLayout(box);
        row->setContentsMargins(12, 10, 12, 10);
        row->setSpacing(8);
        auto* icon = new QLabel(box);
        icon->setPixmap(accountIconPixmap(AccountIcon::warning, QColor(0xFF, 0x98, 0x00), 20));
        icon->setFixedSize(20, 20);
        // Top alignment keeps the icon beside the first line when the warning wraps.
        row->addWidget(icon, 0, Qt::AlignTop);
        auto* warning = new QLabel(content.warning, box);
        warning->setObjectName(name + QStringLiteral("WarningText"));
        warning->setWordWrap(true);
        row->addWidget(warning, 1);
        layout->addWidget(box);
    }

    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(8);
    buttons->addStretch(1);
    auto* cancel = new QPushButton(content.cancel, this);
    cancel->setObjectName(name + QStringLiteral("CancelButton"));
    cancel->setProperty("variant", QStringLiteral("text"));
    auto* confirm = new QPushButton(content.confirm, this);
    confirm->setObjectName(name + QStringLiteral("ConfirmButton"));
    confirm->setProperty("variant", QStringLiteral("text"));
    // A default-constructed QColor is invalid, so leaving confirmColor out keeps the button's
    // normal style.
    if (content.confirmColor.isValid())
        confirm->setStyleSheet(QStringLiteral("QPushButton { color: %1; font-weight: 600; }").arg(content.confirmColor.name()));
    for (QPushButton* button : {cancel, confirm}) {
        button->setCursor(Qt::PointingHandCursor);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(confirm, &QPushButton::clicked, this, &QDialog::accept);
}

// `content` is taken by value and lives in the coroutine frame, while `name` and `parent` are used
// only before the co_await.
QCoro::Task<bool> SettingsConfirmDialog::ask(const QString& name, Content content, QWidget* parent)
{
    auto* dialog = new SettingsConfirmDialog(name, content, parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Has no parent on purpose of lifetime: as a child of the dialog it would be destroyed with it
    // while the coroutine still waits on its signal. It is released below.
    auto* answer = new DialogAnswer();
    connect(dialog, &QDialog::finished, answer, [answer](int result) { answer->give(result == QDialog::Accepted); });
    // On an ordinary close both signals arrive: finished first with the real result, then
    // destroyed when WA_DeleteOnClose removes the dialog. If the parent takes the dialog down
    // unanswered, only this one comes and the answer is no.
    connect(dialog, &QObject::destroyed, answer, [answer] { answer->give(false); });
    dialog->open();
    // open() returns at once and the user's answer comes from later events, so the wait is in
    // place before it.
    auto answering = qCoro(answer, &DialogAnswer::answered);
    const bool confirmed = co_await answering;
    // deleteLater() rather than delete, since the coroutine may have been resumed from inside this
    // object's own signal.
    answer->deleteLater();
    co_return confirmed;
}

}  // namespace brix

