/*
 * Builds the store information page as plain Qt widgets and keeps them in step with a
 * StoreInfoController, which holds the record, the logo and the busy marks. The constructor makes
 * the widgets once without texts; render() then puts in texts, colours and fonts on each run, so a
 * change of language, theme or controller state goes through the same path. Typed text lives in
 * the editors themselves: form() reads it out for a save and fillFields() writes a loaded record
 * in. Controller tasks are started detached, and their outcome comes back through changed() or the
 * view's snack bar.
 */
#include "features/settings/presentation/store_info/store_info_screen.h"

#include "common_widgets/glyph_icon.h"
#include "common_widgets/network_image_view.h"
#include "common_widgets/snack_bar.h"
#include "core/account/session_providers.h"
#include "core/navigation/pop_or_go.h"
#include "core/theme/active_theme.h"
#include "core/theme/app_theme_data.h"
#include "core/theme/qt_theme_style.h"
#include "features/settings/presentation/shared/settings_colors.h"
#include "features/settings/presentation/store_info/store_info_texts.h"
#include "features/settings/presentation/widgets/account_page_header.h"
#include "features/settings/presentation/widgets/account_page_states.h"
#include "features/settings/presentation/widgets/settings_page_header.h"
#include "core/locale/localization_extension.h"
#include "platform/async/detach.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace brix {

namespace {

namespace storeInfoScreenTexts = store_info_texts;

// Side of the square logo in pixels. The frame in buildLogo() and the place of the remove button
// are both worked out from it.
constexpr int kStoreInfoLogoSize = 120;

// A row of the form on the card colour.
class StoreInfoRow : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // The colour is read at paint time, so after a theme change a repaint is enough and no style
    // has to be reset on the row.
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), SettingsColors::current().card); }
};

}  // namespace

// The page passes itself to the controller as its view and as its QObject parent. The order in the
// body matters: build() has to come before the first renderNow(), because render() uses the widget
// pointers without checks and they are null until then.
StoreInfoScreen::StoreInfoScreen(ProviderContainer& container, Router* router, QWidget* parent)
    : QWidget(parent),
      m_router(router),
      m_controller(new StoreInfoController(container, *this, this)),
      m_consumer(container, this, [this] { render(); })
{
    setObjectName(QStringLiteral("storeInfoScreen"));
    build();
    // Controller changes render at once, so the busy marks and the logo shown follow the
    // controller's state without waiting for another event.
    connect(m_controller, &StoreInfoController::changed, this, [this] { m_consumer.renderNow(); });
    connect(&ActiveTheme::instance(), &ActiveTheme::changed, this, [this] { m_consumer.renderNow(); });
    m_consumer.renderNow();
    // Loads after the first frame.
    QPointer<StoreInfoController> controller(m_controller);
    // A zero timer fires once control is back in the event loop, after the constructor has
    // returned. The page is the timer's context, so a page destroyed before then cancels the call;
    // the QPointer covers the controller in the same way.
    QTimer::singleShot(0, this, [controller] {
        if (controller)
            async::detach(controller->load(), QStringLiteral("store information: load"));
    });
}

// The page holds one child, the states widget, which is given the form and the error parts.
// render() ends by telling it the loading mark and the error.
void StoreInfoScreen::build()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_states = new AccountPageStates(QStringLiteral("storeInfo"), this);
    // Retry runs the same load() as the first opening, so both take the same path through the
    // controller.
    connect(m_states->retryButton(), &QPushButton::clicked, this,
            [this] { async::detach(m_controller->load(), QStringLiteral("store information: retry")); });
    layout->addWidget(m_states);
    m_states->setForm(buildForm());
}

// The logo and its button are placed by hand inside a fixed frame instead of by a layout, because
// the button has to overlap the picture's corner.
QWidget* StoreInfoScreen::buildLogo(QWidget* parent)
{
    auto* row = new StoreInfoRow(parent);
    row->setObjectName(QStringLiteral("storeInfoLogoRow"));
    auto* layout = new QVBoxLayout(row);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(12);
    auto* frame = new QWidget(row);
    // The extra 12 pixels give the remove button room to stick out: the frame is 132 by 132, the
    // logo covers x 0 to 120 and y 12 to 132, and the 26 pixel button at x 106 ends at 132, level
    // with the frame's right edge. It overlaps the logo by 14 pixels each way.
    frame->setFixedSize(kStoreInfoLogoSize + 12, kStoreInfoLogoSize + 12);
    m_logo = new NetworkImageView(frame);
    m_logo->setObjectName(QStringLiteral("storeInfoLogo"));
    m_logo->setGeometry(0, 12, kStoreInfoLogoSize, kStoreInfoLogoSize);
    m_removeLogo = new QToolButton(frame);
    m_removeLogo->setObjectName(QStringLiteral("storeInfoRemoveLogoButton"));
    m_removeLogo->setFixedSize(26, 26);
    m_removeLogo->setIconSize(QSize(14, 14));
    m_removeLogo->setCursor(Qt::PointingHandCursor);
    m_removeLogo->move(kStoreInfoLogoSize - 14, 0);
    connect(m_removeLogo, &QToolButton::clicked, this, [this] { m_controller->removeLogo(); });
    layout->addWidget(frame, 0, Qt::AlignHCenter);
    m_chooseLogo = new QPushButton(row);
    m_chooseLogo->setObjectName(QStringLiteral("storeInfoChooseLogoButton"));
    m_chooseLogo->setProperty("variant", QStringLiteral("outline"));
    m_chooseLogo->setCursor(Qt::PointingHandCursor);
    connect(m_chooseLogo, &QPushButton::clicked, this,
            [this] { async::detach(m_controller->pickLogo(this), QStringLiteral("store information: pick logo")); });
    layout->addWidget(m_chooseLogo, 0, Qt::AlignHCenter);
    return row;
}

// Makes one row of label, editor and divider and records the pair under the field's key. The label
// stays empty here; its TextPair is kept so that render() can set the text in the current
// language.
void StoreInfoScreen::addFieldRow(QVBoxLayout* layout, QWidget* parent, const StoreInfoField& field)
{
    const QString name = QStringLiteral("storeInfo") + QLatin1String(field.name);
    auto* row = new StoreInfoRow(parent);
    row->setObjectName(name + QStringLiteral("Row"));
    auto* column = new QVBoxLayout(row);
    column->setContentsMargins(16, 10, 16, 8);
    column->setSpacing(4);
    FieldWidgets widgets;
    widgets.text = field.label;
    widgets.label = new QLabel(row);
    widgets.label->setObjectName(name + QStringLiteral("Label"));
    widgets.label->setWordWrap(true);
    // Labels in this list get their font and colour together in render(); one left out would keep
    // the default look.
    m_labels.append(widgets.label);
    column->addWidget(widgets.label);
    if (field.lines > 1) {
        auto* editor = new QPlainTextEdit(row);
        // Without this, Tab would put a tab character into the text and keyboard users could not
        // move on to the next field.
        editor->setTabChangesFocus(true);
        // The line count travels on the widget because the height depends on the font, which is
        // not chosen until render().
        editor->setProperty("storeInfoLines", field.lines);
        widgets.editor = editor;
    } else {
        auto* editor = new QLineEdit(row);
        editor->setMinimumHeight(36);
        const QString key = QLatin1String(field.key);
        // These hints steer an input method such as an on-screen keyboard. They do not check the
        // text, so what form() returns can still hold other characters.
        if (key == QLatin1String("phone") || key == QLatin1String("mobile"))
            editor->setInputMethodHints(Qt::ImhDialableCharactersOnly);
        else if (key == QLatin1String("email"))
            editor->setInputMethodHints(Qt::ImhEmailCharactersOnly);
        else if (key == QLatin1String("website"))
            editor->setInputMethodHints(Qt::ImhUrlCharactersOnly);
        // Enter saves from a one-line field. The multi-line editor has no such link, since Enter
        // starts a new line there.
        connect(editor, &QLineEdit::returnPressed, this, [this] { saveNow(); });
        widgets.editor = editor;
    }
    widgets.editor->setObjectName(name + QStringLiteral("Field"));
    column->addWidget(widgets.editor);
    layout->addWidget(row);
    layout->addWidget(new SettingsDivider(parent));
    // The record key joins editor and data in form() and fillFields(). Keys have to be distinct: a
    // second field with the same key would replace the first entry and its editor would no longer
    // be read or filled.
    m_fields.insert(QLatin1String(field.key), widgets);
}

// Puts the header above the scrolling list, so back and save stay in reach however far the fields
// are scrolled.
QWidget* StoreInfoScreen::buildForm()
{
    auto* form = new QWidget(m_states);
    form->setObjectName(QStringLiteral("storeInfoForm"));
    auto* layout = new QVBoxLayout(form);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_header = new AccountPageHeader(QStringLiteral("storeInfo"), form);
    // The router is held weakly and may be null, in which case the back button does nothing.
    connect(m_header, &AccountPageHeader::backClicked, this, [this] {
        if (m_router)
            popOrGo(*m_router, QStringLiteral("/home/settings"));
    });
    connect(m_header, &AccountPageHeader::saveClicked, this, [this] { saveNow(); });
    layout->addWidget(m_header);
    layout->addWidget(new SettingsDivider(form));

    auto* scroll = new QScrollArea(form);
    scroll->setObjectName(QStringLiteral("storeInfoScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    // Made without a parent on purpose: setWidget() below hands it to the scroll area, which then
    // owns it.
    auto* list = new QWidget;
    list->setObjectName(QStringLiteral("storeInfoList"));
    list->setAutoFillBackground(false);
    auto* listLayout = new QVBoxLayout(list);
    listLayout->setContentsMargins(0, 0, 0, 24);
    listLayout->setSpacing(0);
    listLayout->addWidget(buildLogo(list));
    listLayout->addWidget(new SettingsDivider(list));

    const auto& fields = storeInfoFields();
    for (std::size_t i = 0; i < fields.size(); ++i) {
        // The sign-in name is not a field of the record, so its row is slipped in just before
        // "facebook". render() uses m_userRow, m_userLabel and m_userValue unchecked, so the field
        // table has to keep this key.
        if (QLatin1String(fields[i].key) == QLatin1String("facebook")) {
            m_userRow = new StoreInfoRow(list);
            m_userRow->setObjectName(QStringLiteral("storeInfoUserRow"));
            auto* userLayout = new QVBoxLayout(m_userRow);
            userLayout->setContentsMargins(16, 10, 16, 10);
            userLayout->setSpacing(4);
            m_userLabel = new QLabel(m_userRow);
            m_userLabel->setObjectName(QStringLiteral("storeInfoUserLabel"));
            m_labels.append(m_userLabel);
            m_userValue = new QLabel(m_userRow);
            m_userValue->setObjectName(QStringLiteral("storeInfoUserValue"));
            // Lets the user mark and copy the name although it cannot be edited here.
            m_userValue->setTextInteractionFlags(Qt::TextSelectableByMouse);
            userLayout->addWidget(m_userLabel);
            userLayout->addWidget(m_userValue);
            listLayout->addWidget(m_userRow);
        }
        // The note about the receipt footer opens the group that starts with "thank_message". As
        // with the user row, the key has to stay in the field table, because render() expects
        // m_footerNote to exist.
        if (QLatin1String(fields[i].key) == QLatin1String("thank_message")) {
            m_footerNote = new QLabel(list);
            m_footerNote->setObjectName(QStringLiteral("storeInfoFooterNote"));
            m_footerNote->setWordWrap(true);
            listLayout->addWidget(m_footerNote);
        }
        addFieldRow(listLayout, list, fields[i]);
    }
    // Takes up spare height on a tall window, so the rows stay together at the top instead of
    // spreading out.
    listLayout->addStretch(1);
    scroll->setWidget(list);
    layout->addWidget(scroll, 1);
    return form;
}

// Returns the texts just as typed, with no trimming or checking. The map follows hash order, so
// callers should look fields up by key and not count on the screen order.
StoreInfoForm StoreInfoScreen::form() const
{
    StoreInfoForm out;
    for (auto it = m_fields.constBegin(); it != m_fields.constEnd(); ++it) {
        if (auto* line = qobject_cast<QLineEdit*>(it->editor))
            out.insert(it.key(), line->text());
        else if (auto* text = qobject_cast<QPlainTextEdit*>(it->editor))
            out.insert(it.key(), text->toPlainText());
    }
    return out;
}

// Walks the editors and not the incoming map: a key missing from the map gives an empty string and
// so clears its field, while a key with no editor is ignored. Text typed before the call is
// overwritten.
void StoreInfoScreen::fillFields(const StoreInfoForm& form)
{
    for (auto it = m_fields.constBegin(); it != m_fields.constEnd(); ++it) {
        const QString text = form.value(it.key());
        if (auto* line = qobject_cast<QLineEdit*>(it->editor))
            line->setText(text);
        else if (auto* edit = qobject_cast<QPlainTextEdit*>(it->editor))
            edit->setPlainText(text);
    }
}

// Shared by the header's save button and Enter in a one-line field. The form is read at the moment
// of the call, so typing done while the save runs is not part of it.
void StoreInfoScreen::saveNow()
{
    async::detach(m_controller->save(form()), QStringLiteral("store information: save"));
}

// A freshly picked image comes before the stored address, and a removed logo shows as empty even
// while an address is still known.
void StoreInfoScreen::showLogo()
{
    const QByteArray& picked = m_controller->pickedBytes();
    if (!picked.isEmpty()) {
        // QByteArray shares its buffer between copies, so the same address and size mean the image
        // already on show, and a render caused by, say, a theme change does not decode it again.
        // The copy in m_shownBytes keeps that buffer alive, so a later pick cannot land at the
        // same address and be taken for the old one.
        if (picked.constData() != m_shownBytes.constData() || picked.size() != m_shownBytes.size())
            m_logo->setImage(QImage::fromData(picked));
        m_shownBytes = picked;
        return showRemoveControl();
    }
    // Forgetting the shown bytes makes the next pick decode again, which is needed because the
    // image widget is about to be given other content.
    m_shownBytes.clear();
    if (!m_controller->logoRemoved() && m_controller->logoUrl())
        m_logo->setUrl(*m_controller->logoUrl());
    else
        m_logo->clear();
    showRemoveControl();
}

void StoreInfoScreen::showRemoveControl()
{
    m_removeLogo->setVisible(m_controller->canRemoveLogo());
}

// Runs again on each change, so it only sets properties on widgets that build() made and leaves
// the editors' text alone; setting that here would wipe what the user is typing.
void StoreInfoScreen::render()
{
    const AppLocalizations& t = l10n(m_consumer);
    const SettingsColors colors = SettingsColors::current();
    const AppThemeData theme = AppThemeData::current();
    const QString textCss = QStringLiteral("color: %1;").arg(QtThemeStyle::css(colors.text));
    const QString secondaryCss = QStringLiteral("color: %1;").arg(QtThemeStyle::css(colors.textSecondary));

    QFont titleFont = QtThemeStyle::font(theme.typo().titleMedium, font());
    titleFont.setWeight(QFont::DemiBold);
    m_states->errorTitle()->setFont(titleFont);
    m_states->errorTitle()->setStyleSheet(textCss);
    m_states->errorTitle()->setText(t(storeInfoScreenTexts::loadFailed));
    m_states->errorText()->setStyleSheet(secondaryCss);
    m_states->retryButton()->setText(t(storeInfoScreenTexts::retry));
    m_header->setTexts(t(storeInfoScreenTexts::title), t(storeInfoScreenTexts::back), t(storeInfoScreenTexts::save));
    m_header->setSaving(m_controller->isSaving());
    // The header takes its colours when it is made; a theme changed since is followed here.
    m_header->setStyleSheet(QStringLiteral("#%1 { background: %2; } #%1 QLabel { color: %3; }")
                                .arg(m_header->objectName(), QtThemeStyle::css(colors.card),
                                     QtThemeStyle::css(colors.text)));
    // The back button belongs to the header and is reached by its object name. If no such button
    // is found, the icon is left as it is.
    if (auto* back = m_header->findChild<QToolButton*>(QStringLiteral("storeInfoBackButton")))
        back->setIcon(GlyphIcon::icon(Glyph::arrowBack, colors.text, 22));
    m_chooseLogo->setText(t(storeInfoScreenTexts::chooseLogo));
    m_removeLogo->setToolTip(t(storeInfoScreenTexts::removeLogo));
    m_removeLogo->setIcon(GlyphIcon::icon(Glyph::close, colors.onPrimary, 14));
    // A radius of 13 is half of the button's 26 pixels, which makes it a circle.
    m_removeLogo->setStyleSheet(QStringLiteral("QToolButton { background: %1; border-radius: 13px; padding: 0; }")
                                    .arg(QtThemeStyle::css(theme.colors().error)));
    m_logo->setColors(colors.page, colors.textSecondary);

    const QFont labelFont = QtThemeStyle::font(theme.typo().bodySmall, font());
    const QFont fieldFont = QtThemeStyle::font(theme.typo().bodyLarge, font());
    for (auto it = m_fields.begin(); it != m_fields.end(); ++it) {
        it->label->setText(t(it->text));
        it->editor->setFont(fieldFont);
        if (auto* edit = qobject_cast<QPlainTextEdit*>(it->editor)) {
            const int lines = edit->property("storeInfoLines").toInt();
            // The height follows the current font: with a line spacing of 20, a three-line field
            // gets 20 * 3 + 16 = 76 pixels, the 16 leaving room for frame and margins.
            edit->setFixedHeight(QFontMetrics(fieldFont).lineSpacing() * lines + 16);
        }
    }
    for (QLabel* label : m_labels) {
        label->setFont(labelFont);
        label->setStyleSheet(secondaryCss);
    }
    m_userLabel->setText(t(storeInfoScreenTexts::signInUser));
    // Watching, instead of reading once, ties the page to the session provider, so a change there
    // renders the name anew.
    const std::optional<AccountSession> session = m_consumer.watch(sessionManagerProvider)->currentSession();
    const QString userName = session ? session->config.userName : QString();
    m_userValue->setText(userName);
    m_userValue->setFont(fieldFont);
    m_userValue->setStyleSheet(textCss);
    // With no session, or an empty user name, the whole row goes, so no label is left standing
    // without a value.
    m_userRow->setVisible(!userName.isEmpty());
    m_footerNote->setText(t(storeInfoScreenTexts::footerNote));
    m_footerNote->setFont(labelFont);
    m_footerNote->setStyleSheet(secondaryCss + QStringLiteral(" padding: 16px 16px 8px 16px;"));
    showLogo();

    m_states->showState(m_controller->isLoading(), m_controller->error());
}

void StoreInfoScreen::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), SettingsColors::current().page);
}

// The bar belongs to the top-level window, not to this page. Its duration is touched only when it
// differs from the default, and a null bar is left alone.
void StoreInfoScreen::showSnackBar(const QString& text, std::chrono::milliseconds duration)
{
    SnackBar* bar = SnackBar::show(window(), text);
    if (bar && duration != SnackBar::displayDuration)
        bar->setDuration(duration);
}

}  // namespace brix
