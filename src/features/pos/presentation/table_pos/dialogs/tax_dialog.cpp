/*
 * Builds the modal tax percent dialog and hands its result to a waiting coroutine. The constructor
 * lays out a header holding the save button, then the percent field and a hidden error line. The
 * save button and Enter both lead to save(), which either shows the reader's message and stays
 * open, or stores the percent and accepts. showTablePosTaxDialog opens the dialog, waits for it to
 * finish and reads the stored percent only after acceptance.
 */
#include "features/pos/presentation/table_pos/dialogs/tax_dialog.h"

#include "common_widgets/themed_text.h"
#include "core/theme/app_theme_data.h"
#include "features/pos/presentation/table_pos/dialogs/selling_dialog_frame.h"
#include "features/pos/presentation/table_pos/table_pos_dialog_answer.h"
#include "features/pos/presentation/table_pos/table_pos_small_dialog_states.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace brix {

namespace {

constexpr TextPair kTaxTitle = TextPair::same("Thuế");
constexpr TextPair kTaxSave = TextPair::same("Lưu");

}  // namespace

TablePosTaxDialog::TablePosTaxDialog(double currentPercent, QWidget* parent) : SellingDialogFrame(parent)
{
    setObjectName(QStringLiteral("tablePosTaxDialog"));
    const AppThemeData theme = AppThemeData::current();
    const AppColors c = theme.colors();
    const QString title = AppLocalizations::of().text(kTaxTitle);
    setWindowTitle(title);
    setModal(true);
    // Leaves 24 pixels of the host's width free, within 300 to 420: a host 360 wide gives a card
    // of 336, one 800 wide gives 420.
    setCardWidth(std::min(420, std::max(300, sellingDialogHostSize(parent).width() - 24)));
    styleSellingDialog(this, 16);

    auto* save = new QPushButton(AppLocalizations::of().text(kTaxSave));
    save->setObjectName(QStringLiteral("taxDialogSave"));
    save->setProperty("variant", QStringLiteral("text"));
    // QDialog clicks an auto-default button on Enter; with returnPressed already connected to
    // save(), that could run the save twice.
    save->setAutoDefault(false);
    save->setCursor(Qt::PointingHandCursor);
    connect(save, &QPushButton::clicked, this, &TablePosTaxDialog::save);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 4, 0, 16);
    root->setSpacing(0);
    const int headerHeight = sellingDialogDevice(parent) == PosDeviceType::mobile ? 52 : 56;
    const SellingDialogHeader header = buildSellingDialogHeader(this, QStringLiteral("taxDialog"), title, headerHeight, save);
    root->addWidget(header.row);
    root->addWidget(sellingDialogDivider(this));

    auto* fieldRow = new QHBoxLayout();
    fieldRow->setContentsMargins(16, 16, 16, 0);
    fieldRow->setSpacing(8);
    m_field = new QLineEdit(TablePosTaxDialogState::start(currentPercent).text, this);
    m_field->setObjectName(QStringLiteral("taxDialogField"));
    m_field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    m_field->setMinimumHeight(44);
    auto* suffix = new QLabel(QStringLiteral("%"), this);
    applyTextStyle(suffix, theme.typo().bodyLarge.withColor(c.textSecondary));
    fieldRow->addWidget(m_field, 1);
    fieldRow->addWidget(suffix);
    root->addLayout(fieldRow);
    m_error = new QLabel(this);
    m_error->setObjectName(QStringLiteral("taxDialogError"));
    m_error->setWordWrap(true);
    m_error->setContentsMargins(16, 6, 16, 0);
    applyTextStyle(m_error, theme.typo().bodySmall.withColor(c.error));
    m_error->hide();
    root->addWidget(m_error);
    connect(m_field, &QLineEdit::returnPressed, this, &TablePosTaxDialog::save);
    // Tab goes from the field to save and then to the close cross, rather than following the order
    // in which the widgets were created.
    setTabOrder(m_field, save);
    setTabOrder(save, header.close);
    m_field->setFocus();
    // With the current percent selected, the first key typed replaces it.
    m_field->selectAll();
}

void TablePosTaxDialog::save()
{
    const TablePosEntryReading reading = readTablePosTaxPercent(m_field->text());
    if (!reading.value) {
        m_error->setText(reading.error);
        m_error->show();
        m_field->setProperty("error", true);
        // A style sheet does not re-evaluate property selectors when a dynamic property changes,
        // so the field is polished again to pick up its error look.
        m_field->style()->unpolish(m_field);
        m_field->style()->polish(m_field);
        return;
    }
    // Stored before accept(), because the waiting coroutine reads it once the dialog has finished.
    // The clamp holds the result within 0 to 100, and blank text arrives here as 0, so clearing
    // the field saves a zero tax.
    m_saved = std::clamp(*reading.value, 0.0, 100.0);
    accept();
}

QCoro::Task<std::optional<double>> showTablePosTaxDialog(QWidget* parent, double currentPercent)
{
    // The dialog may be destroyed along with its parent while the coroutine is suspended; the
    // QPointer then turns null and the result stays empty.
    QPointer<TablePosTaxDialog> dialog = new TablePosTaxDialog(currentPercent, parent);
    auto opening = openTablePosDialog(dialog);
    const bool accepted = co_await opening;
    std::optional<double> percent;
    if (dialog) {
        if (accepted)
            percent = dialog->savedPercent();
        dialog->deleteLater();
    }
    co_return percent;
}

}  // namespace brix
