#pragma once

#include "common_widgets/catalogue/catalogue_page_frame.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace brix {

// The shell of a catalogue or customer list page, inside a CataloguePageFrame: a header
// (back button, title, add action), a search field and the body filling the rest.
//  - Tablet and desktop header: the back button when there is a back action, the trimmed
//    title as a bold heading (or free space when blank), a filled add button with a plus.
//  - Phone header: a bar 40 high with the back button at the left, the title centred and
//    a plus icon at the right whose tooltip is the add text.
//  - The search field shows only while the hint is not blank.
// Object names: "catalogueBackButton", "catalogueTitle", "catalogueAddButton" (tablet and
// desktop), "catalogueAddIconButton" (phone), "catalogueSearchField".
class CataloguePageScaffold : public QWidget {
    Q_OBJECT
public:
    struct Config {
        std::optional<QString> title;
        QWidget* body = nullptr;
        QString searchHint;
        std::function<void()> onBack;  // none: no back button
        std::function<void()> onAdd;
        QString addLabel;
        QColor background;
    };

    explicit CataloguePageScaffold(Config config, QWidget* parent = nullptr);

    // The field the search text is typed in (the page listens to its changes).
    QLineEdit* searchField() const { return m_search; }
    QWidget* body() const { return m_body; }

    // The texts again, for a change of language.
    void setTexts(std::optional<QString> title, const QString& searchHint, const QString& addLabel);
    bool hasSearch() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    class Header;
    void restyle();
    void relayout();

    Config m_config;
    CataloguePageFrame* m_frame = nullptr;
    Header* m_header = nullptr;
    QToolButton* m_back = nullptr;
    QLabel* m_title = nullptr;
    QPushButton* m_add = nullptr;
    QToolButton* m_addIcon = nullptr;
    QLineEdit* m_search = nullptr;
    QAction* m_searchIcon = nullptr;
    QWidget* m_body = nullptr;
    DeviceClass m_device = DeviceClass::desktop;
    bool m_styled = false;
};

}  // namespace brix
