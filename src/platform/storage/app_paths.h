#pragma once

#include <QString>

namespace brix {

// The application's folders. Normally QStandardPaths (application support = the app data
// location, documents, temporary); tests either enable QStandardPaths test mode or put all
// three under one root with setOverrideRoot. Each getter creates its folder when missing.
class AppPaths {
public:
    static QString applicationSupport();
    static QString documents();
    static QString temporary();

    // root/"application_support", root/"documents", root/"temporary" from now on.
    static void setOverrideRoot(const QString& root);
    static void clearOverrideRoot();
};

}  // namespace brix
