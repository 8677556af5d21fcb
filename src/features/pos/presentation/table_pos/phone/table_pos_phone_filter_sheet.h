#pragma once

// The phone filter sheets ("Lọc khu vực", "Lọc danh mục"): a bottom sheet with a drag
// handle, a title, a caption and a list of options, the chosen one ticked; sized to its
// content, at most 55 % of the window. A tap on an option closes it with that choice; a tap
// beside it or Esc closes it without one.

#include <QCoroTask>
#include <QDialog>

#include <functional>
#include <optional>

class QVBoxLayout;

namespace brix {

struct TablePosPhoneFilterOption {
    std::optional<QString> id;  // none: "all"
    QString label;
    bool selected = false;
};

struct TablePosPhoneFilterSheetContent {
    QString title;
    QString caption;
    QList<TablePosPhoneFilterOption> options;
    QString message;       // shown instead of the options when set
    bool loading = false;  // a progress indicator instead of the options
    std::function<void()> retry;  // set: the message is a failed load, with "Thử lại"
};

class TablePosPhoneFilterSheet : public QDialog {
    Q_OBJECT
public:
    TablePosPhoneFilterSheet(TablePosPhoneFilterSheetContent content, QWidget* parent);

    // The option tapped; set when the sheet was accepted.
    const std::optional<TablePosPhoneFilterOption>& chosen() const { return m_chosen; }
    void choose(int optionIndex);
    // Up to this many options are buttons; a longer list is one list view over the options
    // (phoneFilterSheetList), so that thousands of areas make no widget each.
    static constexpr int kMaxOptionButtons = 40;
    // Shows other options (the list finished loading while the sheet was open).
    void setContent(TablePosPhoneFilterSheetContent content);
    QWidget* card() const { return m_card; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeCard();
    void showContent();

    TablePosPhoneFilterSheetContent m_content;
    QWidget* m_card = nullptr;
    QVBoxLayout* m_column = nullptr;
    QWidget* m_body = nullptr;  // the progress, the message or the options
    std::optional<TablePosPhoneFilterOption> m_chosen;
};

// The option chosen (its id, none for "all"); std::nullopt when dismissed. `prepare` sees the
// sheet before it opens (to keep it up to date).
QCoro::Task<std::optional<TablePosPhoneFilterOption>> showTablePosPhoneFilterSheet(
    QWidget* parent, TablePosPhoneFilterSheetContent content,
    std::function<void(TablePosPhoneFilterSheet*)> prepare = {});

}  // namespace brix
