/*
 * A modal progress dialog for level generation. begin() installs an application-wide event filter
 * that drops user input meant for other windows and refuses the owner's close, then starts a
 * single-shot timer that shows the dialog only if the generation is still running. showLayer()
 * updates the label and bar for each reported layer. Cancel and Escape set an atomic flag that
 * another thread can read through cancelFlag(). end() stops the timer, removes the filter and
 * hides the dialog.
 */
#include "app/generation/generation_progress_dialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace kes::editor {
namespace {

constexpr char kCaption[] = "Generating Level";
constexpr char kStartText[] = "Writing the level file...";
constexpr char kCancellingText[] = "Cancelling...";

// The event types the filter swallows for other windows; paint, timer and other events still pass,
// so the editor keeps repainting.
bool isUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::InputMethod:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

} // namespace

// CustomizeWindowHint with only a title hint leaves the window without a close button.
GenerationProgressDialog::GenerationProgressDialog(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , label_(new QLabel(QString::fromUtf8(kStartText), this))
    , bar_(new QProgressBar(this))
    , cancelButton_(nullptr)
{
    setWindowTitle(QString::fromUtf8(kCaption));
    setWindowModality(Qt::ApplicationModal);
    // A range of 0..1 at value 0 shows an empty bar until the first layer is reported.
    bar_->setRange(0, 1);
    bar_->setValue(0);
    bar_->setTextVisible(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label_);
    layout->addWidget(bar_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    cancelButton_ = buttons->button(QDialogButtonBox::Cancel);
    connect(cancelButton_, &QPushButton::clicked, this, &GenerationProgressDialog::requestCancel);
    layout->addWidget(buttons);
    // Half again as wide as the longest expected label, so the dialog does not resize as the
    // numbers grow.
    setMinimumWidth(label_->fontMetrics().horizontalAdvance(QStringLiteral("Writing layer 00000 of 00000")) * 3 / 2);

    showTimer_.setSingleShot(true);
    showTimer_.setInterval(kDefaultShowDelayMs);
    // A timeout that fires after end() shows nothing.
    connect(&showTimer_, &QTimer::timeout, this, [this] {
        if (running_)
            show();
    });
}

GenerationProgressDialog::~GenerationProgressDialog()
{
    // Without this, the application would keep filtering through a destroyed object.
    if (running_)
        qApp->removeEventFilter(this);
}

void GenerationProgressDialog::begin()
{
    label_->setText(QString::fromUtf8(kStartText));
    bar_->setRange(0, 1);
    bar_->setValue(0);
    cancelled_ = false;
    cancelButton_->setEnabled(true);
    // A repeated begin() without end() installs no second filter and only restarts the delay.
    if (!running_)
        qApp->installEventFilter(this);
    running_ = true;
    showTimer_.start();
}

void GenerationProgressDialog::end()
{
    showTimer_.stop();
    if (running_)
        qApp->removeEventFilter(this);
    running_ = false;
    hide();
}

void GenerationProgressDialog::showLayer(int layer, int layerCount)
{
    // After a cancel the label keeps saying "Cancelling...", but the bar still advances.
    if (!cancelled_)
        label_->setText(QStringLiteral("Writing layer %1 of %2").arg(layer + 1).arg(layerCount));
    // The bar counts finished layers: layer 2 of 12 shows "Writing layer 3 of 12" with the bar at
    // 2/12.
    bar_->setRange(0, layerCount);
    bar_->setValue(layer);
    emit progressShown();
}

QString GenerationProgressDialog::labelText() const
{
    return label_->text();
}

int GenerationProgressDialog::value() const
{
    return bar_->value();
}

int GenerationProgressDialog::maximum() const
{
    return bar_->maximum();
}

void GenerationProgressDialog::requestCancel()
{
    // exchange lets only the first request change the dialog; requests while not running are
    // ignored.
    if (!running_ || cancelled_.exchange(true))
        return;
    label_->setText(QString::fromUtf8(kCancellingText));
    cancelButton_->setEnabled(false);
}

void GenerationProgressDialog::reject()
{
    requestCancel();
}

void GenerationProgressDialog::closeEvent(QCloseEvent* event)
{
    event->ignore();
}

bool GenerationProgressDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (!running_)
        return false;
    if (event->type() == QEvent::Close && watched == parentWidget()) {
        // Refused: a close event that is only filtered out, still accepted,
        // would hide the window all the same.
        event->ignore();
        return true;
    }
    auto* widget = qobject_cast<QWidget*>(watched);
    // Input passes when its widget belongs to this dialog's window, and so does anything sent to
    // an object that is not a widget.
    return widget && widget->window() != this && isUserInput(event->type());
}

} // namespace kes::editor
