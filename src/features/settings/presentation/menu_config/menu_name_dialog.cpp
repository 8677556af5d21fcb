/*
 * Asks for a menu name and reports the answer through answered(). The buttons, Enter, Escape and
 * closing the window all lead to finish(), which lets one answer through and then blocks further
 * ones. Cancel closes the dialog at once, while save and delete leave it open and busy until the
 * receiver closes it or calls setBusy(false) for another try.
 */
#include "features/settings/presentation/menu_config/menu_name_dialog.h"

#include "core/theme/qt_theme_style.h"
#include "features/settings/presentation/menu_config/store_menu_config_look.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace brix {

namespace {

constexpr TextPair kMenuNameHint = TextPair::same("Tên nhóm menu");
constexpr TextPair kSave{"Lưu", "Save"};
constexpr TextPair kDelete = TextPair::same("Xóa");

}  // namespace

MenuNameDialog::MenuNameDialog(const QString& title, const QString& name, bool withDelete, QWidget* parent)
    : QDialog(parent)
{
    const AppLocalizations& t = AppLocalizations::of();
    setObjectName(withDelete ? QStringLiteral("editMenuDialog") : QStringLiteral("addMenuDialog"));
    setWindowTitle(title);
    setModal(true);
    auto* column = new QVBoxLayout(this);
    auto* heading = new QLabel(title, this);
    heading->setObjectName(QStringLiteral("menuDialogTitle"));
    QFont font = QtThemeStyle::font(AppThemeData::current().typo().titleMedium, this->font());
    font.setWeight(QFont::DemiBold);
    heading->setFont(font);
    column->addWidget(heading);
    m_field = new QLineEdit(name, this);
    m_field->setObjectName(QStringLiteral("menuNameField"));
    m_field->setPlaceholderText(t(kMenuNameHint));
    m_field->setMinimumWidth(320);
    column->addWidget(m_field);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(t(kStoreMenuCancel), this);
    cancel->setObjectName(QStringLiteral("menuDialogCancel"));
    connect(cancel, &QPushButton::clicked, this, [this] { finish(cancelled); });
    buttons->addWidget(cancel);
    if (withDelete) {
        auto* remove = new QPushButton(t(kDelete), this);
        remove->setObjectName(QStringLiteral("menuDialogDelete"));
        remove->setStyleSheet(QStringLiteral("color: %1;").arg(QtThemeStyle::css(storeMenuColors().error)));
        connect(remove, &QPushButton::clicked, this, [this] { finish(deleted); });
        buttons->addWidget(remove);
    }
    auto* save = new QPushButton(t(kSave), this);
    save->setObjectName(QStringLiteral("menuDialogSave"));
    save->setDefault(true);
    connect(save, &QPushButton::clicked, this, [this] { finish(saved); });
    buttons->addWidget(save);
    column->addLayout(buttons);
    // Collected once, after the last button is added, because setBusy() works from this list.
    // Labels are left out and keep their normal look while busy.
    for (QWidget* input : findChildren<QWidget*>())
        if (qobject_cast<QLineEdit*>(input) || qobject_cast<QPushButton*>(input))
            m_inputs << input;
    connect(m_field, &QLineEdit::returnPressed, this, [this] { finish(saved); });
    m_field->setFocus();
}

void MenuNameDialog::finish(Answer answer)
{
    // One answer at a time: Enter in the field also presses the default "Lưu".
    if (m_busy)
        return;
    m_answer = answer;
    // The base class reject() is called on purpose: the override below calls finish() again and
    // would recurse without end.
    if (answer == cancelled)
        QDialog::reject();
    else
        m_busy = true;
    // m_answer and m_busy are set before the signal, so a receiver may read answer() or call
    // setBusy() right away.
    emit answered(answer);
}

// Escape and the window's close button arrive here. While busy, finish() returns early, so the
// dialog stays open during a write.
void MenuNameDialog::reject()
{
    finish(cancelled);
}

// Passing false after a failed write allows a new answer and leaves the typed name untouched. The
// field is focused again because disabling it took the focus away.
void MenuNameDialog::setBusy(bool busy)
{
    m_busy = busy;
    for (QWidget* input : m_inputs)
        input->setEnabled(!busy);
    if (!busy)
        m_field->setFocus();
}

}  // namespace brix
