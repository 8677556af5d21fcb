#pragma once

#include "platform/json/json.h"

#include <QList>
#include <QString>

#include <optional>

namespace brix {

// One panel's place on the home grid (12 columns by default).
struct HomeLayoutItem {
    QString id;
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    int minW = 1;
    int minH = 1;

    // "id" text and numbers "x", "y", "w", "h" are required (fractions dropped), "minW" and
    // "minH" are 1 when absent; anything else throws std::invalid_argument naming the key.
    static HomeLayoutItem fromJson(const Json& json);
    Json toJson() const;
    // "HomeLayoutItem(id: a, x: 0, y: 0, w: 12, h: 2, minW: 6, minH: 2)".
    QString toString() const;

    bool operator==(const HomeLayoutItem&) const = default;
};

// One panel: the server's "settings" are kept as `config`.
struct HomeWidget {
    QString id;
    QString type;
    std::optional<QString> title;
    std::optional<Json> config;

    Json toJson() const;
    // "HomeWidget(id: a, type: a, title: A, config: null)".
    QString toString() const;

    bool operator==(const HomeWidget&) const = default;
};

struct HomeConfig {
    QList<HomeLayoutItem> layout;
    QList<HomeWidget> widgets;

    Json toJson() const;
    // "HomeConfig(layout: [...], widgets: [...])".
    QString toString() const;

    bool operator==(const HomeConfig&) const = default;
};

// The built-in home page: five panels on a 12-column grid.
class HomeDefaultConfig {
public:
    HomeDefaultConfig() = delete;

    static QList<HomeWidget> defaultWidgets();
    static QList<HomeLayoutItem> defaultLayout();
    static HomeConfig defaultConfig();
};

}  // namespace brix
