/*
 * Stacks the loading, error and form pages of an account page and shows one at a time by index.
 * The constructor adds the first two; setForm() must then be called once, before the form is to be
 * shown, so that it lands at index 2. The error title and retry label are left empty here for the
 * owner to fill through the accessors.
 */
#include "features/settings/presentation/widgets/account_page_states.h"

#include "common_widgets/progress_ring.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace brix {

AccountPageStates::AccountPageStates(const QString& prefix, QWidget* parent) : QStackedWidget(parent)
{
    setObjectName(prefix + QStringLiteral("States"));

    auto* loading = new QWidget(this);
    loading->setObjectName(prefix + QStringLiteral("Loading"));
    auto* loadingLayout = new QVBoxLayout(loading);
    loadingLayout->addWidget(new ProgressRing(36, 3.5, loading), 0, Qt::AlignCenter);
    addWidget(loading);

    auto* error = new QWidget(this);
    error->setObjectName(prefix + QStringLiteral("Error"));
    auto* errorLayout = new QVBoxLayout(error);
    errorLayout->setContentsMargins(24, 24, 24, 24);
    errorLayout->addStretch(1);
    m_errorTitle = new QLabel(error);
    m_errorTitle->setObjectName(prefix + QStringLiteral("ErrorTitle"));
    m_errorTitle->setAlignment(Qt::AlignCenter);
    m_errorTitle->setWordWrap(true);
    m_errorText = new QLabel(error);
    m_errorText->setObjectName(prefix + QStringLiteral("ErrorText"));
    m_errorText->setAlignment(Qt::AlignCenter);
    m_errorText->setWordWrap(true);
    m_retry = new QPushButton(error);
    m_retry->setObjectName(prefix + QStringLiteral("RetryButton"));
    m_retry->setProperty("variant", QStringLiteral("primary"));
    m_retry->setCursor(Qt::PointingHandCursor);
    errorLayout->addWidget(m_errorTitle);
    errorLayout->addSpacing(8);
    errorLayout->addWidget(m_errorText);
    errorLayout->addSpacing(16);
    errorLayout->addWidget(m_retry, 0, Qt::AlignCenter);
    errorLayout->addStretch(1);
    addWidget(error);
}

// The stack becomes the form's parent and so deletes it.
void AccountPageStates::setForm(QWidget* form)
{
    addWidget(form);
}

// Loading wins over an error: showState(true, "x") shows the ring and leaves the old error text.
// An empty error string still counts as an error, since only its presence is tested.
void AccountPageStates::showState(bool loading, const std::optional<QString>& error)
{
    if (loading) {
        setCurrentIndex(0);
    } else if (error) {
        m_errorText->setText(*error);
        setCurrentIndex(1);
    } else {
        // QStackedWidget ignores an index it does not have, so without a form the previous page
        // stays up.
        setCurrentIndex(2);
    }
}

}  // namespace brix
