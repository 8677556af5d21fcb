/*
 * Assembles a page from a header bar, a search field and a body inside a page frame, and keeps it
 * in step with texts, theme and device class. Updates run down a chain: setTexts() stores the
 * strings and calls restyle(), which sets colours, icons and fonts and calls relayout(), which
 * decides what is visible and how high the header is. A theme change enters at restyle(), a show
 * or a new device class at relayout(), and other resizes only place the header's controls again.
 */
#include "common_widgets/catalogue/catalogue_page_scaffold.h"

#include "common_widgets/catalogue/catalogue_look.h"
#include "core/theme/active_theme.h"
#include "core/theme/app_theme_data.h"
#include "core/theme/qt_theme_style.h"

#include <QAction>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace brix {

// Places the header's controls by hand: on phones they overlap in one bar.
class CataloguePageScaffold::Header : public QWidget {
public:
    // The header reaches the controls through its owner, so preferredHeight() and place() need the
    // scaffold's constructor to have created them.
    explicit Header(CataloguePageScaffold* owner) : QWidget(owner), m_owner(owner)
    {
        setObjectName(QStringLiteral("catalogueHeader"));
    }

    int preferredHeight() const
    {
        if (m_owner->m_device == DeviceClass::mobile)
            return 40;
        const int button = m_owner->m_add->sizeHint().height();
        // isHidden() reports the control's own flag, whereas isVisible() would be false for every
        // control until the window is shown, and relayout() runs before that.
        const int title = !m_owner->m_title->isHidden() ? m_owner->m_title->sizeHint().height() : 0;
        // A button 32 high beside a title 28 high gives 32 + 16 = 48.
        return std::max(button, title) + 16;
    }

    void place()
    {
        auto* o = m_owner;
        const bool phone = o->m_device == DeviceClass::mobile;
        const int h = height();
        int left = 0;
        if (!o->m_back->isHidden()) {
            const QSize s(40, 40);
            o->m_back->setGeometry(0, (h - s.height()) / 2, s.width(), s.height());
            left = s.width() + 8;
        }
        // The add action has two buttons, and only the one relayout() shows for this device class
        // is placed. The cast gives both branches of the conditional a common type.
        QWidget* add = phone ? static_cast<QWidget*>(o->m_addIcon) : o->m_add;
        const QSize addSize = phone ? QSize(40, 40) : o->m_add->sizeHint();
        add->setGeometry(width() - addSize.width(), (h - addSize.height()) / 2, addSize.width(), addSize.height());
        if (o->m_title->isHidden())
            return;
        if (phone) {
            // Centred over the whole bar, between the two buttons.
            const int side = 48;
            o->m_title->setAlignment(Qt::AlignCenter);
            // Each side keeps 40 for a button and 8 of gap, even when the back button is hidden,
            // or the title would shift off centre. A bar 360 wide leaves the title 264.
            o->m_title->setGeometry(side, 0, std::max(0, width() - 2 * side), h);
        } else {
            o->m_title->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
            // Reads add->x(), so the button has to be placed first. With a bar of 900, an add
            // button of 120 and a back button, the title gets 780 - 48 - 12 = 720.
            o->m_title->setGeometry(left, 0, std::max(0, add->x() - left - 12), h);
        }
    }

protected:
    void resizeEvent(QResizeEvent*) override { place(); }

private:
    CataloguePageScaffold* m_owner;
};

CataloguePageScaffold::CataloguePageScaffold(Config config, QWidget* parent)
    : QWidget(parent), m_config(std::move(config))
{
    setObjectName(QStringLiteral("cataloguePageScaffold"));
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("catalogueScaffoldContent"));
    // The header is built with the scaffold as its owner and then moved into the content; the
    // owner pointer stays as it was.
    m_header = new Header(this);
    m_header->setParent(content);

    m_back = new QToolButton(m_header);
    m_back->setObjectName(QStringLiteral("catalogueBackButton"));
    m_back->setAutoRaise(true);
    m_back->setCursor(Qt::PointingHandCursor);
    m_back->setIconSize(QSize(24, 24));
    // The callback is looked up at the click, and an empty one is ignored.
    connect(m_back, &QToolButton::clicked, this, [this] {
        if (m_config.onBack)
            m_config.onBack();
    });

    m_title = new QLabel(m_header);
    m_title->setObjectName(QStringLiteral("catalogueTitle"));

    m_add = new QPushButton(m_header);
    m_add->setObjectName(QStringLiteral("catalogueAddButton"));
    m_add->setProperty("variant", QStringLiteral("primary"));
    m_add->setCursor(Qt::PointingHandCursor);
    m_add->setIconSize(QSize(18, 18));
    m_addIcon = new QToolButton(m_header);
    m_addIcon->setObjectName(QStringLiteral("catalogueAddIconButton"));
    m_addIcon->setAutoRaise(true);
    m_addIcon->setCursor(Qt::PointingHandCursor);
    m_addIcon->setIconSize(QSize(24, 24));
    for (QAbstractButton* button : {static_cast<QAbstractButton*>(m_add), static_cast<QAbstractButton*>(m_addIcon)}) {
        connect(button, &QAbstractButton::clicked, this, [this] {
            if (m_config.onAdd)
                m_config.onAdd();
        });
    }

    m_search = new QLineEdit(content);
    m_search->setObjectName(QStringLiteral("catalogueSearchField"));
    m_search->setClearButtonEnabled(true);
    m_search->setMinimumHeight(40);
    // The action starts with an empty icon because its colour depends on the theme; restyle()
    // supplies it.
    m_searchIcon = m_search->addAction(QIcon(), QLineEdit::LeadingPosition);

    // A missing body is replaced by an empty widget, which takes the stretch and keeps the header
    // and search field at the top.
    m_body = m_config.body ? m_config.body : new QWidget;
    m_body->setParent(content);
    // Only the body is watched: a press on the header or the search field does not go through this
    // filter.
    wrapCatalogueTapToDismissKeyboard(m_body);

    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 8, 0, 0);
    column->setSpacing(8);
    column->addWidget(m_header);
    column->addWidget(m_search);
    column->addWidget(m_body, 1);

    m_frame = new CataloguePageFrame(content, m_config.background, this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_frame);

    // Tab runs from back through add and search to the body. Hidden widgets are skipped, so both
    // add buttons can stay in the chain.
    setTabOrder(m_back, m_add);
    setTabOrder(m_add, m_addIcon);
    setTabOrder(m_addIcon, m_search);
    setTabOrder(m_search, m_body);

    connect(&ActiveTheme::instance(), &ActiveTheme::changed, this, [this] { restyle(); });
    // Comes last because it runs the whole chain down to relayout(), which touches every control
    // made above.
    setTexts(m_config.title, m_config.searchHint, m_config.addLabel);
}

// A hint of nothing but spaces counts as none, and relayout() then hides the field.
bool CataloguePageScaffold::hasSearch() const
{
    return !m_config.searchHint.trimmed().isEmpty();
}

void CataloguePageScaffold::setTexts(std::optional<QString> title, const QString& searchHint, const QString& addLabel)
{
    // Unchanged strings cost nothing. The constructor's call passes the strings already held in
    // m_config, which compare equal, so m_styled has to let that first call through.
    if (m_styled && title == m_config.title && searchHint == m_config.searchHint && addLabel == m_config.addLabel)
        return;
    m_styled = true;
    m_config.title = std::move(title);
    m_config.searchHint = searchHint;
    m_config.addLabel = addLabel;
    // An absent title and a blank one both end up empty, which relayout() takes as the sign to
    // hide the label.
    const QString trimmed = m_config.title.value_or(QString()).trimmed();
    m_title->setText(trimmed);
    m_search->setPlaceholderText(searchHint);
    m_search->setAccessibleName(searchHint);
    m_add->setText(addLabel);
    m_addIcon->setToolTip(addLabel);
    m_addIcon->setAccessibleName(addLabel);
    restyle();
}

void CataloguePageScaffold::restyle()
{
    const AppThemeData theme = AppThemeData::current();
    const AppColors colors = theme.colors();
    // The back arrow, the title and the phone's add icon lie directly on the page, so their ink is
    // measured against its colour. The search field paints a surface of its own and uses the
    // theme's colours.
    const QColor ink = catalogueInkOn(m_config.background, colors);
    m_back->setIcon(catalogueGlyphIcon(CatalogueGlyph::arrowBack, ink, 24));
    m_addIcon->setIcon(catalogueGlyphIcon(CatalogueGlyph::add, ink, 24));
    m_add->setIcon(catalogueGlyphIcon(CatalogueGlyph::add, colors.onPrimary, 18));
    QFont titleFont = QtThemeStyle::font(theme.typo().titleLarge);
    titleFont.setWeight(QFont::Bold);
    m_title->setFont(titleFont);
    m_title->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(QtThemeStyle::css(ink)));
    m_searchIcon->setIcon(catalogueGlyphIcon(CatalogueGlyph::search, colors.textSecondary, 20));
    m_search->setStyleSheet(QStringLiteral("QLineEdit#catalogueSearchField { background: %1; color: %2; border: none; "
                                           "border-radius: %3px; padding: 6px 10px; }")
                                .arg(QtThemeStyle::css(colors.surface), QtThemeStyle::css(colors.textPrimary))
                                .arg(int(theme.radius().md)));
    // A new font or text changes the size hints from which the header's height is computed.
    relayout();
}

// Visibility is set first because preferredHeight() and place() skip hidden controls. place() is
// called explicitly since an unchanged height brings no resize event.
void CataloguePageScaffold::relayout()
{
    m_device = deviceClassOf(this);
    const bool phone = m_device == DeviceClass::mobile;
    m_back->setVisible(bool(m_config.onBack));
    m_title->setVisible(!m_title->text().isEmpty());
    m_add->setVisible(!phone);
    m_addIcon->setVisible(phone);
    m_search->setVisible(hasSearch());
    m_header->setFixedHeight(m_header->preferredHeight());
    m_header->place();
}

void CataloguePageScaffold::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Visibility and header height depend on the device class, so within one class it is enough to
    // place the controls for the new width.
    if (deviceClassOf(this) != m_device)
        relayout();
    else
        m_header->place();
}

bool CataloguePageScaffold::event(QEvent* event)
{
    // The device class may have changed while the page was hidden, so it is read again before the
    // base class handles the show.
    if (event->type() == QEvent::Show)
        relayout();
    return QWidget::event(event);
}

}  // namespace brix
