#pragma once

#include <QWidget>

class QLabel;
class QToolButton;

namespace brix {

// The 48 px bar of the settings pages on the card colour with a divider line below: a back
// arrow at the left and the title centred over the whole width. Children are named
// <prefix>BackButton and <prefix>Title.
class SettingsPageHeader : public QWidget {
    Q_OBJECT
public:
    explicit SettingsPageHeader(const QString& prefix, QWidget* parent = nullptr);

    void setTexts(const QString& title, const QString& backTooltip);
    QString title() const;

signals:
    void backClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyTheme();

    QToolButton* m_back;
    QLabel* m_title;
};

// A 1 px line in the settings divider colour, across the width.
class SettingsDivider : public QWidget {
public:
    explicit SettingsDivider(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace brix
