/*
 * Builds a modal question with a title, a text and two buttons, and reports the answer only
 * through the QDialog result. Nothing is reset in this code: the caller has to look for
 * QDialog::Accepted and act on it.
 */
#include "features/settings/presentation/widgets/theme_reset_dialog.h"

#include "common_widgets/themed_text.h"
#include "core/theme/app_theme_data.h"
#include "features/settings/presentation/theme_settings_texts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace brix {

namespace texts = theme_settings_texts;

ThemeResetDialog::ThemeResetDialog(QWidget* parent) : QDialog(parent)
{
    // The texts and colours are read here, once per dialog, so a new language or theme shows up in
    // the next dialog that is constructed.
    const AppLocalizations& l10n = AppLocalizations::of();
    const AppThemeData theme = AppThemeData::current();
    const ColorScheme scheme = theme.colorScheme();
    setObjectName(QStringLiteral("resetThemeDialog"));
    setWindowTitle(l10n(texts::resetDialogTitle));
    setModal(true);
    setMinimumWidth(280);
    setMaximumWidth(560);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(16);
    auto* title = new QLabel(l10n(texts::resetDialogTitle), this);
    title->setObjectName(QStringLiteral("resetThemeDialogTitle"));
    applyTextStyle(title, theme.typo().headlineSmall.withColor(scheme.onSurface));
    layout->addWidget(title);
    auto* text = new QLabel(l10n(texts::resetDialogText), this);
    text->setObjectName(QStringLiteral("resetThemeDialogText"));
    text->setWordWrap(true);
    applyTextStyle(text, theme.typo().bodyMedium.withColor(scheme.onSurfaceVariant));
    layout->addWidget(text);

    // Created without a parent; addLayout() below hands it to the outer layout, which then owns
    // it. The buttons themselves belong to the dialog.
    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(8);
    // The stretch comes first and takes the spare width, which pushes both buttons to the trailing
    // edge.
    buttons->addStretch(1);
    auto* cancel = new QPushButton(l10n(texts::cancel), this);
    cancel->setObjectName(QStringLiteral("resetThemeCancelButton"));
    cancel->setProperty("variant", QStringLiteral("text"));
    auto* reset = new QPushButton(l10n(texts::reset), this);
    reset->setObjectName(QStringLiteral("resetThemeConfirmButton"));
    reset->setProperty("variant", QStringLiteral("primary"));
    buttons->addWidget(cancel);
    buttons->addWidget(reset);
    layout->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(reset, &QPushButton::clicked, this, &QDialog::accept);
}

}  // namespace brix
