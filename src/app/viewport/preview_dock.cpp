#include "app/viewport/preview_dock.h"

#include <algorithm>
#include <cstdlib>

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QMouseEvent>
#include <QToolButton>

#include "app/viewport/preview_pane.h"

namespace kes::editor {
namespace {

constexpr int kToggleWidth = 14;
constexpr int kPaneWidth = 520;
constexpr int kPaneMinimumWidth = 240;

// Keeps the form's edge, the toggle and the pane in place as the dialog is
// resized or the toggle dragged.
class DockLayout : public QObject {
public:
    DockLayout(QDialog& dialog, PreviewPane& pane, QToolButton& toggle, const QSize& formSize)
        : QObject(&dialog), dialog_(dialog), pane_(pane), toggle_(toggle), form_(formSize),
          formWidth_(formSize.width())
    {
        dialog.installEventFilter(this);
        toggle.installEventFilter(this);
    }

    void setPaneShown(bool shown)
    {
        toggle_.setArrowType(shown ? Qt::RightArrow : Qt::LeftArrow);
        toggle_.setToolTip(shown ? QStringLiteral("Hide the level preview (drag to widen the form)")
                                 : QStringLiteral("Show the level preview"));
        if (shown)
            toggle_.setCursor(Qt::SplitHCursor);
        else
            toggle_.unsetCursor();
        if (shown) {
            dialog_.setMinimumSize(form_.width() + kToggleWidth + kPaneMinimumWidth, form_.height());
            dialog_.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
            pane_.show();
            const int paneWidth = lastPaneWidth_ > 0 ? lastPaneWidth_ : kPaneWidth;
            dialog_.resize(formWidth_ + kToggleWidth + paneWidth,
                           shownBefore_ ? std::max(dialog_.height(), form_.height()) : form_.height());
            shownBefore_ = true;
        } else {
            if (pane_.isVisible())
                lastPaneWidth_ = pane_.width();
            pane_.hide();
            // The form keeps the width it was given.
            const int width = formWidth_ + kToggleWidth;
            dialog_.setMinimumSize(width, form_.height());
            dialog_.setMaximumSize(width, form_.height());
            dialog_.resize(width, form_.height());
        }
        place();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &dialog_ && event->type() == QEvent::Resize) {
            // A narrower window takes from the form what the pane can't give.
            if (pane_.isVisibleTo(&dialog_))
                setFormWidth(formWidth_);
            place();
        } else if (watched == &toggle_) {
            return dragEvent(*event);
        }
        return false;
    }

private:
    // A press on the toggle followed by a move beyond the drag distance
    // drags the edge and never toggles; a press and release without it is a
    // click. True for the events the drag takes.
    bool dragEvent(const QEvent& event)
    {
        switch (event.type()) {
        case QEvent::MouseButtonPress: {
            const auto& press = static_cast<const QMouseEvent&>(event);
            if (press.button() == Qt::LeftButton) {
                pressX_ = press.globalPosition().x();
                pressFormWidth_ = formWidth_;
                dragging_ = false;
            }
            return false;
        }
        case QEvent::MouseMove: {
            const auto& move = static_cast<const QMouseEvent&>(event);
            if (!(move.buttons() & Qt::LeftButton) || !pane_.isVisibleTo(&dialog_))
                return false;
            const int dx = static_cast<int>(move.globalPosition().x() - pressX_);
            if (!dragging_ && std::abs(dx) >= QApplication::startDragDistance()) {
                dragging_ = true;
                toggle_.setDown(false); // the release then clicks nothing
            }
            if (!dragging_)
                return false;
            setFormWidth(pressFormWidth_ + dx);
            place();
            return true;
        }
        case QEvent::MouseButtonRelease:
            dragging_ = false;
            return false;
        default:
            return false;
        }
    }

    // The form's width, between its own and what leaves the pane its least
    // width; the dialog's property follows.
    void setFormWidth(int width)
    {
        const int widest = std::max(form_.width(), dialog_.width() - kToggleWidth - kPaneMinimumWidth);
        formWidth_ = std::clamp(width, form_.width(), widest);
        if (dialog_.property(kFormWidthProperty).toInt() != formWidth_)
            dialog_.setProperty(kFormWidthProperty, formWidth_);
    }

    void place()
    {
        toggle_.parentWidget()->setGeometry(formWidth_, 0, kToggleWidth, dialog_.height());
        toggle_.setGeometry(0, 0, kToggleWidth, dialog_.height());
        pane_.setGeometry(formWidth_ + kToggleWidth, 0,
                          std::max(dialog_.width() - formWidth_ - kToggleWidth, 0), dialog_.height());
    }

    QDialog& dialog_;
    PreviewPane& pane_;
    QToolButton& toggle_;
    QSize form_;
    int formWidth_;
    int lastPaneWidth_ = 0;
    bool shownBefore_ = false;
    double pressX_ = 0;
    int pressFormWidth_ = 0;
    bool dragging_ = false;
};

} // namespace

QToolButton* dockPreviewPane(QDialog& dialog, PreviewPane& pane, const QSize& formSize)
{
    // The toggle stands in a strip of its own between the form and the pane;
    // it comes after the form's controls in the tab order.
    auto* strip = new QWidget(&dialog);
    auto* toggle = new QToolButton(strip);
    toggle->setCheckable(true);
    toggle->setChecked(true);
    toggle->setAutoRaise(true);
    toggle->setFocusPolicy(Qt::TabFocus);
    toggle->setAccessibleName(QStringLiteral("Show level preview"));
    auto* layout = new DockLayout(dialog, pane, *toggle, formSize);
    QObject::connect(toggle, &QToolButton::toggled, &dialog, [layout](bool shown) { layout->setPaneShown(shown); });
    layout->setPaneShown(true);
    return toggle;
}

} // namespace kes::editor
