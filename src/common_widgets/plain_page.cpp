/*
 * Shows one centred title in the active language. The constructor and setTitle do not fill the
 * label themselves but call renderNow() on m_consumer, which was given render() as its callback.
 */
#include "common_widgets/plain_page.h"

#include "core/locale/localization_extension.h"

#include <QLabel>
#include <QVBoxLayout>

namespace brix {

// m_label is declared before m_consumer and so exists before a callback that uses it is handed
// over.
PlainPage::PlainPage(ProviderContainer& container, const QString& objectName, TextPair title, QWidget* parent)
    : QWidget(parent), m_title(title), m_label(new QLabel(this)), m_consumer(container, this, [this] { render(); })
{
    setObjectName(objectName);
    m_label->setObjectName(QStringLiteral("plainPageTitle"));
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setWordWrap(true);
    QFont font = m_label->font();
    font.setPointSizeF(18);
    font.setWeight(QFont::DemiBold);
    m_label->setFont(font);
    auto* column = new QVBoxLayout(this);
    column->addWidget(m_label, 1);
    m_consumer.renderNow();
}

QString PlainPage::title() const
{
    return m_label->text();
}

void PlainPage::setTitle(TextPair title)
{
    m_title = title;
    m_consumer.renderNow();
}

void PlainPage::render()
{
    m_label->setText(l10n(m_consumer).text(m_title));
}

}  // namespace brix
