#pragma once

#include "localization/app_localizations.h"
#include "platform/state/state.h"

#include <QWidget>

class QLabel;

namespace brix {

// The page a route shows until its screen is built: the screen's title, centred, in the
// active language.
class PlainPage : public QWidget {
public:
    PlainPage(ProviderContainer& container, const QString& objectName, TextPair title, QWidget* parent = nullptr);

    QString title() const;

protected:
    void setTitle(TextPair title);

private:
    void render();

    TextPair m_title;
    QLabel* m_label;
    ProviderConsumer m_consumer;
};

}  // namespace brix
