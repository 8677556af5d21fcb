#include "features/settings/presentation/menu_config/store_menu_config_screen.h"

#include "common_widgets/glyph_icon.h"
#include "common_widgets/progress_ring.h"
#include "common_widgets/snack_bar.h"
#include "core/navigation/pop_or_go.h"
#include "core/theme/active_theme.h"
#include "core/theme/app_theme_data.h"
#include "core/theme/qt_theme_style.h"
#include "features/settings/presentation/shared/settings_colors.h"
#include "features/settings/presentation/widgets/settings_page_header.h"
#include "localization/app_localizations.h"
#include "platform/async/detach.h"

#include <QBoxLayout>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QToolButton>

#include <QCoroSignal>

#include <cmath>

namespace brix {

namespace {

constexpr TextPair kTitle = TextPair::same("Thiết lập menu");
constexpr TextPair kBack{"Quay lại", "Back"};
constexpr TextPair kAddMenu = TextPair::same("Thêm nhóm menu");
constexpr TextPair kEditMenu = TextPair::same("Cập nhật nhóm menu");
constexpr TextPair kMenuNameHint = TextPair::same("Tên nhóm menu");
constexpr TextPair kCancel{"Hủy", "Cancel"};
constexpr TextPair kSave{"Lưu", "Save"};
constexpr TextPair kDelete = TextPair::same("Xóa");
constexpr TextPair kFinish = TextPair::same("Kết thúc chỉnh sửa");
constexpr TextPair kRetry{"Thử lại", "Retry"};
constexpr TextPair kPickerTitle = TextPair::same("Chọn mục cho menu");
constexpr TextPair kProductsTab = TextPair::same("Sản phẩm");
constexpr TextPair kDiscountsTab = TextPair::same("Giảm giá");
constexpr TextPair kProductsHint = TextPair::same("Tìm theo tên hoặc mã sản phẩm");
constexpr TextPair kDiscountsHint = TextPair::same("Tìm theo tên giảm giá");
constexpr TextPair kNothingMatches = TextPair::same("Không tìm thấy mục nào khớp");
constexpr TextPair kClearSlot = TextPair::same("Xóa khỏi ô");
const char* const kHelp =
    "Menu:\n"
    "Ấn dấu \"+\" để thêm nhóm menu.\n"
    "Nhấn đúp tên nhóm để sửa/xóa.\n"
    "Nhấn giữ nhóm menu rồi kéo sang vị trí khác để đổi vị trí.\n"
    "\n"
    "Sản phẩm trong menu:\n"
    "Ấn dấu \"+\" để thêm sản phẩm hoặc giảm giá.\n"
    "Nhấn vào ô mục đã có để thay thế hoặc xóa.\n"
    "Nhấn giữ sản phẩm rồi kéo sang ô khác để đổi vị trí.";

constexpr int kHoldMs = 500;
constexpr int kChipPadding = 14;
constexpr int kHandleWidth = 14;

AppColors colors() { return AppThemeData::current().colors(); }

QColor mix(const QColor& a, const QColor& b, qreal t)
{
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
                            a.blueF() + (b.blueF() - a.blueF()) * t);
}

QString itemName(const Json& item)
{
    const Json& name = item.is_object() && item.contains("item_name") ? item["item_name"] : Json();
    if (name.is_null())
        return {};
    return name.is_string() ? QString::fromStdString(name.get<std::string>()) : jsonToQString(name);
}

// The drag handle: two columns of three dots.
void paintHandle(QPainter& p, const QPointF& centre, const QColor& color)
{
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    for (int column = 0; column < 2; ++column)
        for (int row = 0; row < 3; ++row)
            p.drawEllipse(QPointF(centre.x() - 2.5 + column * 5, centre.y() - 5 + row * 5), 1.3, 1.3);
    p.restore();
}

bool isWideWindow(const QWidget* widget)
{
    const QSize size = widget->window()->size();
    const int shortest = std::min(size.width(), size.height());
    return shortest >= 500 ? size.width() >= 900 : size.width() >= 1100;
}

// A dialog with one name field; `withDelete` adds "Xóa" between Cancel and Save.
class MenuNameDialog : public QDialog {
public:
    enum Answer { cancelled, saved, deleted };

    MenuNameDialog(const QString& title, const QString& name, bool withDelete, QWidget* parent)
        : QDialog(parent)
    {
        const AppLocalizations& t = AppLocalizations::of();
        setObjectName(withDelete ? QStringLiteral("editMenuDialog") : QStringLiteral("addMenuDialog"));
        setWindowTitle(title);
        setModal(true);
        auto* column = new QVBoxLayout(this);
        auto* heading = new QLabel(title, this);
        heading->setObjectName(QStringLiteral("menuDialogTitle"));
        QFont font = QtThemeStyle::font(AppThemeData::current().typo().titleMedium, this->font());
        font.setWeight(QFont::DemiBold);
        heading->setFont(font);
        column->addWidget(heading);
        m_field = new QLineEdit(name, this);
        m_field->setObjectName(QStringLiteral("menuNameField"));
        m_field->setPlaceholderText(t(kMenuNameHint));
        m_field->setMinimumWidth(320);
        column->addWidget(m_field);
        auto* buttons = new QHBoxLayout;
        buttons->addStretch(1);
        auto* cancel = new QPushButton(t(kCancel), this);
        cancel->setObjectName(QStringLiteral("menuDialogCancel"));
        connect(cancel, &QPushButton::clicked, this, [this] { finish(cancelled); });
        buttons->addWidget(cancel);
        if (withDelete) {
            auto* remove = new QPushButton(t(kDelete), this);
            remove->setObjectName(QStringLiteral("menuDialogDelete"));
            remove->setStyleSheet(QStringLiteral("color: %1;").arg(QtThemeStyle::css(colors().error)));
            connect(remove, &QPushButton::clicked, this, [this] { finish(deleted); });
            buttons->addWidget(remove);
        }
        auto* save = new QPushButton(t(kSave), this);
        save->setObjectName(QStringLiteral("menuDialogSave"));
        save->setDefault(true);
        connect(save, &QPushButton::clicked, this, [this] { finish(saved); });
        buttons->addWidget(save);
        column->addLayout(buttons);
        connect(m_field, &QLineEdit::returnPressed, this, [this] { finish(saved); });
        m_field->setFocus();
    }

    Answer answer() const { return m_answer; }
    QString name() const { return m_field->text().trimmed(); }

private:
    void finish(Answer answer)
    {
        m_answer = answer;
        done(answer == cancelled ? QDialog::Rejected : QDialog::Accepted);
    }

    QLineEdit* m_field;
    Answer m_answer = cancelled;
};

// Two lines per row: the name, and under it the code or the value.
class PickerRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        return {option.rect.width(), option.fontMetrics.height() * 2 + 16};
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const AppColors c = colors();
        p->save();
        if (option.state & (QStyle::State_Selected | QStyle::State_MouseOver))
            p->fillRect(option.rect, mix(c.surface, c.primary, option.state & QStyle::State_Selected ? 0.14 : 0.06));
        const QRect text = option.rect.adjusted(12, 6, -12, -6);
        p->setPen(c.textPrimary);
        p->setFont(option.font);
        const QFontMetrics metrics(option.font);
        p->drawText(QRect(text.left(), text.top(), text.width(), metrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                    metrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, text.width()));
        p->setPen(c.textSecondary);
        p->drawText(QRect(text.left(), text.top() + metrics.height(), text.width(), metrics.height()),
                    Qt::AlignLeft | Qt::AlignVCenter,
                    metrics.elidedText(index.data(Qt::UserRole + 1).toString(), Qt::ElideRight, text.width()));
        p->setPen(c.divider);
        p->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        p->restore();
    }
};

}  // namespace

QColor storeMenuTileColor(const QString& name)
{
    // Six shades between the page's text and its surface, darkest to lightest as the
    // letters go; the initials are drawn in the surface colour over them.
    static constexpr qreal weights[] = {0.62, 0.75, 0.85, 0.95, 0.35, 0.5};
    const AppColors c = colors();
    const int index = name.isEmpty() ? 0 : int(name.at(0).unicode()) % 6;
    return mix(c.surface, c.textPrimary, weights[index]);
}

// ---- StoreMenuChipBar ----

StoreMenuChipBar::StoreMenuChipBar(QWidget* parent) : QAbstractScrollArea(parent)
{
    setObjectName(QStringLiteral("storeMenuChips"));
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    m_hold.setSingleShot(true);
    m_hold.setInterval(kHoldMs);
    connect(&m_hold, &QTimer::timeout, this, [this] {
        if (m_pressed < 0 || m_saving)
            return;
        m_dragged = m_pressed;
        viewport()->update();
    });
}

void StoreMenuChipBar::setMenus(const QStringList& names, int selected)
{
    m_names = names;
    m_selected = selected;
    if (m_current >= m_names.size())
        m_current = std::max(0, int(m_names.size()) - 1);
    layoutChips();
    viewport()->update();
}

void StoreMenuChipBar::setSaving(bool saving)
{
    m_saving = saving;
    if (saving)
        endDrag();
}

void StoreMenuChipBar::layoutChips()
{
    m_widths.clear();
    QFont bold = font();
    bold.setWeight(QFont::Bold);
    const QFontMetrics metrics(bold);
    int total = 0;
    for (const QString& name : m_names) {
        const int width = kChipPadding * 2 + kHandleWidth + 6 + metrics.horizontalAdvance(name);
        m_widths.append(width);
        total += width;
    }
    horizontalScrollBar()->setRange(0, std::max(0, total - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
}

QRect StoreMenuChipBar::chipRect(int index) const
{
    int x = -horizontalScrollBar()->value();
    for (int i = 0; i < index && i < m_widths.size(); ++i)
        x += m_widths.at(i);
    return {x, 0, index < m_widths.size() ? m_widths.at(index) : 0, viewport()->height()};
}

int StoreMenuChipBar::chipAt(const QPoint& point) const
{
    for (int i = 0; i < m_names.size(); ++i)
        if (chipRect(i).contains(point))
            return i;
    return -1;
}

void StoreMenuChipBar::ensureVisible(int index)
{
    const QRect rect = chipRect(index);
    QScrollBar* bar = horizontalScrollBar();
    if (rect.left() < 0)
        bar->setValue(bar->value() + rect.left());
    else if (rect.right() > viewport()->width())
        bar->setValue(bar->value() + rect.right() - viewport()->width());
}

void StoreMenuChipBar::paintEvent(QPaintEvent*)
{
    QPainter p(viewport());
    p.setRenderHint(QPainter::Antialiasing);
    const AppColors c = colors();
    for (int i = 0; i < m_names.size(); ++i) {
        const QRect rect = chipRect(i);
        const bool selected = i == m_selected;
        const bool target = m_dragged >= 0 && i == m_hovered && i != m_dragged;
        p.setOpacity(i == m_dragged ? 0.35 : 1.0);
        if (target) {
            p.fillRect(rect, mix(c.surface, c.primary, 0.12));
            p.fillRect(QRect(rect.left(), rect.top(), 2, rect.height()), c.primary);
            p.fillRect(QRect(rect.right() - 1, rect.top(), 2, rect.height()), c.primary);
        }
        if (selected || target)
            p.fillRect(QRect(rect.left(), rect.bottom() - 1, rect.width(), 2), c.primary);
        paintHandle(p, QPointF(rect.left() + kChipPadding + kHandleWidth / 2.0, rect.center().y() + 0.5),
                    c.textSecondary);
        QFont font = this->font();
        font.setWeight(selected ? QFont::Bold : QFont::Medium);
        p.setFont(font);
        p.setPen(selected ? c.primary : c.textPrimary);
        p.drawText(rect.adjusted(kChipPadding + kHandleWidth + 6, 0, -kChipPadding, 0), Qt::AlignVCenter | Qt::AlignLeft,
                   m_names.at(i));
        if (hasFocus() && i == m_current) {
            p.setOpacity(1.0);
            p.setPen(QPen(c.primary, 1.5, Qt::DashLine));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(QRectF(rect).adjusted(3, 6, -3, -6), 6, 6);
        }
    }
    if (m_dragged >= 0 && m_dragged < m_names.size()) {
        // The raised copy under the pointer.
        p.setOpacity(1.0);
        const QRect source = chipRect(m_dragged);
        QRect copy(QPoint(0, 0), source.size() - QSize(0, 8));
        copy.moveCenter(QPoint(m_pointer.x(), viewport()->height() / 2));
        p.setPen(QPen(c.border, 1));
        p.setBrush(c.surface);
        p.drawRoundedRect(QRectF(copy), 8, 8);
        QFont font = this->font();
        font.setWeight(QFont::Bold);
        p.setFont(font);
        p.setPen(c.primary);
        p.drawText(copy.adjusted(kChipPadding, 0, -kChipPadding, 0), Qt::AlignCenter, m_names.at(m_dragged));
    }
}

void StoreMenuChipBar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_pressed = chipAt(event->position().toPoint());
    m_pointer = event->position().toPoint();
    if (m_pressed >= 0) {
        m_current = m_pressed;
        m_hold.start();
    }
}

void StoreMenuChipBar::mouseMoveEvent(QMouseEvent* event)
{
    m_pointer = event->position().toPoint();
    if (m_dragged >= 0) {
        m_hovered = chipAt(m_pointer);
        viewport()->update();
    }
}

void StoreMenuChipBar::mouseReleaseEvent(QMouseEvent* event)
{
    m_hold.stop();
    const int at = chipAt(event->position().toPoint());
    if (m_dragged >= 0) {
        const int from = m_dragged;
        endDrag();
        if (at >= 0 && at != from && !m_saving)
            emit chipMoved(from, at);
        return;
    }
    if (m_pressed >= 0 && at == m_pressed)
        emit chipClicked(at);
    m_pressed = -1;
}

void StoreMenuChipBar::mouseDoubleClickEvent(QMouseEvent* event)
{
    const int at = chipAt(event->position().toPoint());
    m_hold.stop();
    m_pressed = -1;
    if (at >= 0)
        emit chipDoubleClicked(at);
}

void StoreMenuChipBar::endDrag()
{
    m_hold.stop();
    m_dragged = -1;
    m_hovered = -1;
    m_pressed = -1;
    viewport()->update();
}

void StoreMenuChipBar::keyPressEvent(QKeyEvent* event)
{
    if (m_names.isEmpty()) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    const bool moving = event->modifiers() & Qt::ControlModifier;
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right: {
        const int next = std::clamp(m_current + (event->key() == Qt::Key_Left ? -1 : 1), 0, int(m_names.size()) - 1);
        if (moving && next != m_current && !m_saving) {
            const int from = m_current;
            m_current = next;
            emit chipMoved(from, next);
        } else {
            m_current = next;
        }
        ensureVisible(m_current);
        viewport()->update();
        return;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        emit chipClicked(m_current);
        return;
    case Qt::Key_F2:
    case Qt::Key_Menu:
        emit chipDoubleClicked(m_current);
        return;
    case Qt::Key_Escape:
        if (m_dragged >= 0) {
            endDrag();
            return;
        }
        break;
    default:
        break;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void StoreMenuChipBar::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    layoutChips();
}

void StoreMenuChipBar::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
}

void StoreMenuChipBar::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

// ---- StoreMenuSlotGrid ----

StoreMenuSlotGrid::StoreMenuSlotGrid(QWidget* parent) : QAbstractScrollArea(parent)
{
    setObjectName(QStringLiteral("storeMenuGrid"));
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    m_hold.setSingleShot(true);
    m_hold.setInterval(kHoldMs);
    connect(&m_hold, &QTimer::timeout, this, [this] {
        if (m_pressed < 0 || !m_dropsEnabled || !m_slots.items.contains(m_pressed))
            return;
        m_dragged = m_pressed;
        viewport()->update();
    });
    m_autoScroll.setInterval(16);
    connect(&m_autoScroll, &QTimer::timeout, this, [this] {
        QScrollBar* bar = verticalScrollBar();
        if (m_direction > 0 && bar->value() < bar->maximum())
            bar->setValue(std::clamp(bar->value() + kScrollStep, 0, bar->maximum()));
        else if (m_direction < 0 && bar->value() > bar->minimum())
            bar->setValue(std::clamp(bar->value() - kScrollStep, bar->minimum(), bar->maximum()));
        else
            stopDragAutoScroll();
    });
}

void StoreMenuSlotGrid::setSlots(const StoreMenuSlots& map)
{
    m_slots = map;
    m_current = std::clamp(m_current, 0, std::max(0, m_slots.count - 1));
    updateScrollRange();
    viewport()->update();
}

QSize StoreMenuSlotGrid::tileSize() const
{
    const int width = std::max(40, (viewport()->width() - kGap * 2 - kGap * (kColumns - 1)) / kColumns);
    return {width, int(std::lround(width / 1.25))};
}

QRect StoreMenuSlotGrid::slotRect(int slot) const
{
    const QSize tile = tileSize();
    const int row = slot / kColumns;
    const int column = slot % kColumns;
    return {kGap + column * (tile.width() + kGap), kGap + row * (tile.height() + kGap) - verticalScrollBar()->value(),
            tile.width(), tile.height()};
}

int StoreMenuSlotGrid::slotAt(const QPoint& point) const
{
    for (int slot = 0; slot < m_slots.count; ++slot)
        if (slotRect(slot).contains(point))
            return slot;
    return -1;
}

void StoreMenuSlotGrid::updateScrollRange()
{
    const QSize tile = tileSize();
    const int rows = (m_slots.count + kColumns - 1) / kColumns;
    const int height = kGap * 2 + rows * tile.height() + (rows - 1) * kGap;
    verticalScrollBar()->setRange(0, std::max(0, height - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setSingleStep(tile.height() / 3);
}

void StoreMenuSlotGrid::ensureVisible(int slot)
{
    const QRect rect = slotRect(slot);
    QScrollBar* bar = verticalScrollBar();
    if (rect.top() < 0)
        bar->setValue(bar->value() + rect.top() - kGap);
    else if (rect.bottom() > viewport()->height())
        bar->setValue(bar->value() + rect.bottom() - viewport()->height() + kGap);
}

void StoreMenuSlotGrid::paintTile(QPainter& p, const QRect& rect, const Json* item, bool highlighted, bool focused,
                                  qreal opacity) const
{
    const AppColors c = colors();
    p.save();
    p.setOpacity(opacity);
    if (!item) {
        p.setPen(highlighted ? QPen(c.primary, 2) : Qt::NoPen);
        p.setBrush(highlighted ? mix(c.surface, c.primary, 0.12) : c.surfaceVariant);
        p.drawRoundedRect(QRectF(rect).adjusted(1, 1, -1, -1), 8, 8);
        p.setPen(highlighted ? c.primary : c.textSecondary);
        QFont plus = font();
        plus.setPixelSize(std::max(16, rect.height() / 4));
        p.setFont(plus);
        p.drawText(rect, Qt::AlignCenter, highlighted ? QStringLiteral("↓") : QStringLiteral("+"));
    } else {
        const QString name = itemName(*item);
        QPainterPath clip;
        clip.addRoundedRect(QRectF(rect), 6, 6);
        p.setClipPath(clip);
        p.fillRect(rect, c.surface);
        const int strip = 34;
        const QRect square(rect.left(), rect.top(), rect.width(), std::max(0, rect.height() - strip));
        p.fillRect(square, storeMenuTileColor(name));
        QFont initials = font();
        initials.setPixelSize(std::min(24, std::max(12, square.height() / 2)));
        initials.setWeight(QFont::Bold);
        p.setFont(initials);
        p.setPen(c.surface);
        p.drawText(square, Qt::AlignCenter, storeMenuInitials(name));
        QFont small = font();
        small.setPixelSize(12);
        p.setFont(small);
        p.setPen(c.textPrimary);
        const QRect label = QRect(rect.left() + 6, square.bottom() + 1, rect.width() - 12, strip);
        p.drawText(label, Qt::AlignVCenter | Qt::AlignLeft, QFontMetrics(small).elidedText(name, Qt::ElideRight, label.width()));
        p.setClipping(false);
        p.setPen(highlighted ? QPen(c.primary, 2) : QPen(c.border, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    }
    if (focused) {
        p.setOpacity(1.0);
        p.setPen(QPen(c.primary, 1.5, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(rect).adjusted(-3, -3, 3, 3), 9, 9);
    }
    p.restore();
}

void StoreMenuSlotGrid::paintEvent(QPaintEvent*)
{
    QPainter p(viewport());
    p.setRenderHint(QPainter::Antialiasing);
    for (int slot = 0; slot < m_slots.count; ++slot) {
        const QRect rect = slotRect(slot);
        if (rect.bottom() < 0 || rect.top() > viewport()->height())
            continue;
        const auto found = m_slots.items.constFind(slot);
        const Json* item = found == m_slots.items.constEnd() ? nullptr : &*found;
        const bool highlighted = m_dragged >= 0 && slot == m_hovered && slot != m_dragged;
        paintTile(p, rect, item, highlighted, hasFocus() && slot == m_current, slot == m_dragged ? 0.35 : 1.0);
    }
    if (m_dragged >= 0 && m_slots.items.contains(m_dragged)) {
        // The raised tile under the pointer.
        QRect feedback(0, 0, 96, 76);
        feedback.moveCenter(m_pointer);
        const AppColors c = colors();
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(c.textPrimary.red(), c.textPrimary.green(), c.textPrimary.blue(), 40));
        p.drawRoundedRect(QRectF(feedback).translated(0, 3), 8, 8);
        const Json item = m_slots.items.value(m_dragged);
        const QString name = itemName(item);
        QPainterPath clip;
        clip.addRoundedRect(QRectF(feedback), 8, 8);
        p.save();
        p.setClipPath(clip);
        p.fillRect(feedback, c.surface);
        const QRect square(feedback.left(), feedback.top(), feedback.width(), feedback.height() - 28);
        p.fillRect(square, storeMenuTileColor(name));
        QFont initials = font();
        initials.setPixelSize(20);
        initials.setWeight(QFont::Bold);
        p.setFont(initials);
        p.setPen(c.surface);
        p.drawText(square, Qt::AlignCenter, storeMenuInitials(name));
        QFont small = font();
        small.setPixelSize(11);
        p.setFont(small);
        p.setPen(c.textPrimary);
        const QRect label(feedback.left() + 4, square.bottom() + 1, feedback.width() - 8, 28);
        p.drawText(label, Qt::AlignVCenter | Qt::AlignLeft, QFontMetrics(small).elidedText(name, Qt::ElideRight, label.width()));
        p.restore();
    }
}

void StoreMenuSlotGrid::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_pointer = event->position().toPoint();
    m_pressed = slotAt(m_pointer);
    if (m_pressed >= 0) {
        m_current = m_pressed;
        if (m_slots.items.contains(m_pressed))
            m_hold.start();
        viewport()->update();
    }
}

void StoreMenuSlotGrid::mouseMoveEvent(QMouseEvent* event)
{
    m_pointer = event->position().toPoint();
    if (m_dragged < 0)
        return;
    m_hovered = slotAt(m_pointer);
    updateDragAutoScroll(event->globalPosition().toPoint());
    viewport()->update();
}

void StoreMenuSlotGrid::mouseReleaseEvent(QMouseEvent* event)
{
    m_hold.stop();
    const int at = slotAt(event->position().toPoint());
    if (m_dragged >= 0) {
        const int from = m_dragged;
        endDrag();
        if (at >= 0 && at != from && m_dropsEnabled)
            emit itemMoved(from, at);
        return;
    }
    if (m_pressed >= 0 && at == m_pressed && m_tapsEnabled)
        emit slotActivated(at);
    m_pressed = -1;
}

void StoreMenuSlotGrid::endDrag()
{
    stopDragAutoScroll();
    m_dragged = -1;
    m_hovered = -1;
    m_pressed = -1;
    viewport()->update();
}

void StoreMenuSlotGrid::updateDragAutoScroll(const QPoint& globalPosition)
{
    if (!isVisible() || verticalScrollBar()->maximum() <= 0) {
        stopDragAutoScroll();
        return;
    }
    const QRect area(viewport()->mapToGlobal(QPoint(0, 0)), viewport()->size());
    int direction = 0;
    if (globalPosition.y() >= area.bottom() + 1 - kEdge)
        direction = 1;
    else if (globalPosition.y() <= area.top() + kEdge)
        direction = -1;
    if (direction == 0) {
        stopDragAutoScroll();
        return;
    }
    if (!m_autoScroll.isActive() || m_direction != direction)
        startDragAutoScroll(direction);
}

void StoreMenuSlotGrid::startDragAutoScroll(int direction)
{
    m_autoScroll.stop();
    m_direction = direction;
    m_autoScroll.start();
}

void StoreMenuSlotGrid::stopDragAutoScroll()
{
    m_autoScroll.stop();
    m_direction = 0;
}

void StoreMenuSlotGrid::keyPressEvent(QKeyEvent* event)
{
    int step = 0;
    switch (event->key()) {
    case Qt::Key_Left: step = -1; break;
    case Qt::Key_Right: step = 1; break;
    case Qt::Key_Up: step = -kColumns; break;
    case Qt::Key_Down: step = kColumns; break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (m_tapsEnabled)
            emit slotActivated(m_current);
        return;
    default:
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    const int next = m_current + step;
    if (next < 0 || next >= m_slots.count)
        return;
    if ((event->modifiers() & Qt::ControlModifier) && m_dropsEnabled) {
        if (m_slots.items.contains(m_current))
            emit itemMoved(m_current, next);
        else
            return;
    }
    m_current = next;
    ensureVisible(m_current);
    viewport()->update();
}

void StoreMenuSlotGrid::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollRange();
}

void StoreMenuSlotGrid::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
}

void StoreMenuSlotGrid::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

// ---- MenuItemPickerDialog ----

MenuItemPickerDialog::MenuItemPickerDialog(QList<PosProduct> products, QList<PosDiscount> discounts, int slot,
                                           bool slotHasItem, QWidget* parent)
    : QDialog(parent), m_products(std::move(products)), m_discounts(std::move(discounts)), m_slot(slot)
{
    const AppLocalizations& t = AppLocalizations::of();
    const AppColors c = colors();
    setObjectName(QStringLiteral("menuItemPicker"));
    setWindowTitle(t(kPickerTitle));
    setModal(true);
    auto* column = new QVBoxLayout(this);
    auto* title = new QLabel(t(kPickerTitle), this);
    title->setObjectName(QStringLiteral("menuItemPickerTitle"));
    QFont titleFont = QtThemeStyle::font(AppThemeData::current().typo().titleMedium, font());
    titleFont.setWeight(QFont::DemiBold);
    title->setFont(titleFont);
    column->addWidget(title);

    auto* chips = new QHBoxLayout;
    const QString chipStyle =
        QStringLiteral("QPushButton { border: 1px solid %1; border-radius: 14px; padding: 4px 14px; color: %2; background: %3; }"
                       "QPushButton:checked { background: %4; color: %5; border-color: %5; }"
                       "QPushButton:focus { border: 2px solid %5; }")
            .arg(QtThemeStyle::css(c.border), QtThemeStyle::css(c.textPrimary), QtThemeStyle::css(c.surface),
                 QtThemeStyle::css(mix(c.surface, c.primary, 0.14)), QtThemeStyle::css(c.primary));
    m_productsChip = new QPushButton(t(kProductsTab), this);
    m_productsChip->setObjectName(QStringLiteral("menuItemPickerProducts"));
    m_discountsChip = new QPushButton(t(kDiscountsTab), this);
    m_discountsChip->setObjectName(QStringLiteral("menuItemPickerDiscounts"));
    for (QPushButton* chip : {m_productsChip, m_discountsChip}) {
        chip->setCheckable(true);
        chip->setAutoDefault(false);
        chip->setStyleSheet(chipStyle);
        chips->addWidget(chip);
    }
    chips->addStretch(1);
    column->addLayout(chips);
    connect(m_productsChip, &QPushButton::clicked, this, [this] {
        m_discountsTab = false;
        fill();
    });
    connect(m_discountsChip, &QPushButton::clicked, this, [this] {
        m_discountsTab = true;
        fill();
    });

    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("menuItemPickerSearch"));
    m_search->setClearButtonEnabled(true);
    m_search->addAction(GlyphIcon::icon(Glyph::search, c.textSecondary, 18), QLineEdit::LeadingPosition);
    connect(m_search, &QLineEdit::textChanged, this, [this] { fill(); });
    column->addWidget(m_search);

    m_model = new QStandardItemModel(this);
    m_list = new QListView(this);
    m_list->setObjectName(QStringLiteral("menuItemPickerList"));
    m_list->setModel(m_model);
    m_list->setItemDelegate(new PickerRowDelegate(m_list));
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setUniformItemSizes(true);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setMouseTracking(true);
    connect(m_list, &QListView::clicked, this, &MenuItemPickerDialog::choose);
    connect(m_list, &QListView::activated, this, &MenuItemPickerDialog::choose);
    column->addWidget(m_list, 1);
    m_empty = new QLabel(this);
    m_empty->setObjectName(QStringLiteral("menuItemPickerEmpty"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setWordWrap(true);
    m_empty->setStyleSheet(QStringLiteral("color: %1;").arg(QtThemeStyle::css(c.textSecondary)));
    column->addWidget(m_empty, 1);
    // Down from the search goes into the list.
    m_search->installEventFilter(this);
    connect(m_search, &QLineEdit::returnPressed, this, [this] {
        if (m_model->rowCount() > 0)
            choose(m_model->index(0, 0));
    });

    auto* actions = new QHBoxLayout;
    actions->addStretch(1);
    if (slotHasItem) {
        auto* clear = new QPushButton(t(kClearSlot), this);
        clear->setObjectName(QStringLiteral("menuItemPickerClear"));
        clear->setAutoDefault(false);
        clear->setStyleSheet(QStringLiteral("color: %1;").arg(QtThemeStyle::css(c.error)));
        connect(clear, &QPushButton::clicked, this, [this] {
            m_result = Json::object();
            accept();
        });
        actions->addWidget(clear);
    }
    auto* cancel = new QPushButton(t(kCancel), this);
    cancel->setObjectName(QStringLiteral("menuItemPickerCancel"));
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    actions->addWidget(cancel);
    column->addLayout(actions);
    resize(560, 420 + 120);
    fill();
    m_search->setFocus();
}

void MenuItemPickerDialog::fill()
{
    const AppLocalizations& t = AppLocalizations::of();
    m_productsChip->setChecked(!m_discountsTab);
    m_discountsChip->setChecked(m_discountsTab);
    m_search->setPlaceholderText(t(m_discountsTab ? kDiscountsHint : kProductsHint));
    m_model->clear();
    if (m_discountsTab) {
        m_shownDiscounts = filterStoreMenuPickerDiscounts(m_discounts, m_search->text());
        for (const PosDiscount& discount : m_shownDiscounts) {
            auto* row = new QStandardItem(discount.name);
            QString value = QString::number(discount.value, 'f', 6);
            while (value.endsWith(QLatin1Char('0')) && !value.endsWith(QLatin1String(".0")))
                value.chop(1);
            row->setData(value, Qt::UserRole + 1);
            m_model->appendRow(row);
        }
    } else {
        m_shownProducts = filterStoreMenuPickerProducts(m_products, m_search->text());
        for (const PosProduct& product : m_shownProducts) {
            auto* row = new QStandardItem(product.productName);
            row->setData(product.productCode, Qt::UserRole + 1);
            m_model->appendRow(row);
        }
    }
    const bool empty = m_model->rowCount() == 0;
    m_list->setVisible(!empty);
    m_empty->setVisible(empty);
    m_empty->setText(t(kNothingMatches) + QStringLiteral(" \"") + m_search->text().trimmed() + QStringLiteral("\"."));
    if (!empty)
        m_list->setCurrentIndex(m_model->index(0, 0));
}

void MenuItemPickerDialog::choose(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    Json item = Json::object();
    if (m_discountsTab) {
        const PosDiscount& discount = m_shownDiscounts.at(index.row());
        item["item_id"] = discount.id.toStdString();
        item["item_type"] = "3";
        item["position"] = m_slot;
        item["item_name"] = discount.name.toStdString();
    } else {
        const PosProduct& product = m_shownProducts.at(index.row());
        item["item_id"] = product.productId.toStdString();
        item["item_type"] = "2";
        item["position"] = m_slot;
        item["item_name"] = product.productName.toStdString();
    }
    m_result = std::move(item);
    accept();
}

// ---- StoreMenuConfigScreen ----

StoreMenuConfigScreen::StoreMenuConfigScreen(ProviderContainer& container, Router* router, QWidget* parent)
    : QWidget(parent), m_container(container), m_router(router),
      m_controller(new StoreMenuConfigController(container, *this, this))
{
    setObjectName(QStringLiteral("storeMenuConfigScreen"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    m_header = new SettingsPageHeader(QStringLiteral("storeMenuConfig"), this);
    connect(m_header, &SettingsPageHeader::backClicked, this, &StoreMenuConfigScreen::leave);
    outer->addWidget(m_header);

    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    auto* editor = new QVBoxLayout;
    editor->setContentsMargins(0, 0, 0, 0);
    editor->setSpacing(0);
    m_menuBar = new QWidget(this);
    m_menuBar->setObjectName(QStringLiteral("storeMenuBar"));
    m_menuBar->setFixedHeight(50);
    m_menuBar->setAutoFillBackground(true);
    auto* bar = new QHBoxLayout(m_menuBar);
    bar->setContentsMargins(4, 0, 8, 0);
    m_chips = new StoreMenuChipBar(m_menuBar);
    m_menusLoading = new ProgressRing(20, 2.5, m_menuBar);
    m_menusLoading->setObjectName(QStringLiteral("storeMenusLoading"));
    m_add = new QToolButton(m_menuBar);
    m_add->setObjectName(QStringLiteral("storeMenuAdd"));
    m_add->setText(QStringLiteral("+"));
    m_add->setFixedSize(36, 36);
    m_add->setCursor(Qt::PointingHandCursor);
    bar->addWidget(m_chips, 1);
    bar->addWidget(m_menusLoading, 0, Qt::AlignVCenter);
    bar->addWidget(m_add, 0, Qt::AlignVCenter);
    editor->addWidget(m_menuBar);
    m_grid = new StoreMenuSlotGrid(this);
    m_itemsLoading = new ProgressRing(36, 3.5, this);
    m_itemsLoading->setObjectName(QStringLiteral("storeMenuItemsLoading"));
    editor->addWidget(m_grid, 1);
    editor->addWidget(m_itemsLoading, 1, Qt::AlignCenter);
    // A failed load of the items: said in place of the slots, with a way to load again.
    m_itemsFailure = new QWidget(this);
    m_itemsFailure->setObjectName(QStringLiteral("storeMenuItemsFailure"));
    auto* failure = new QVBoxLayout(m_itemsFailure);
    failure->addStretch(1);
    m_itemsError = new QLabel(m_itemsFailure);
    m_itemsError->setObjectName(QStringLiteral("storeMenuItemsError"));
    m_itemsError->setAlignment(Qt::AlignCenter);
    m_itemsError->setWordWrap(true);
    failure->addWidget(m_itemsError);
    m_itemsRetry = new QPushButton(m_itemsFailure);
    m_itemsRetry->setObjectName(QStringLiteral("storeMenuItemsRetry"));
    m_itemsRetry->setProperty("variant", QStringLiteral("primary"));
    m_itemsRetry->setCursor(Qt::PointingHandCursor);
    failure->addWidget(m_itemsRetry, 0, Qt::AlignHCenter);
    failure->addStretch(1);
    editor->addWidget(m_itemsFailure, 1);
    m_itemsFailure->hide();
    body->addLayout(editor, 1);

    m_helpDivider = new SettingsDivider(this);
    m_helpDivider->setFixedWidth(1);
    m_helpDivider->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    body->addWidget(m_helpDivider);
    m_help = new QWidget(this);
    m_help->setObjectName(QStringLiteral("storeMenuHelp"));
    m_help->setFixedWidth(300);
    auto* help = new QVBoxLayout(m_help);
    help->setContentsMargins(20, 24, 20, 20);
    auto* icon = new QLabel(m_help);
    icon->setObjectName(QStringLiteral("storeMenuHelpIcon"));
    icon->setAlignment(Qt::AlignCenter);
    icon->setPixmap(GlyphIcon::pixmap(Glyph::menu, colors().textSecondary, 36));
    help->addWidget(icon);
    m_helpTitle = new QLabel(m_help);
    m_helpTitle->setObjectName(QStringLiteral("storeMenuHelpTitle"));
    m_helpTitle->setAlignment(Qt::AlignCenter);
    help->addWidget(m_helpTitle);
    m_helpText = new QLabel(m_help);
    m_helpText->setObjectName(QStringLiteral("storeMenuHelpText"));
    m_helpText->setAlignment(Qt::AlignCenter);
    m_helpText->setWordWrap(true);
    help->addWidget(m_helpText);
    help->addStretch(1);
    m_finish = new QPushButton(m_help);
    m_finish->setObjectName(QStringLiteral("storeMenuFinish"));
    m_finish->setMinimumHeight(44);
    m_finish->setCursor(Qt::PointingHandCursor);
    connect(m_finish, &QPushButton::clicked, this, &StoreMenuConfigScreen::leave);
    help->addWidget(m_finish);
    body->addWidget(m_help);
    outer->addLayout(body, 1);

    QPointer<StoreMenuConfigController> controller(m_controller);
    connect(m_chips, &StoreMenuChipBar::chipClicked, this, [this](int index) {
        if (index >= 0 && index < m_controller->menus().size())
            async::detach(m_controller->selectMenu(storeMenuId(m_controller->menus().at(index))),
                          QStringLiteral("menu configuration: select a menu"));
    });
    connect(m_chips, &StoreMenuChipBar::chipDoubleClicked, this, [this](int index) {
        if (index >= 0 && index < m_controller->menus().size())
            async::detach(m_controller->editMenu(m_controller->menus().at(index)),
                          QStringLiteral("menu configuration: edit a menu"));
    });
    connect(m_chips, &StoreMenuChipBar::chipMoved, this, [this](int from, int to) {
        async::detach(m_controller->moveMenuTo(from, to), QStringLiteral("menu configuration: move a menu"));
    });
    connect(m_add, &QToolButton::clicked, this,
            [this] { async::detach(m_controller->createMenu(), QStringLiteral("menu configuration: add a menu")); });
    connect(m_itemsRetry, &QPushButton::clicked, this,
            [this] {
                if (m_controller->menusError())
                    async::detach(m_controller->loadMenus(), QStringLiteral("menu configuration: load the menus again"));
                else
                    async::detach(m_controller->retryItems(), QStringLiteral("menu configuration: load the items again"));
            });
    connect(m_grid, &StoreMenuSlotGrid::slotActivated, this, [this](int slot) {
        async::detach(m_controller->upsertItemAtSlot(slot), QStringLiteral("menu configuration: fill a slot"));
    });
    connect(m_grid, &StoreMenuSlotGrid::itemMoved, this, [this](int from, int to) {
        async::detach(m_controller->moveItemToSlot(from, to), QStringLiteral("menu configuration: move an item"));
    });
    connect(m_controller, &StoreMenuConfigController::changed, this, &StoreMenuConfigScreen::render);
    connect(&ActiveTheme::instance(), &ActiveTheme::changed, this, [this] {
        applyTheme();
        render();
    });
    setTabOrder(m_header, m_chips);
    setTabOrder(m_chips, m_add);
    setTabOrder(m_add, m_grid);
    setTabOrder(m_grid, m_finish);
    applyTheme();
    render();
    QTimer::singleShot(0, this, [controller] {
        if (controller)
            async::detach(controller->loadMenus(), QStringLiteral("menu configuration: load"));
    });
}

StoreMenuConfigScreen::~StoreMenuConfigScreen()
{
    m_grid->stopDragAutoScroll();
}

void StoreMenuConfigScreen::applyTheme()
{
    const AppColors c = colors();
    const SettingsColors settings = SettingsColors::current();
    const AppTypography typo = AppThemeData::current().typo();
    QPalette palette = m_menuBar->palette();
    palette.setColor(QPalette::Window, settings.card);
    m_menuBar->setPalette(palette);
    m_add->setStyleSheet(QStringLiteral("QToolButton { border: none; border-radius: 18px; color: %1; font-size: 22px; "
                                        "background: transparent; }"
                                        "QToolButton:hover { background: %2; }"
                                        "QToolButton:focus { border: 2px solid %1; }"
                                        "QToolButton:disabled { color: %3; }")
                             .arg(QtThemeStyle::css(c.primary), QtThemeStyle::css(mix(c.surface, c.primary, 0.1)),
                                  QtThemeStyle::css(c.textDisabled)));
    QFont titleFont = QtThemeStyle::font(typo.titleMedium, font());
    titleFont.setWeight(QFont::DemiBold);
    m_helpTitle->setFont(titleFont);
    m_helpTitle->setStyleSheet(QStringLiteral("color: %1;").arg(QtThemeStyle::css(c.textPrimary)));
    m_helpText->setFont(QtThemeStyle::font(typo.bodyMedium, font()));
    m_helpText->setStyleSheet(QStringLiteral("color: %1;").arg(QtThemeStyle::css(c.textSecondary)));
    m_itemsError->setFont(QtThemeStyle::font(typo.bodyMedium, font()));
    m_itemsError->setStyleSheet(QStringLiteral("color: %1;").arg(QtThemeStyle::css(c.error)));
    m_finish->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 8px; "
                                           "font-weight: 600; padding: 0 16px; min-height: 44px; }"
                                           "QPushButton:focus { border: 2px solid %3; }")
                                .arg(QtThemeStyle::css(c.primary), QtThemeStyle::css(c.onPrimary),
                                     QtThemeStyle::css(c.textPrimary)));
    QPalette helpPalette = m_help->palette();
    helpPalette.setColor(QPalette::Window, settings.card);
    m_help->setPalette(helpPalette);
    m_help->setAutoFillBackground(true);
}

void StoreMenuConfigScreen::render()
{
    const AppLocalizations& t = AppLocalizations::of();
    m_header->setTexts(t(kTitle), t(kBack));
    m_add->setToolTip(t(kAddMenu));
    m_helpTitle->setText(t(kTitle));
    m_helpText->setText(QString::fromUtf8(kHelp));
    m_finish->setText(t(kFinish));

    const StoreMenuConfigController& c = *m_controller;
    QStringList names;
    int selected = -1;
    for (int i = 0; i < c.menus().size(); ++i) {
        names << storeMenuName(c.menus().at(i));
        if (c.selectedMenuId() && storeMenuId(c.menus().at(i)) == *c.selectedMenuId())
            selected = i;
    }
    m_chips->setMenus(names, selected);
    m_chips->setSaving(c.saving());
    m_chips->setVisible(!c.loadingMenus());
    m_menusLoading->setVisible(c.loadingMenus());
    m_add->setEnabled(!c.saving());
    m_grid->setSlots(storeMenuSlots(c.items()));
    m_grid->setTapsEnabled(c.selectedMenuId().has_value() && !c.saving() && c.itemsEditable());
    m_grid->setDropsEnabled(!c.saving() && c.itemsEditable());
    const bool menusFailed = !c.loadingMenus() && c.menusError().has_value();
    const bool failed = menusFailed || (!c.loadingItems() && c.itemsError().has_value());
    m_chips->setVisible(!c.loadingMenus() && !menusFailed);
    m_add->setVisible(!menusFailed);
    m_grid->setVisible(!c.loadingItems() && !failed);
    m_itemsLoading->setVisible(c.loadingItems() && !menusFailed);
    m_itemsFailure->setVisible(failed);
    m_itemsError->setText(menusFailed ? c.menusError().value_or(QString()) : c.itemsError().value_or(QString()));
    m_itemsRetry->setText(t(kRetry));
    const bool wide = isWideWindow(this);
    m_help->setVisible(wide);
    m_helpDivider->setVisible(wide);
}

void StoreMenuConfigScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const bool wide = isWideWindow(this);
    m_help->setVisible(wide);
    m_helpDivider->setVisible(wide);
}

void StoreMenuConfigScreen::leave()
{
    m_controller->invalidatePosMenuProviders();
    if (m_router)
        popOrGo(*m_router, QStringLiteral("/home/settings/store-setup"));
}

void StoreMenuConfigScreen::showMessage(const QString& text)
{
    SnackBar::show(window(), text);
}

QCoro::Task<std::optional<QString>> StoreMenuConfigScreen::askNewMenuName()
{
    QPointer<MenuNameDialog> dialog = new MenuNameDialog(AppLocalizations::of()(kAddMenu), QString(), false, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    dialog->open();
    co_await qCoro(dialog.data(), &QDialog::finished);
    if (!dialog)
        co_return std::nullopt;
    dialog->deleteLater();
    if (dialog->answer() != MenuNameDialog::saved)
        co_return std::nullopt;
    co_return dialog->name();
}

QCoro::Task<std::optional<StoreMenuConfigView::MenuEdit>> StoreMenuConfigScreen::askMenuEdit(QString currentName)
{
    QPointer<MenuNameDialog> dialog = new MenuNameDialog(AppLocalizations::of()(kEditMenu), currentName, true, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    dialog->open();
    co_await qCoro(dialog.data(), &QDialog::finished);
    if (!dialog)
        co_return std::nullopt;
    dialog->deleteLater();
    switch (dialog->answer()) {
    case MenuNameDialog::deleted: co_return MenuEdit{true, QString()};
    case MenuNameDialog::saved: co_return MenuEdit{false, dialog->name()};
    default: co_return std::nullopt;
    }
}

QCoro::Task<std::optional<Json>> StoreMenuConfigScreen::pickItem(QList<PosProduct> products, QList<PosDiscount> discounts,
                                                                 int slot, bool slotHasItem)
{
    QPointer<MenuItemPickerDialog> dialog =
        new MenuItemPickerDialog(std::move(products), std::move(discounts), slot, slotHasItem, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    dialog->open();
    co_await qCoro(dialog.data(), &QDialog::finished);
    if (!dialog)
        co_return std::nullopt;
    dialog->deleteLater();
    co_return dialog->result();
}

void StoreMenuConfigScreen::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), SettingsColors::current().page);
}

}  // namespace brix
