#pragma once

#include <QAbstractButton>
#include <QWidget>

#include <functional>

class QLabel;
class QToolButton;

namespace brix {

class SettingsPageHeader;

// The page shell of the table management page: a header and below it the body filling
// the height, inside SettingsPageFrame on the page colour. The header is a 48 px bar with
// the centred title on phones, and a back arrow followed by a larger bold title on tablet and
// desktop windows; an empty (trimmed) title gives no header. Children are named
// <prefix>Header (the bar), <prefix>WideHeader, <prefix>WideBackButton, <prefix>WideTitle.
class SettingsCatalogPageScaffold : public QWidget {
    Q_OBJECT
public:
    SettingsCatalogPageScaffold(const QString& prefix, QWidget* body, std::function<void()> back,
                                QWidget* parent = nullptr);

    void setTexts(const QString& title, const QString& backTooltip);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void pickHeader();

    SettingsPageHeader* m_bar;
    QWidget* m_wide;
    QToolButton* m_wideBack;
    QLabel* m_wideTitle;
    QString m_title;
};

// A row of the settings lists on the card colour: the label and a chevron; a click, Enter,
// Return or Space opens it.
class SettingsLinkRow : public QAbstractButton {
    Q_OBJECT
public:
    explicit SettingsLinkRow(QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace brix
