#pragma once

#include "core/theme/app_theme_config.h"
#include "core/theme/app_theme_data.h"

#include <QWidget>

namespace brix {

// One theme on the theme settings page: its colour swatch, name, description and a radio
// mark. The selected one sits on the primary-container colour.
class ThemeOptionTile : public QWidget {
    Q_OBJECT
public:
    ThemeOptionTile(const AppThemeConfig& theme, bool selected, const AppThemeData& tokens, QWidget* parent = nullptr);

    bool isSelected() const { return m_selected; }
    // Taps are ignored while not tappable (following the system theme).
    void setTappable(bool tappable);

signals:
    void tapped();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool m_selected;
    bool m_tappable = true;
    AppThemeData m_tokens;
};

}  // namespace brix
