#pragma once

#include <QColor>
#include <QString>

class QLabel;
class QWidget;

namespace brix {

// The report screens' look, from the theme's tokens, as one style sheet on the root of a
// report screen; it follows theme changes. Children pick their part with the dynamic
// property "reportsRole": "page", "card", "flatCard", "panel", "bar", "title", "heading",
// "body", "caption", "strong", "rule", "groupHeader", "tile", "tileSelected", "accent".
void applyReportsStyle(QWidget* root);

// A label with a role (word-wrapped unless `wrap` is false).
QLabel* reportsLabel(const QString& text, const char* role, QWidget* parent = nullptr, bool wrap = true);
// A thin horizontal rule.
QWidget* reportsRule(QWidget* parent = nullptr);
// Marks a widget with a role and lets it paint its own background.
void setReportsRole(QWidget* widget, const char* role);

// Meaningful colours of the reports, from the theme: revenue (green), counts (blue),
// averages (violet), tax (red), vouchers (amber) and neutral grey.
struct ReportsPalette {
    QColor revenue;
    QColor count;
    QColor average;
    QColor tax;
    QColor voucher;
    QColor neutral;
    static ReportsPalette current();
};

}  // namespace brix
