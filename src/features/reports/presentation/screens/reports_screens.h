#pragma once

#include "common_widgets/plain_page.h"

namespace brix {

// The reports menu and one report. Each shows its title on a plain page until the screen itself is built.

class AdaptiveReportsMenuScreen final : public PlainPage {
public:
    explicit AdaptiveReportsMenuScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

// One report, by its id; it reads its own query parameters.
class ReportDetailEntryScreen final : public PlainPage {
public:
    ReportDetailEntryScreen(ProviderContainer& container, QString reportId, QWidget* parent = nullptr);
    const QString& reportId() const { return m_reportId; }

private:
    QString m_reportId;
    QByteArray m_title;  // the menu entry's title, kept for the page's text pair
};

}  // namespace brix
