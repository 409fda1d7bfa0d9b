#include "app/panels/list_rows.h"

#include <algorithm>

#include <QApplication>
#include <QColor>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QSignalBlocker>
#include <QStringList>
#include <QStyledItemDelegate>

#include "app/forms/layer_form.h"
#include "app/forms/target_form.h"
#include "document/layer_visibility.h"
#include "model/number_text.h"
#include "model/stored_path.h"

namespace kes::editor {
namespace {

// The badge's kind ("Moving") and its letters (" D C").
constexpr int kBadgeKindRole = Qt::UserRole + 1;
constexpr int kBadgeLettersRole = Qt::UserRole + 2;
// The tooltip made of the entry, before the figures are added.
constexpr int kEntryTipRole = Qt::UserRole + 3;

QString grouped(std::uint64_t value)
{
    return QString::fromStdString(formatGrouped(value));
}

// An eye, open when the layer is shown, closed (a lid's line) and faint
// when it is hidden.
void paintEye(QPainter& painter, const QRect& area, const QPalette& palette, bool selected, bool hidden)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QColor colour = palette.color(QPalette::Active, selected ? QPalette::HighlightedText : QPalette::Text);
    if (hidden)
        colour.setAlphaF(0.45f);
    QPen pen(colour);
    pen.setWidthF(1.2);
    painter.setPen(pen);
    const QRectF eye = QRectF(area).adjusted(area.width() * 0.15, area.height() * 0.3, -area.width() * 0.15,
                                             -area.height() * 0.3);
    if (hidden) {
        // The closed lid and its lashes.
        const double y = eye.center().y();
        painter.drawArc(eye.adjusted(0, -eye.height() / 2, 0, -eye.height() / 2), 180 * 16, 180 * 16);
        for (double x : {0.3, 0.5, 0.7})
            painter.drawLine(QPointF(eye.left() + eye.width() * x, y + eye.height() * 0.45),
                             QPointF(eye.left() + eye.width() * x, y + eye.height() * 0.75));
    } else {
        painter.drawEllipse(eye);
        painter.setBrush(colour);
        const double r = eye.height() * 0.32;
        painter.drawEllipse(eye.center(), r, r);
    }
    painter.restore();
}

// A press on a layer row's eye hides or shows the layer, and selects
// nothing: the list never sees it.
class EyeClicks : public QObject {
public:
    EyeClicks(QListWidget& list, LayerVisibility& visibility) : QObject(&list), list_(list), visibility_(visibility)
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease
            && type != QEvent::MouseButtonDblClick)
            return QObject::eventFilter(watched, event);
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint at = mouse->position().toPoint();
        QListWidgetItem* item = list_.itemAt(at);
        if (!item || mouse->button() != Qt::LeftButton || !layerEyeRect(list_.visualItemRect(item)).contains(at))
            return QObject::eventFilter(watched, event);
        if (type == QEvent::MouseButtonPress) {
            const int row = list_.row(item);
            visibility_.setHidden({row}, !visibility_.isHidden(row));
        }
        return true;
    }

private:
    QListWidget& list_;
    LayerVisibility& visibility_;
};

// Rows as wide as the list: a row asks for no more width than any list has,
// so the list never scrolls sideways and cuts a long text instead.
class FittingRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setWidth(1);
        return size;
    }
};

// Paints the row's text, then its badge at the right. The text keeps the
// room it needs; the badge's kind is shortened to make room for it, down to
// its first letter, before the text is cut.
class LayerRowDelegate : public FittingRowDelegate {
public:
    LayerRowDelegate(QObject* parent, const LayerVisibility& visibility)
        : FittingRowDelegate(parent), visibility_(visibility)
    {
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& rowArea, const QModelIndex& index) const override
    {
        // The eye at the left, the row's text and badge after it.
        QStyleOptionViewItem option = rowArea;
        const QRect eye = layerEyeRect(rowArea.rect);
        option.rect.setLeft(eye.right() + 1);
        QStyleOptionViewItem rowOption = option;
        initStyleOption(&rowOption, index);
        const QStyle* style = rowOption.widget ? rowOption.widget->style() : QApplication::style();
        const QString kind = index.data(kBadgeKindRole).toString();
        const QString letters = index.data(kBadgeLettersRole).toString();
        QFont badgeFont = option.font;
        badgeFont.setPointSizeF(badgeFont.pointSizeF() > 0 ? badgeFont.pointSizeF() * 0.8 : 7);
        const QFontMetrics metrics(badgeFont);
        constexpr int kPadding = 6, kGap = 2;

        QString badge = kind + letters;
        if (!kind.isEmpty()) {
            // What the text needs: its width and the margins the style keeps
            // on either side of an item's text.
            const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, rowOption.widget) + 1;
            const int textNeeds = QFontMetrics(rowOption.font).horizontalAdvance(rowOption.text) + 2 * margin;
            const int badgeRoom = option.rect.width() - textNeeds - kGap;
            if (metrics.horizontalAdvance(badge) + kPadding > badgeRoom) {
                const int kindRoom = std::max(badgeRoom - kPadding - metrics.horizontalAdvance(letters),
                                              metrics.horizontalAdvance(kind.left(1) + QChar(0x2026)));
                badge = metrics.elidedText(kind, Qt::ElideRight, kindRoom) + letters;
            }
        }
        const int badgeWidth = badge.isEmpty() ? 0 : metrics.horizontalAdvance(badge) + kPadding;

        // The row's background and selection across the whole width, then
        // the eye, then the text in what the badge leaves.
        QStyleOptionViewItem wholeRow = rowOption;
        wholeRow.rect = rowArea.rect;
        style->drawPrimitive(QStyle::PE_PanelItemViewItem, &wholeRow, painter, rowOption.widget);
        paintEye(*painter, eye, option.palette, (option.state & QStyle::State_Selected) != 0,
                 visibility_.isHidden(index.row()));
        QStyleOptionViewItem textOption = option;
        textOption.rect.setRight(option.rect.right() - badgeWidth - kGap);
        initStyleOption(&textOption, index);
        // Too narrow for the whole name: the ".obj" every mesh has goes
        // first, so that a cut in the middle keeps the end that tells
        // "layer_05" from "layer_25".
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, textOption.widget) + 1;
        if (textOption.text.endsWith(QStringLiteral(".obj"), Qt::CaseInsensitive)
            && QFontMetrics(textOption.font).horizontalAdvance(textOption.text) + 2 * margin > textOption.rect.width())
            textOption.text.chop(4);
        style->drawControl(QStyle::CE_ItemViewItem, &textOption, painter, textOption.widget);
        if (badge.isEmpty())
            return;

        const QRect box(option.rect.right() - badgeWidth, option.rect.top() + 2, badgeWidth,
                        option.rect.height() - 4);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        const BadgeColours colours = badgeColours(option.palette);
        painter->setBrush(colours.box);
        painter->drawRoundedRect(box, 3, 3);
        painter->setPen(colours.letters);
        painter->setFont(badgeFont);
        painter->drawText(box, Qt::AlignCenter, badge);
        painter->restore();
    }

private:
    const LayerVisibility& visibility_;
};

QListWidgetItem* rowItem(QListWidget& list, int row)
{
    if (row >= list.count()) {
        list.addItem(QString());
        row = list.count() - 1;
    }
    return list.item(row);
}

QColor targetKindColor(std::int32_t kind)
{
    switch (kind) {
    case static_cast<std::int32_t>(TargetKind::Goal): return QColor(0x2e, 0xa0, 0x43);
    case static_cast<std::int32_t>(TargetKind::Brake): return QColor(0xd0, 0x30, 0x30);
    default: return QColor(0x80, 0x80, 0x80);
    }
}

QString badgeKind(const LayerEntry& entry)
{
    const QString kind = QString::fromUtf8(std::string(layerKindName(entry.kind)));
    return kind.isEmpty() ? "kind " + QString::number(entry.kind) : kind;
}

QString badgeLetters(const LayerEntry& entry)
{
    QString letters;
    if (entry.draw != 0)
        letters += " D";
    if (entry.collision != 0)
        letters += " C";
    return letters;
}

} // namespace

QString layerBadgeText(const LayerEntry& entry)
{
    return badgeKind(entry) + badgeLetters(entry);
}

QString layerRowName(const LayerEntry& entry)
{
    const std::string path = layerRowText(entry);
    const std::string name = storedFileName(path);
    return QString::fromStdString(name.empty() ? path : name);
}

QString targetRowPosition(const TargetEntry& entry)
{
    // As the form writes it; the list is as wide as the pane lets it be.
    return QString::fromStdString(targetRowText(entry));
}

BadgeColours badgeColours(const QPalette& palette)
{
    const QColor text = palette.color(QPalette::Active, QPalette::Text);
    const QColor row = palette.color(QPalette::Active, QPalette::Base);
    auto blend = [](int a, int b) { return (a * 65 + b * 35) / 100; };
    return {QColor(blend(text.red(), row.red()), blend(text.green(), row.green()), blend(text.blue(), row.blue())),
            row};
}

QRect layerEyeRect(const QRect& row)
{
    return {row.left(), row.top(), row.height() + 4, row.height()};
}

QString layerFiguresLine(const LayerFigures& figures)
{
    QString line = (figures.complete ? QString() : QStringLiteral("at least "))
        + (figures.triangles == 1 ? QStringLiteral("1 triangle") : grouped(figures.triangles) + " triangles");
    line += figures.frames == 1 ? QStringLiteral(", 1 frame") : ", " + grouped(figures.frames) + " frames";
    if (figures.textureWidth > 0 && figures.textureHeight > 0)
        line += QStringLiteral(", texture %1 x %2").arg(figures.textureWidth).arg(figures.textureHeight);
    return line;
}

void showLayerFigures(QListWidget& list, const std::vector<LayerFigures>& layers)
{
    const QSignalBlocker block(&list);
    for (int row = 0; row < list.count(); ++row) {
        QListWidgetItem* item = list.item(row);
        QString tip = item->data(kEntryTipRole).toString();
        if (static_cast<std::size_t>(row) < layers.size())
            tip += "\n" + layerFiguresLine(layers[static_cast<std::size_t>(row)]);
        item->setToolTip(tip);
        item->setData(Qt::AccessibleDescriptionRole, tip);
    }
}

void setUpLayerRows(QListWidget& list, LayerVisibility& visibility)
{
    list.setTextElideMode(Qt::ElideMiddle);
    list.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list.setItemDelegate(new LayerRowDelegate(&list, visibility));
    list.viewport()->installEventFilter(new EyeClicks(list, visibility));
    QObject::connect(&visibility, &LayerVisibility::hiddenChanged, &list, [&list] { list.viewport()->update(); });
}

void setUpTargetRows(QListWidget& list)
{
    list.setTextElideMode(Qt::ElideMiddle);
    list.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list.setItemDelegate(new FittingRowDelegate(&list));
    // The kind's swatch no taller than the text, so that the short list
    // keeps rows of text height.
    const int side = list.fontMetrics().height() * 2 / 3;
    list.setIconSize(QSize(side, side));
}

void showLayerRow(QListWidget& list, int row, const LayerEntry& entry)
{
    const QSignalBlocker block(&list);
    QListWidgetItem* item = rowItem(list, row);
    const QString path = QString::fromStdString(layerRowText(entry));
    const QString badge = layerBadgeText(entry);
    item->setText(layerRowName(entry));
    item->setData(kBadgeKindRole, badgeKind(entry));
    item->setData(kBadgeLettersRole, badgeLetters(entry));
    QString tip = path + "\n" + QString::fromUtf8(std::string(layerKindName(entry.kind)));
    tip += entry.draw != 0 ? ", drawn" : ", not drawn";
    tip += entry.collision != 0 ? ", collides" : ", no collision";
    if (entry.draw != 0 && !entry.bmpPath.empty())
        tip += "\nTexture: " + QString::fromStdString(entry.bmpPath);
    // What the badge's letters stand for.
    QStringList letters;
    if (entry.draw != 0)
        letters << "D: drawn";
    if (entry.collision != 0)
        letters << "C: collision";
    if (!letters.isEmpty())
        tip += "\nBadge: " + badge + " (" + letters.join(", ") + ")";
    // The figures come with the preview's next scene (showLayerFigures).
    item->setData(kEntryTipRole, tip);
    item->setToolTip(tip);
    // A screen reader reads the file name; what the tooltip tells, on asking.
    item->setData(Qt::AccessibleDescriptionRole, tip);
}

void showTargetRow(QListWidget& list, int row, const TargetEntry& entry)
{
    const QSignalBlocker block(&list);
    QListWidgetItem* item = rowItem(list, row);
    item->setText(targetRowPosition(entry));
    item->setData(Qt::DecorationRole, targetKindColor(entry.kind));
    const QString kind = QString::fromUtf8(std::string(targetKindName(entry.kind)));
    // The kind, which the swatch only shows, and the position as the form
    // shows it.
    const QString tip = (kind.isEmpty() ? "kind " + QString::number(entry.kind) : kind) + "\n"
        + QString::fromStdString(targetRowText(entry));
    item->setToolTip(tip);
    item->setData(Qt::AccessibleDescriptionRole, tip);
}

} // namespace kes::editor
