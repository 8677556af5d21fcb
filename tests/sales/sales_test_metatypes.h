#pragma once

// Data-table types shared by several test files of this area, declared once.

#include <QMetaType>
#include <QString>

#include <optional>

Q_DECLARE_METATYPE(std::optional<QString>)
