#pragma once

#include <QWidget>

class QLabel;

namespace brix {

class ToggleSwitch;

// A block on the card colour: the title (and an optional subtitle below it) taking the
// width, and a switch in the theme's primary colour at the right. Children are named
// <prefix>Title, <prefix>Subtitle and <prefix>Switch.
class SettingsSwitchBlock : public QWidget {
    Q_OBJECT
public:
    SettingsSwitchBlock(const QString& prefix, bool withSubtitle, QWidget* parent = nullptr);

    void setTexts(const QString& title, const QString& subtitle = {});
    void setChecked(bool checked);
    ToggleSwitch* toggle() const { return m_switch; }

signals:
    void toggled(bool checked);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void applyTheme();

    QLabel* m_title;
    QLabel* m_subtitle = nullptr;
    ToggleSwitch* m_switch;
};

}  // namespace brix
