#include "app/window_stretch.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <QEvent>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QVariant>
#include <QWidget>

#include "app/viewport/preview_dock.h"

namespace kes::editor {
namespace {

// How a control follows the extra room: its left (top) edge moves by the
// first fraction of it and its width (height) grows by the second.
struct Follow {
    double move = 0, grow = 0;
};

struct Placed {
    QWidget* widget;
    QRect base;
    Follow across, down;
};

class Stretcher : public QObject {
public:
    Stretcher(QWidget& dialog, const DialogUnits& units, const QSize& formSize)
        : QObject(&dialog), dialog_(dialog), base_(formSize)
    {
        const QRect form(QPoint(0, 0), formSize);
        for (QObject* child : dialog.children()) {
            auto* widget = qobject_cast<QWidget*>(child);
            if (widget && !widget->isWindow() && form.contains(widget->geometry()))
                placed_.push_back({widget, widget->geometry(), acrossOf(*widget, units), downOf(*widget, units)});
        }
        dialog.installEventFilter(this);
        place();
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &dialog_
            && (event->type() == QEvent::Resize
                || (event->type() == QEvent::DynamicPropertyChange
                    && static_cast<QDynamicPropertyChangeEvent*>(event)->propertyName() == kFormWidthProperty)))
            place();
        return QObject::eventFilter(watched, event);
    }

private:
    static bool grows(const QWidget& widget)
    {
        return qobject_cast<const QGroupBox*>(&widget) || qobject_cast<const QListWidget*>(&widget);
    }

    // The layout's zones, in dialog units: the settings groups above y 69
    // stay; the layers group (to y 197) takes two thirds of the extra
    // height, in its list and its group box, and the buttons at the list's
    // foot (left of x 152, below y 150) move down with it; the targets group
    // (to y 245) moves down that far and takes the last third; the buttons at
    // the bottom move down by all of it.
    static Follow downOf(const QWidget& widget, const DialogUnits& u)
    {
        const QRect r = widget.geometry();
        const double layers = 2.0 / 3, targets = 1.0 / 3;
        if (r.y() >= u.toPixelsY(245))
            return {1, 0};
        if (r.y() < u.toPixelsY(69))
            return {};
        if (r.y() >= u.toPixelsY(197))
            return {layers, grows(widget) ? targets : 0};
        if (grows(widget))
            return {0, layers};
        if (r.x() < u.toPixelsX(152) && r.y() >= u.toPixelsY(150))
            return {layers, 0};
        return {};
    }

    // The columns, in dialog units. Above y 69 the Metadata group (left of
    // x 228) and the Basics group share the extra width: each grows by half,
    // Basics moves by half, and so do their fields that reach the group's
    // right side (x 218 and x 447). In the Layers and Targets groups (to y
    // 245) the boxes grow by all of it, the lists by a third; everything
    // right of the lists moves by that third, and what reaches the group's
    // right side (x 395 and beyond) takes the rest: a button keeps to that
    // side, a field grows. At the bottom the footer (from x 173 to 363)
    // grows and the buttons right of it keep to the right.
    static Follow acrossOf(const QWidget& widget, const DialogUnits& u)
    {
        const QRect r = widget.geometry();
        const int right = r.x() + r.width();
        const bool isButton = qobject_cast<const QPushButton*>(&widget);
        if (r.y() < u.toPixelsY(69)) {
            const bool basics = r.x() >= u.toPixelsX(228);
            const bool reachesSide = grows(widget) || right >= u.toPixelsX(basics ? 447 : 218);
            return {basics ? 0.5 : 0, reachesSide ? 0.5 : 0};
        }
        if (r.y() < u.toPixelsY(245)) {
            const double lists = 1.0 / 3;
            if (qobject_cast<const QGroupBox*>(&widget))
                return {0, 1};
            if (qobject_cast<const QListWidget*>(&widget))
                return {0, lists};
            if (right < u.toPixelsX(395))
                return {lists, 0};
            return isButton ? Follow{1, 0} : Follow{lists, 1 - lists};
        }
        if (r.x() >= u.toPixelsX(363))
            return {1, 0};
        if (r.x() >= u.toPixelsX(173))
            return {0, 1};
        return {};
    }

    // Both edges of a control along one side, each rounded on its own, so
    // that edges that meet in the layout still meet.
    static std::pair<int, int> spanOf(int start, int length, const Follow& follow, int extra)
    {
        const int from = start + static_cast<int>(std::lround(extra * follow.move));
        const int to = start + length + static_cast<int>(std::lround(extra * (follow.move + follow.grow)));
        return {from, to - from};
    }

    void place()
    {
        const int dy = std::max(0, dialog_.height() - base_.height());
        const QVariant formWidth = dialog_.property(kFormWidthProperty);
        const int dx = formWidth.isValid() ? std::max(0, formWidth.toInt() - base_.width()) : 0;
        for (const Placed& p : placed_) {
            const auto [x, width] = spanOf(p.base.x(), p.base.width(), p.across, dx);
            const auto [y, height] = spanOf(p.base.y(), p.base.height(), p.down, dy);
            p.widget->setGeometry(x, y, width, height);
        }
    }

    QWidget& dialog_;
    QSize base_;
    std::vector<Placed> placed_;
};

} // namespace

void stretchWithWindow(QWidget& dialog, const DialogUnits& units, const QSize& formSize)
{
    new Stretcher(dialog, units, formSize);
}

} // namespace kes::editor
