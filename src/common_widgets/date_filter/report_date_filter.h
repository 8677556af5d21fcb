#pragma once

// The report date filter: eight ready-made periods relative to today or a free range, and
// the device scope. It only answers; the caller writes the range into its route.

#include <QCoroTask>
#include <QDate>
#include <QString>

#include <optional>
#include <utility>

class QWidget;

namespace brix {

enum class ReportDatePreset { today, yesterday, thisWeek, lastWeek, thisMonth, lastMonth, thisYear, lastYear };
inline constexpr ReportDatePreset kReportDatePresets[] = {
    ReportDatePreset::today,     ReportDatePreset::yesterday, ReportDatePreset::thisWeek, ReportDatePreset::lastWeek,
    ReportDatePreset::thisMonth, ReportDatePreset::lastMonth, ReportDatePreset::thisYear, ReportDatePreset::lastYear};

enum class ReportDeviceFilterScope { allSalesDevices, thisSalesDevice };

struct ReportDateFilterResult {
    QDate from;
    QDate to;
    ReportDeviceFilterScope deviceScope = ReportDeviceFilterScope::allSalesDevices;

    bool operator==(const ReportDateFilterResult&) const = default;
};

QString reportDatePresetLabel(ReportDatePreset preset);
QString reportDeviceScopeLabel(ReportDeviceFilterScope scope);
// "this" for this sales device, "all" otherwise (the route query's words).
QString reportDeviceScopeQuery(ReportDeviceFilterScope scope);
// "this", ignoring case, is this sales device; anything else all devices.
ReportDeviceFilterScope reportDeviceScopeFromQuery(const std::optional<QString>& value);

// The range of a preset on `today` (weeks start on Monday; "this" periods end today).
std::pair<QDate, QDate> reportRangeForPreset(ReportDatePreset preset, const QDate& today);

// What the dialog shows and returns, without widgets.
class ReportDateFilterState {
public:
    // Opens on the first preset whose range equals the given one, else on the free range.
    ReportDateFilterState(ReportDeviceFilterScope scope, const QDate& from, const QDate& to, const QDate& today);

    bool presetTab() const { return m_presetTab; }
    ReportDatePreset selectedPreset() const { return m_selectedPreset; }
    QDate customFrom() const { return m_customFrom; }
    QDate customTo() const { return m_customTo; }
    ReportDeviceFilterScope deviceScope() const { return m_deviceScope; }

    void showPresets(bool presets) { m_presetTab = presets; }
    void selectPreset(ReportDatePreset preset) { m_selectedPreset = preset; }
    void selectDeviceScope(ReportDeviceFilterScope scope) { m_deviceScope = scope; }
    // A picked date switches to the free range.
    void pickFrom(const QDate& date);
    void pickTo(const QDate& date);

    // The preset computed again on `today`, or the free range the right way round.
    ReportDateFilterResult apply(const QDate& today) const;

private:
    bool m_presetTab = true;
    ReportDatePreset m_selectedPreset = ReportDatePreset::today;
    QDate m_customFrom;
    QDate m_customTo;
    ReportDeviceFilterScope m_deviceScope;
};

// The dialog over the window of `host`. The chosen range and scope, or nothing when it was
// closed without "Lọc". Object names: "reportDateFilter", "reportDateFilterClose",
// "reportDateFilterApply", "reportDateFilterPresetTab", "reportDateFilterCustomTab",
// "reportDatePreset_<index>", "reportDateFilterFrom", "reportDateFilterTo",
// "reportDeviceScope_all", "reportDeviceScope_this".
QCoro::Task<std::optional<ReportDateFilterResult>> showReportDateFilterModal(QWidget* host,
                                                                              ReportDeviceFilterScope scope,
                                                                              QDate from, QDate to);

}  // namespace brix
