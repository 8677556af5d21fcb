#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace brix {

// Vietnamese decimal: "." groups, "," before at most three (rounded) fraction digits.
QString customerDetailMoney(double value);
// A history row's amount; none (a text that is no number) shows "—".
QString customerDetailAmountCell(const std::optional<double>& amount);
// "" gives "—"; the first blank becomes "T" and the text is read as an ISO date-time
// (shown in local time "dd/MM/yyyy HH:mm:ss", or without seconds); unreadable texts show
// unchanged.
QString customerDetailDateTime(const QString& text, bool withSeconds = true);

// Pages of a history of `count` rows, 50 a page (1 when there are none).
int customerHistoryTotalPages(qint64 count);
// The page numbers between the previous and next buttons; 0 stands for a gap.
QList<int> customerPaginationItems(int page, int totalPages);

}  // namespace brix
