/*
 * Builds a static column of labels, centred in its widget, for a start that failed. The
 * constructor does the whole job: each text pair goes through AppLocalizations once, and nothing
 * here updates the labels afterwards. The exception only arrives as a parameter; the text shown is
 * a fixed sentence, followed by the log folder when the caller knows it.
 */
#include "app/startup/bootstrap_error_screen.h"

#include "localization/app_localizations.h"

#include <QLabel>
#include <QVBoxLayout>

namespace brix {

namespace {

constexpr TextPair kBootstrapTitle{"Không khởi động được BRIX", "BRIX could not start"};
constexpr TextPair kBootstrapHint{"Dữ liệu cục bộ của ứng dụng có thể bị hỏng. Vui lòng đóng ứng dụng, mở lại; nếu vẫn lỗi hãy "
                         "liên hệ hỗ trợ và gửi kèm thông tin bên dưới.",
                         "The application's local data may be damaged. Please close the application and open it "
                         "again; if it still fails, contact support and send the information below."};
constexpr TextPair kBootstrapError{"Lỗi: Không mở được dữ liệu của ứng dụng trên máy này.",
                          "Error: The application's data on this computer could not be opened."};
constexpr TextPair kBootstrapLogDirectory{"Thư mục log: ", "Log folder: "};

// The label is made without a parent. The layout is already installed on a widget, so adding the
// label hands it to that widget, which deletes it.
QLabel* addLabel(QVBoxLayout* layout, const QString& name, const QString& text, bool selectable)
{
    auto* label = new QLabel(text);
    label->setObjectName(name);
    label->setWordWrap(true);
    // Mouse and keyboard selection lets the user copy the lines meant for support; the title and
    // hint stay plain.
    if (selectable)
        label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    layout->addWidget(label);
    return label;
}

}  // namespace

BootstrapErrorScreen::BootstrapErrorScreen(const std::exception_ptr& error, const std::optional<QString>& logDirectory,
                                           QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("bootstrapErrorScreen"));
    setAutoFillBackground(true);
    auto* outer = new QHBoxLayout(this);
    auto* column = new QWidget(this);
    // Caps the line length, so the wrapped texts stay readable in a wide window.
    column->setMaximumWidth(560);
    outer->addWidget(column, 0, Qt::AlignCenter);
    auto* layout = new QVBoxLayout(column);
    layout->setSpacing(12);
    const AppLocalizations& t = AppLocalizations::of();
    QLabel* title = addLabel(layout, QStringLiteral("bootstrapErrorTitle"), t(kBootstrapTitle), false);
    QFont bold = title->font();
    bold.setBold(true);
    // Relative to the label's inherited font: 10 pt becomes 13 pt.
    bold.setPointSizeF(bold.pointSizeF() * 1.3);
    title->setFont(bold);
    addLabel(layout, QStringLiteral("bootstrapErrorHint"), t(kBootstrapHint), false);
    // The failure itself is in the crash log ("bootstrap failed"), never on the screen.
    Q_UNUSED(error);
    addLabel(layout, QStringLiteral("bootstrapErrorText"), t(kBootstrapError), true);
    // Without a folder the whole label is left out, so its heading never stands alone.
    if (logDirectory)
        addLabel(layout, QStringLiteral("bootstrapErrorLogDirectory"),
                 t(kBootstrapLogDirectory) + *logDirectory, true);
}

}  // namespace brix
