#pragma once

#include <QWidget>

class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace brix {

class ProgressRing;
class SettingsPageHeader;
class ToggleSwitch;

// One row under the switch of a store configuration form: the label, 160 wide, and the
// control at the right of the rest.
class StoreConfigFormRow : public QWidget {
    Q_OBJECT
public:
    StoreConfigFormRow(const QString& name, QWidget* control, QWidget* parent = nullptr);

    void setLabel(const QString& label);
    QWidget* control() const { return m_control; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void applyTheme();

    QLabel* m_label;
    QWidget* m_control;
};

// The form page of a store setting kept on the back office: a header (a centred bar on
// phones, a back arrow and a bold title elsewhere), a card holding the switch with its
// description and the extra rows, and the Save button (centred on phones, at the right
// elsewhere) that shows a small progress ring while saving. Children are named
// <prefix>Header, <prefix>WideHeader, <prefix>WideBackButton, <prefix>WideTitle,
// <prefix>Description, <prefix>Switch and <prefix>SaveButton.
class StoreConfigFormPage : public QWidget {
    Q_OBJECT
public:
    explicit StoreConfigFormPage(const QString& prefix, QWidget* parent = nullptr);

    void setTexts(const QString& title, const QString& description, const QString& saveText,
                  const QString& backTooltip);
    void setSwitchValue(bool on);
    void setSaving(bool saving);
    void addRow(StoreConfigFormRow* row);

    ToggleSwitch* toggle() const { return m_switch; }
    QPushButton* saveButton() const { return m_save; }

signals:
    void switchToggled(bool on);
    void saveClicked();
    void backClicked();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void applyTheme();
    void pickLayout();

    SettingsPageHeader* m_bar;
    QWidget* m_wide;
    QToolButton* m_wideBack;
    QLabel* m_wideTitle;
    QWidget* m_body;
    QVBoxLayout* m_bodyLayout;
    QWidget* m_card;
    QVBoxLayout* m_rows;
    QLabel* m_description;
    ToggleSwitch* m_switch;
    QWidget* m_buttonRow;
    QPushButton* m_save;
    ProgressRing* m_ring;
    QString m_saveText;
    bool m_phone = false;
};

}  // namespace brix
