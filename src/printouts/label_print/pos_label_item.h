#pragma once

#include "sales/state/models/pos_order_item.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

namespace brix {

// One sticker to print: one unit of an order line.
struct PosLabelItem {
    QString productName;            // as entered; the layouts print a default for a blank one
    QStringList toppingTexts;       // lines under the name (unit, topping groups)
    std::optional<QString> note;    // trimmed; none when blank
    double unitPrice = 0;           // one unit of the line, in đồng
    QString tableName;              // "" when the table is not printed
    int index = 1;                  // 1-based among all labels of the planned lines
    int total = 1;
    QDateTime printedAt;            // shared by every label of one run

    bool operator==(const PosLabelItem&) const = default;
};

// Label counts per label key, in the order the keys first appeared among the order lines.
class PosLabelCounts {
public:
    PosLabelCounts() = default;
    PosLabelCounts(std::initializer_list<std::pair<QString, int>> entries);

    // 0 for a key that is not there.
    int value(const QString& key) const;
    bool contains(const QString& key) const;
    // Replaces the count of a key, or appends the key.
    void set(const QString& key, int count);
    void add(const QString& key, int count) { set(key, value(key) + count); }
    void remove(const QString& key);

    bool isEmpty() const { return m_entries.empty(); }
    int size() const { return int(m_entries.size()); }
    const std::vector<std::pair<QString, int>>& entries() const { return m_entries; }

    bool operator==(const PosLabelCounts&) const = default;

private:
    std::vector<std::pair<QString, int>> m_entries;
};

// The plan for one order line: which of its labels print now and their numbers.
struct PosLabelPrintLine {
    PosOrderItem item;
    int alreadyPrinted = 0;  // labels of the line counted as printed before
    int toPrint = 1;         // labels of the line to print now
    int startIndex = 0;      // labels of all earlier planned lines

    bool operator==(const PosLabelPrintLine&) const = default;
};

}  // namespace brix
