/*
 * Shows the state of a Bluetooth scan as a page with a header, a thin progress bar and a stack of
 * four panes, the last being the device list. The controller holds the state; its changed() signal
 * leads to render(), which reads everything again, picks the pane and has fillList() rebuild the
 * model. Rows carry their kind, subtitle and mark as item data, from which the delegate measures
 * and paints them. Clicks go the other way, as detached controller coroutines. Scanning begins
 * from a timer once the page is built and ends through leave() in the destructor.
 */
#include "features/settings/presentation/printers/bluetooth_devices_scan_screen.h"

#include "common_widgets/glyph_icon.h"
#include "common_widgets/progress_ring.h"
#include "common_widgets/snack_bar.h"
#include "core/navigation/pop_or_go.h"
#include "core/theme/active_theme.h"
#include "core/theme/app_theme_data.h"
#include "core/theme/qt_theme_style.h"
#include "printouts/invoice_print/invoice_print_dispatch.h"
#include "features/settings/presentation/printers/receipt_printer_texts.h"
#include "features/settings/presentation/shared/settings_colors.h"
#include "features/settings/presentation/widgets/settings_page_header.h"
#include "core/locale/localization_extension.h"
#include "platform/async/detach.h"

#include <QBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolButton>

namespace brix {

namespace rp_texts = receipt_printer_texts;

namespace {

enum class BluetoothRowKind { section, device, message, hint };

// Roles above Qt::UserRole are free for application data; the title or message itself sits in
// Qt::DisplayRole.
constexpr int kBluetoothKindRole = Qt::UserRole + 1;
constexpr int kBluetoothSubtitleRole = Qt::UserRole + 2;
constexpr int kBluetoothMarkRole = Qt::UserRole + 3;

// Paints the rows of the device list: section labels, devices (title, subtitle and the
// paired mark) and the messages under an empty section.
class BluetoothDeviceDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Measures the wrapped text with the fonts and margins that paint() uses. The two must be
    // changed together, or rows get cut off or leave gaps.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const auto kind = BluetoothRowKind(index.data(kBluetoothKindRole).toInt());
        const AppTypography typo = AppThemeData::current().typo();
        // Before the view has a width, 360 is assumed, and a row is never measured narrower than
        // 200: a width of 0 gives 360, 150 gives 200.
        const int width = std::max(200, option.rect.width() > 0 ? option.rect.width() : 360);
        const QString text = index.data(Qt::DisplayRole).toString();
        switch (kind) {
        case BluetoothRowKind::section:
            // Of these 24 pixels paint() uses 12 above the label and 4 below; the rest is slack.
            return {width, QFontMetrics(QtThemeStyle::font(typo.labelLarge, option.font)).height() + 24};
        case BluetoothRowKind::device: {
            const QFontMetrics title(QtThemeStyle::font(typo.bodyLarge, option.font));
            const QFontMetrics sub(QtThemeStyle::font(typo.bodySmall, option.font));
            // 32 is the two side margins of 16, and 90 is kept for the paired mark and its gap,
            // even on rows without a mark. A row of 360 is measured with 238 for text, so an
            // unmarked row may be a little taller than it needs.
            const int w = width - 32 - 90;
            // The title wraps at words, the subtitle anywhere, since a long device id may have no
            // spaces. The 1000 is only a generous height limit for measuring. The 26 covers 10
            // above, 10 below, 2 between the texts and 4 spare: a title of 20 and a subtitle of 16
            // give a row of 62.
            return {width, title.boundingRect(QRect(0, 0, w, 1000), Qt::TextWordWrap, text).height()
                               + sub.boundingRect(QRect(0, 0, w, 1000), Qt::TextWrapAnywhere,
                                                  index.data(kBluetoothSubtitleRole).toString())
                                     .height()
                               + 26};
        }
        case BluetoothRowKind::message:
        case BluetoothRowKind::hint: {
            const QFont font = QtThemeStyle::font(kind == BluetoothRowKind::hint ? typo.bodySmall : typo.bodyMedium,
                                                  option.font);
            // The 16 matches the 8 pixels that paint() leaves above and below the text.
            return {width, QFontMetrics(font).boundingRect(QRect(0, 0, width - 32, 1000), Qt::TextWordWrap, text).height()
                               + 16};
        }
        }
        // Reached only when the stored number matches no kind. A row without the role reads as 0,
        // which is a section.
        return {width, 40};
    }

    // Draws each row completely by itself. The base class is not called, so the style adds no
    // hover, selection or focus look.
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const SettingsColors colors = SettingsColors::current();
        const AppTypography typo = AppThemeData::current().typo();
        const auto kind = BluetoothRowKind(index.data(kBluetoothKindRole).toInt());
        const QString text = index.data(Qt::DisplayRole).toString();
        const QRect box = option.rect.adjusted(16, 0, -16, 0);
        // The view reuses one painter for its rows, so the font, pen, brush and antialiasing set
        // below must not leak into the next one.
        p->save();
        switch (kind) {
        case BluetoothRowKind::section: {
            QFont font = QtThemeStyle::font(typo.labelLarge, option.font);
            font.setWeight(QFont::DemiBold);
            p->setFont(font);
            p->setPen(colors.textSecondary);
            // Aligned to the bottom, so the label sits close to the rows it heads and the spare
            // height separates it from those above.
            p->drawText(box.adjusted(0, 12, 0, -4), Qt::AlignLeft | Qt::AlignBottom, text);
            break;
        }
        case BluetoothRowKind::device: {
            // The card fills the whole row rather than the inset box, so neighbouring devices form
            // one surface. The divider takes the last pixel line: a row at 100 with height 62 has
            // its bottom() at 161.
            p->fillRect(option.rect, colors.card);
            p->fillRect(QRect(option.rect.left(), option.rect.bottom(), option.rect.width(), 1), colors.divider);
            const QString mark = index.data(kBluetoothMarkRole).toString();
            QRect textBox = box.adjusted(0, 10, 0, -10);
            // The mark is laid out before the texts because its width decides how much room they
            // have left.
            if (!mark.isEmpty()) {
                const QFont markFont = QtThemeStyle::font(typo.labelMedium, option.font);
                const int markWidth = QFontMetrics(markFont).horizontalAdvance(mark) + 16;
                // Centred on the row; a height of 24 with a corner radius of 12 gives fully round
                // ends.
                const QRect badge(box.right() - markWidth, option.rect.center().y() - 12, markWidth, 24);
                p->setRenderHint(QPainter::Antialiasing);
                p->setPen(Qt::NoPen);
                p->setBrush(colors.selectedFill);
                p->drawRoundedRect(badge, 12, 12);
                p->setFont(markFont);
                p->setPen(colors.primary);
                p->drawText(badge, Qt::AlignCenter, mark);
                // Texts end 8 pixels before the badge. In a row 360 wide starting at 0, the box
                // ends at 343, a badge of 60 starts at 283 and the text stops at 275.
                textBox.setRight(badge.left() - 8);
            }
            const QFont titleFont = QtThemeStyle::font(typo.bodyLarge, option.font);
            // Measured again with the real text width, so the subtitle starts right under the
            // title even when that wraps onto several lines.
            const QRect titleRect =
                QFontMetrics(titleFont).boundingRect(QRect(0, 0, textBox.width(), 1000), Qt::TextWordWrap, text);
            p->setFont(titleFont);
            p->setPen(colors.text);
            p->drawText(QRect(textBox.left(), textBox.top(), textBox.width(), titleRect.height()),
                        Qt::AlignLeft | Qt::TextWordWrap, text);
            p->setFont(QtThemeStyle::font(typo.bodySmall, option.font));
            p->setPen(colors.textSecondary);
            p->drawText(QRect(textBox.left(), textBox.top() + titleRect.height() + 2, textBox.width(),
                              textBox.height() - titleRect.height()),
                        Qt::AlignLeft | Qt::TextWrapAnywhere, index.data(kBluetoothSubtitleRole).toString());
            break;
        }
        case BluetoothRowKind::message:
        case BluetoothRowKind::hint:
            p->setFont(QtThemeStyle::font(kind == BluetoothRowKind::hint ? typo.bodySmall : typo.bodyMedium, option.font));
            p->setPen(kind == BluetoothRowKind::hint ? colors.textSecondary : colors.text);
            p->drawText(box.adjusted(0, 8, 0, -8), Qt::AlignLeft | Qt::TextWordWrap, text);
            break;
        }
        p->restore();
    }
};

// Builds one list row. The returned item has no owner until it is appended to the model, which
// then deletes it.
QStandardItem* bluetoothRow(BluetoothRowKind kind, const QString& text, const QString& subtitle = {},
                            const QString& mark = {})
{
    auto* item = new QStandardItem(text);
    item->setData(int(kind), kBluetoothKindRole);
    item->setData(subtitle, kBluetoothSubtitleRole);
    item->setData(mark, kBluetoothMarkRole);
    // Enabled only: rows can't be selected, edited or dragged, as the page offers no choice.
    item->setFlags(Qt::ItemIsEnabled);
    return item;
}

// Creates the label without text; render() sets its wording, font and colour, so that each render
// can replace them.
QLabel* bluetoothMessageLabel(const QString& name, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

}  // namespace

// The controller gets the page twice: as the view for its messages and as its QObject parent,
// which deletes it. m_consumer comes last among the members because its callback, render(), uses
// the widgets created before it.
BluetoothDevicesScanScreen::BluetoothDevicesScanScreen(ProviderContainer& container, Router* router, QWidget* parent)
    : QWidget(parent),
      m_router(router),
      m_controller(new BluetoothDevicesScanController(container.read(invoicePrintServicesProvider).bluetooth,
                                                      container.read(appSettingsOpenerProvider), *this, this)),
      m_back(new QToolButton(this)),
      m_title(new QLabel(this)),
      m_refresh(new QToolButton(this)),
      m_scanning(new QProgressBar(this)),
      m_body(new QStackedWidget(this)),
      m_notAvailable(bluetoothMessageLabel(QStringLiteral("bluetoothNotAvailable"), this)),
      m_offMessage(bluetoothMessageLabel(QStringLiteral("bluetoothOffMessage"), this)),
      m_openSettings(new QPushButton(this)),
      m_list(new QListView(this)),
      m_model(new QStandardItemModel(this)),
      m_consumer(container, this, [this] { render(); })
{
    setObjectName(QStringLiteral("bluetoothDevicesScanScreen"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* header = new QHBoxLayout;
    header->setContentsMargins(4, 4, 4, 4);
    m_back->setObjectName(QStringLiteral("bluetoothScanBack"));
    m_back->setAutoRaise(true);
    m_back->setFixedSize(40, 40);
    m_back->setIconSize(QSize(22, 22));
    connect(m_back, &QToolButton::clicked, this, [this] {
        // The router is held weakly, so after it is destroyed, or when none was given, a click
        // does nothing.
        if (m_router)
            popOrGo(*m_router, QStringLiteral("/home/settings/print-invoice"));
    });
    m_title->setObjectName(QStringLiteral("bluetoothScanTitle"));
    m_title->setWordWrap(true);
    m_refresh->setObjectName(QStringLiteral("bluetoothScanAgain"));
    m_refresh->setAutoRaise(true);
    m_refresh->setFixedSize(40, 40);
    m_refresh->setIconSize(QSize(22, 22));
    connect(m_refresh, &QToolButton::clicked, this,
            [this] { async::detach(m_controller->rescan(), QStringLiteral("Bluetooth devices: scan again")); });
    header->addWidget(m_back);
    header->addWidget(m_title, 1);
    header->addWidget(m_refresh);
    outer->addLayout(header);
    outer->addWidget(new SettingsDivider(this));
    m_scanning->setObjectName(QStringLiteral("bluetoothScanProgress"));
    // An empty range makes the bar show endless activity instead of a percentage, as the scan
    // reports no progress.
    m_scanning->setRange(0, 0);
    m_scanning->setTextVisible(false);
    m_scanning->setFixedHeight(3);
    outer->addWidget(m_scanning);

    auto* busy = new QWidget(m_body);
    busy->setObjectName(QStringLiteral("bluetoothScanBusy"));
    auto* busyLayout = new QVBoxLayout(busy);
    busyLayout->addWidget(new ProgressRing(36, 3.5, busy), 0, Qt::AlignCenter);
    auto* notAvailable = new QWidget(m_body);
    auto* notAvailableLayout = new QVBoxLayout(notAvailable);
    notAvailableLayout->setContentsMargins(24, 24, 24, 24);
    notAvailableLayout->addWidget(m_notAvailable, 0, Qt::AlignCenter);
    auto* off = new QWidget(m_body);
    auto* offLayout = new QVBoxLayout(off);
    offLayout->setContentsMargins(24, 24, 24, 24);
    offLayout->addStretch(1);
    offLayout->addWidget(m_offMessage);
    m_openSettings->setObjectName(QStringLiteral("bluetoothOpenSettings"));
    m_openSettings->setCursor(Qt::PointingHandCursor);
    connect(m_openSettings, &QPushButton::clicked, this, [this] {
        async::detach(m_controller->openSettings(), QStringLiteral("Bluetooth devices: open settings"));
    });
    offLayout->addSpacing(12);
    offLayout->addWidget(m_openSettings, 0, Qt::AlignHCenter);
    offLayout->addStretch(1);
    m_list->setObjectName(QStringLiteral("bluetoothDeviceList"));
    m_list->setModel(m_model);
    m_list->setItemDelegate(new BluetoothDeviceDelegate(m_list));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    // Row heights differ by kind and by wrapping; with uniform sizes the view would apply one
    // row's height to the others.
    m_list->setUniformItemSizes(false);
    // Lays the rows out again when the view is resized, since their height depends on the width at
    // which the text wraps.
    m_list->setResizeMode(QListView::Adjust);
    m_list->setWordWrap(true);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The viewport and the style sheet below leave the list transparent, so the page colour from
    // paintEvent() shows around the device cards.
    m_list->viewport()->setAutoFillBackground(false);
    m_list->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    // The order of these four calls fixes the indices used in render(): 0 busy, 1 not available, 2
    // adapter off or no permission, 3 the list. Moving or inserting a pane means changing the
    // numbers there.
    m_body->addWidget(busy);
    m_body->addWidget(notAvailable);
    m_body->addWidget(off);
    m_body->addWidget(m_list);
    outer->addWidget(m_body, 1);

    setTabOrder(m_back, m_refresh);
    setTabOrder(m_refresh, m_openSettings);

    connect(m_controller, &BluetoothDevicesScanController::changed, this, [this] { m_consumer.scheduleRender(); });
    // render() writes the theme's colours into icons and style sheets, which do not follow a new
    // theme by themselves, so the whole page is rendered again.
    connect(&ActiveTheme::instance(), &ActiveTheme::changed, this, [this] { m_consumer.renderNow(); });
    // The texts, icons and colours are set in render() alone, so the widgets would stay blank
    // without this first call.
    m_consumer.renderNow();
    QPointer<BluetoothDevicesScanController> controller(m_controller);
    // A zero timer runs from the event loop, after the constructor has returned, so the controller
    // never calls back into a half-built page. The timer is dropped if the page is destroyed
    // first.
    QTimer::singleShot(0, this, [controller] {
        if (controller)
            async::detach(controller->start(), QStringLiteral("Bluetooth devices: start"));
    });
}

BluetoothDevicesScanScreen::~BluetoothDevicesScanScreen()
{
    // Must happen here, while the members still exist. The controller is a child object and is
    // deleted only later, in the base class destructor; until then a signal or a resumed coroutine
    // could reach a page that is already partly destroyed.
    m_controller->leave();
}

void BluetoothDevicesScanScreen::showSnackBar(const QString& text)
{
    SnackBar::show(window(), text);
}

// Reads the model rather than the controller, so it gives the rows as of the last render. Section
// labels and messages are included as single lines, and the paired mark is left out.
QStringList BluetoothDevicesScanScreen::listedRows() const
{
    QStringList rows;
    for (int i = 0; i < m_model->rowCount(); ++i) {
        const QModelIndex index = m_model->index(i, 0);
        QString row = index.data(Qt::DisplayRole).toString();
        const QString subtitle = index.data(kBluetoothSubtitleRole).toString();
        if (!subtitle.isEmpty())
            row += QStringLiteral("\n") + subtitle;
        rows.append(row);
    }
    return rows;
}

void BluetoothDevicesScanScreen::render()
{
    const AppLocalizations& t = l10n(m_consumer);
    const SettingsColors colors = SettingsColors::current();
    const AppThemeData theme = AppThemeData::current();
    m_back->setIcon(GlyphIcon::icon(Glyph::arrowBack, colors.text, 22));
    m_back->setToolTip(t(rp_texts::back));
    m_title->setText(t(rp_texts::bluetoothTitle));
    QFont titleFont = QtThemeStyle::font(theme.typo().titleLarge, font());
    titleFont.setWeight(QFont::DemiBold);
    m_title->setFont(titleFont);
    m_title->setStyleSheet(QStringLiteral("color: %1;").arg(QtThemeStyle::css(colors.text)));
    // The colour is drawn into the icon, so the disabled shade is chosen here along with the
    // enabled state.
    m_refresh->setIcon(GlyphIcon::icon(Glyph::refresh, m_controller->canRescan() ? colors.text : colors.textDisabled, 22));
    m_refresh->setToolTip(t(rp_texts::scanAgain));
    m_refresh->setEnabled(m_controller->canRescan());
    m_scanning->setVisible(m_controller->isScanning());
    m_scanning->setStyleSheet(QStringLiteral("QProgressBar { border: none; background: %1; }"
                                             "QProgressBar::chunk { background: %2; }")
                                  .arg(QtThemeStyle::css(colors.selectedFill), QtThemeStyle::css(colors.primary)));
    const QString messageCss = QStringLiteral("color: %1;").arg(QtThemeStyle::css(colors.text));
    m_notAvailable->setText(t(rp_texts::bluetoothNotAvailable));
    m_notAvailable->setFont(QtThemeStyle::font(theme.typo().bodyLarge, font()));
    m_notAvailable->setStyleSheet(messageCss);
    m_offMessage->setText(t(m_controller->hasPermission() ? rp_texts::bluetoothOff : rp_texts::bluetoothPermission));
    m_offMessage->setFont(QtThemeStyle::font(theme.typo().bodyLarge, font()));
    m_offMessage->setStyleSheet(messageCss);
    m_openSettings->setText(t(rp_texts::openSettings));
    // A single arg() fills both places of %1, the text and the border. The thicker border shows
    // keyboard focus.
    m_openSettings->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: 1px solid %1; border-radius: 8px; "
                                                 "padding: 8px 20px; background: transparent; }"
                                                 "QPushButton:focus { border-width: 2px; }")
                                      .arg(QtThemeStyle::css(colors.primary)));
    // The order of the tests matters. Until start() is done the adapter state may be unset while
    // usable and permission are already true; without the busy test first, the page would claim
    // that Bluetooth is off.
    if (m_controller->isBusy())
        m_body->setCurrentIndex(0);
    else if (!m_controller->isUsable())
        m_body->setCurrentIndex(1);
    else if (!m_controller->hasPermission() || !m_controller->isAdapterOn())
        m_body->setCurrentIndex(2);
    else
        m_body->setCurrentIndex(3);
    // Filled whichever pane is showing, so the list is already up to date when its pane comes up.
    fillList(t);
}

void BluetoothDevicesScanScreen::fillList(const AppLocalizations& t)
{
    // Deletes all old items; the rows are built anew on each render instead of being compared with
    // the previous ones.
    m_model->clear();
    const QString unknown = t(rp_texts::unknownDevice);
    auto title = [&unknown](const QString& advertisement, const BleDeviceNames& device) {
        const QString name = bluetoothDeviceTitle(advertisement, device);
        return name.isEmpty() ? unknown : name;
    };
    const QList<BleDeviceNames>& paired = m_controller->pairedDevices();
    // The paired section disappears when it has no devices, while the nearby section below always
    // keeps its heading and explains why it is empty.
    if (!paired.isEmpty()) {
        m_model->appendRow(bluetoothRow(BluetoothRowKind::section, t(rp_texts::pairedDevices).toUpper()));
        // A paired device comes without an advertisement, so an empty name is passed and its title
        // falls back to the cached advertised name, then the platform's, then the unknown text.
        for (const BleDeviceNames& device : paired)
            m_model->appendRow(
                bluetoothRow(BluetoothRowKind::device, title(QString(), device), device.remoteId, t(rp_texts::pairedMark)));
    }
    m_model->appendRow(bluetoothRow(BluetoothRowKind::section, t(rp_texts::nearbyDevices).toUpper()));
    // Kept in a local because each call filters and sorts a new list; the loop and the empty test
    // then see the same rows.
    const QList<BleScanResult> nearby = m_controller->nearbyDevices();
    for (const BleScanResult& result : nearby)
        m_model->appendRow(bluetoothRow(BluetoothRowKind::device, title(result.advertisementName, result.device),
                                        result.device.remoteId + QStringLiteral(" · RSSI ")
                                            + QString::number(result.rssi) + QStringLiteral(" dBm")));
    if (nearby.isEmpty()) {
        // The wording depends on the paired list. With two paired devices in range and nothing
        // else, both are filtered out of the nearby rows, so the text says there are no new
        // devices rather than none yet.
        m_model->appendRow(bluetoothRow(BluetoothRowKind::message,
                                        t(paired.isEmpty() ? rp_texts::noDevicesYet : rp_texts::noNewDevices)));
        m_model->appendRow(bluetoothRow(BluetoothRowKind::hint, t(rp_texts::scanHint)));
    }
}

void BluetoothDevicesScanScreen::paintEvent(QPaintEvent*)
{
    // Fills the page background, on which the header and the transparent list are drawn.
    QPainter(this).fillRect(rect(), SettingsColors::current().page);
}

}  // namespace brix
