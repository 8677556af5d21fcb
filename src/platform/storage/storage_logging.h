/*
 * Declares the lcStorage logging category so that several sources can log under it.
 */
#pragma once

#include <QLoggingCategory>

namespace brix {
Q_DECLARE_LOGGING_CATEGORY(lcStorage)
}
