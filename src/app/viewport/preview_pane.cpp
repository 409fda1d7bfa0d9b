#include "app/viewport/preview_pane.h"

#include <algorithm>

#include <QButtonGroup>
#include <QColor>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QSignalBlocker>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/viewport/opengl_check.h"
#include "app/viewport/level_view.h"
#include "check/project_check.h"
#include "generate/level_figures.h"
#include "scene/scene_figures.h"
#include "app/viewport/scene_loader.h"
#include "app/viewport/warning_lines.h"
#include "scene/scene_motion.h"
#include "scene/snapping.h"

namespace kes::editor {
namespace {

// The game runs at 25 frames per second.
constexpr int kFrameMilliseconds = 40;
// The largest texture side the view is given, whatever the graphics card
// takes: a larger texture would cost seconds and gigabytes to upload, and
// one of 2048 takes no frame more than a few tens of milliseconds on a
// software renderer. The view is seldom wider than that.
constexpr int kLargestPreviewTexture = 2048;
// The lines the problems' list under the view has room for, whether or not
// it lists anything; more scroll.
constexpr int kProblemLinesShown = 3;

// Where the grid's choices are remembered.
const QString kGridSizeKey = QStringLiteral("view/gridSize");
const QString kSnapKey = QStringLiteral("view/snapToGrid");
const QString kShowGridKey = QStringLiteral("view/showGrid");
const QString kClickSelectsLayersKey = QStringLiteral("view/clickSelectsLayers");

// The colour of a figure above its budget, as of a field's note.
constexpr char kWarningColour[] = "#d08a00";

// The lines `kesgen-cli check --budget-...` prints for the same figures.
std::vector<QString> budgetLines(const LevelFigures& figures, const FigureBudgets& budgets)
{
    std::vector<QString> lines;
    for (const ProjectProblem& problem : budgetProblems(figures, budgets))
        lines.push_back(QString::fromStdString(problemMessage(problem)));
    return lines;
}

// The figures' line with each figure above its budget in the warning
// colour: figuresText's three parts, in the order of Figure.
QString figuresRichText(const LevelFigures& figures, const std::vector<FigureOverBudget>& over)
{
    const QString plain = QString::fromStdString(figuresText(figures));
    if (over.empty())
        return plain.toHtmlEscaped();
    QStringList parts = plain.split(QStringLiteral(", "));
    for (const FigureOverBudget& figure : over) {
        const auto part = static_cast<qsizetype>(figure.figure);
        if (part < parts.size())
            parts[part] = QStringLiteral("<span style=\"color:%1\">%2</span>")
                              .arg(QLatin1String(kWarningColour), parts[part].toHtmlEscaped());
    }
    return parts.join(QStringLiteral(", "));
}

QString gridSizeText(float step)
{
    return QString::number(static_cast<double>(step), 'g', 6);
}

struct ViewButton {
    ViewMode mode;
    const char* text;
    const char* accessibleName;
    const char* key;
};
constexpr ViewButton kViewButtons[] = {
    {ViewMode::Perspective, "Perspective", "Perspective view", "5"},
    {ViewMode::Top, "Top", "Top view", "7"},
    {ViewMode::Front, "Front", "Front view", "1"},
    {ViewMode::Side, "Side", "Side view", "3"},
};

} // namespace

SceneRequest previewRequestFor(const LevelProject& project, const std::string& baseFolder,
                               const std::optional<LayerEntry>& draftLayer,
                               const std::optional<TargetEntry>& draftTarget)
{
    SceneRequest request = sceneRequestFor(project, baseFolder);
    // Only the background and the start are drawn of the settings: a change
    // of the title, the author, the version or the frames to use L/R asks
    // the view for nothing.
    const LevelSettings& settings = project.settings;
    request.settings = {};
    request.settings.backgroundColor = settings.backgroundColor;
    request.settings.startPosition = settings.startPosition;
    if (draftLayer) {
        request.layers.push_back(*draftLayer);
        request.draftLayer = true;
    }
    if (draftTarget) {
        request.targets.push_back(*draftTarget);
        request.draftTarget = true;
    }
    return request;
}

PreviewPane::PreviewPane(LevelDocument& document, QWidget* parent, const std::optional<QString>& unavailable)
    : QWidget(parent)
    , document_(document)
    , loader_(new SceneLoader(this))
    , cannotDraw_(new QLabel(this))
    , progress_(new QLabel(this))
    , problems_(new QListWidget(this))
    , play_(new QPushButton(QStringLiteral("Play"), this))
    , motion_(new QCheckBox(QStringLiteral("Motion (approximate)"), this))
    , frameSlider_(new QSlider(Qt::Horizontal, this))
    , frameCounter_(new QLabel(this))
    , gridSize_(new QComboBox(this))
    , snap_(new QCheckBox(QStringLiteral("Snap to grid"), this))
    , showGrid_(new QCheckBox(QStringLiteral("Show grid"), this))
    , clickSelectsLayers_(new QCheckBox(QStringLiteral("Click selects layers"), this))
    , pointer_(new QLabel(this))
    , figures_(new QLabel(this))
    , views_(new QButtonGroup(this))
{
    setAccessibleName(QStringLiteral("Level preview"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);

    // The camera above the view, the playback below it.
    auto* camera = new QHBoxLayout;
    auto* playback = new QHBoxLayout;
    auto* frameAll = new QPushButton(QStringLiteral("Frame all"), this);
    frameAll->setToolTip(QStringLiteral("Show the whole level (F when nothing is selected; with a selection, F shows"
                                        " the selected layer or target)"));
    auto* fromStart = new QPushButton(QStringLiteral("View from start"), this);
    play_->setCheckable(true);
    play_->setAccessibleName(QStringLiteral("Play animation"));
    frameCounter_->setAccessibleName(QStringLiteral("Animation frame"));
    for (QPushButton* button : {frameAll, fromStart, play_}) {
        button->setAutoDefault(false);
        button->setFocusPolicy(Qt::TabFocus);
        (button == play_ ? playback : camera)->addWidget(button);
    }
    camera->addSpacing(8);
    // The four ways of looking, one of them pressed.
    for (const ViewButton& view : kViewButtons) {
        auto* button = new QToolButton(this);
        button->setText(QString::fromLatin1(view.text));
        button->setCheckable(true);
        button->setFocusPolicy(Qt::TabFocus);
        button->setAccessibleName(QString::fromLatin1(view.accessibleName));
        button->setToolTip(QStringLiteral("%1 (key %2 in the view)").arg(QString::fromLatin1(view.accessibleName),
                                                                         QString::fromLatin1(view.key)));
        button->setChecked(view.mode == ViewMode::Perspective);
        views_->addButton(button, static_cast<int>(view.mode));
        camera->addWidget(button);
    }
    views_->setExclusive(true);
    camera->addStretch(1);
    layout->addLayout(camera);
    motion_->setAccessibleName(QStringLiteral("Play motion"));
    // Rich text, so that the tip is wrapped into lines.
    motion_->setToolTip(QStringLiteral(
        "<p>Moves Moving, Vibrating and Trigger layers by the plain meaning of their fields: the speed every"
        " frame, the frames till reset or stop, the vibration width; a Trigger layer as if triggered at the first"
        " frame. The game may move them otherwise.</p>"));
    motion_->setFocusPolicy(Qt::TabFocus);
    playback->addWidget(motion_);
    // Drag or step (arrow keys) to any frame, playing or not: a click gives
    // it the keys.
    frameSlider_->setAccessibleName(QStringLiteral("Go to frame"));
    frameSlider_->setFocusPolicy(Qt::StrongFocus);
    playback->addWidget(frameSlider_, 1);
    playback->addWidget(frameCounter_);

    // The grid under the view, and what the mouse is over.
    auto* grid = new QHBoxLayout;
    auto* gridLabel = new QLabel(QStringLiteral("Grid size"), this);
    gridLabel->setBuddy(gridSize_);
    gridSize_->setAccessibleName(QStringLiteral("Grid size"));
    gridSize_->setToolTip(QStringLiteral("The grid's step ([ and ] in the view)"));
    for (float step : kGridSizes)
        gridSize_->addItem(gridSizeText(step), static_cast<double>(step));
    gridSize_->setFocusPolicy(Qt::TabFocus);
    snap_->setAccessibleName(QStringLiteral("Snap to grid"));
    snap_->setToolTip(QStringLiteral("Drags and the arrow keys put what they move on the grid"));
    snap_->setFocusPolicy(Qt::TabFocus);
    showGrid_->setAccessibleName(QStringLiteral("Show grid"));
    showGrid_->setFocusPolicy(Qt::TabFocus);
    clickSelectsLayers_->setAccessibleName(QStringLiteral("Click selects layers"));
    clickSelectsLayers_->setToolTip(
        QStringLiteral("Off: clicks and rectangles in the view take only targets and the start, never a layer"));
    clickSelectsLayers_->setFocusPolicy(Qt::TabFocus);
    pointer_->setAccessibleName(QStringLiteral("Point under the mouse"));
    pointer_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // A line of its own under the view, as high whatever it says: a drag's
    // readout with its lock and typed number is long. A long readout never
    // widens the pane.
    pointer_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    pointer_->setFixedHeight(pointer_->fontMetrics().height());
    grid->addWidget(gridLabel);
    grid->addWidget(gridSize_);
    grid->addWidget(snap_);
    grid->addWidget(showGrid_);
    grid->addWidget(clickSelectsLayers_);
    grid->addStretch(1);
    {
        const QSettings settings;
        const float remembered = settings.value(kGridSizeKey, static_cast<double>(kDefaultGridSize)).toFloat();
        const int index = gridSize_->findData(static_cast<double>(remembered));
        gridSize_->setCurrentIndex(index >= 0 ? index : gridSize_->findData(static_cast<double>(kDefaultGridSize)));
        snap_->setChecked(settings.value(kSnapKey, true).toBool());
        showGrid_->setChecked(settings.value(kShowGridKey, true).toBool());
        clickSelectsLayers_->setChecked(settings.value(kClickSelectsLayersKey, true).toBool());
    }

    loader_->setLargestTexture(kLargestPreviewTexture);
    const QString reason = unavailable ? *unavailable : openGLUnavailableReason();
    if (reason.isEmpty()) {
        view_ = new LevelView(this);
        layout->addWidget(view_, 1);
        connect(view_, &LevelView::failed, this, &PreviewPane::cannotDraw);
        connect(view_, &LevelView::largestTextureFound, this, [this](int side) {
            loader_->setLargestTexture(std::min(side, kLargestPreviewTexture));
        });
        view_->setDocument(&document_);
        connect(views_, &QButtonGroup::idClicked, this,
                [this](int mode) { view_->setMode(static_cast<ViewMode>(mode)); });
        // An opposite view (Back, Left, Bottom; Ctrl and a key) has no
        // button: none is pressed, and the view's corner names it.
        connect(view_, &LevelView::modeChanged, this, [this](ViewMode mode) {
            if (QAbstractButton* button = views_->button(static_cast<int>(mode))) {
                button->setChecked(true);
            } else if (QAbstractButton* pressed = views_->checkedButton()) {
                views_->setExclusive(false);
                pressed->setChecked(false);
                views_->setExclusive(true);
            }
        });
        connect(view_, &LevelView::gridStepRequested, this, [this](int steps) {
            gridSize_->setCurrentIndex(std::clamp(gridSize_->currentIndex() + steps, 0, gridSize_->count() - 1));
        });
        connect(view_, &LevelView::pointerText, pointer_, &QLabel::setText);
        connect(frameAll, &QPushButton::clicked, view_, &LevelView::frameAll);
        connect(fromStart, &QPushButton::clicked, view_, &LevelView::viewFromStart);
        cannotDraw_->hide();
    } else {
        cannotDraw(reason);
        frameAll->setEnabled(false);
        fromStart->setEnabled(false);
        for (QAbstractButton* button : views_->buttons())
            button->setEnabled(false);
    }
    cannotDraw_->setWordWrap(true);
    cannotDraw_->setAlignment(Qt::AlignCenter);
    cannotDraw_->setAccessibleName(QStringLiteral("Preview message"));
    layout->addWidget(cannotDraw_, view_ ? 0 : 1);
    layout->addWidget(pointer_);
    layout->addLayout(grid);
    layout->addLayout(playback);
    // Under the view, rows that keep their height whatever they say, so
    // that the view never changes size as messages come and go: the
    // progress while files are read and the level's figures (triangles,
    // texture bytes, the level file's size at least; from what the scene
    // holds, reading no file) share one line; the problems' list keeps its
    // room when it has nothing to list. A long line never widens the pane.
    auto* status = new QHBoxLayout;
    progress_->setAccessibleName(QStringLiteral("Preview progress"));
    figures_->setAccessibleName(QStringLiteral("Level figures"));
    figures_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    figures_->setTextFormat(Qt::RichText);
    figures_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    for (QLabel* line : {progress_, figures_}) {
        line->setFixedHeight(line->fontMetrics().height());
        line->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        status->addWidget(line, 1);
    }
    // The figures take the whole line while nothing is read; the line's
    // height stays.
    progress_->hide();
    layout->addLayout(status);
    problems_->setAccessibleName(QStringLiteral("Preview problems"));
    problems_->setFocusPolicy(Qt::NoFocus);
    problems_->setFixedHeight(kProblemLinesShown * (problems_->fontMetrics().height() + 2)
                              + 2 * problems_->frameWidth() + 4);
    QSizePolicy keepRoom = problems_->sizePolicy();
    keepRoom.setRetainSizeWhenHidden(true);
    problems_->setSizePolicy(keepRoom);
    problems_->hide();
    layout->addWidget(problems_);

    connect(gridSize_, &QComboBox::currentIndexChanged, this, &PreviewPane::gridChanged);
    connect(snap_, &QCheckBox::toggled, this, &PreviewPane::gridChanged);
    connect(showGrid_, &QCheckBox::toggled, this, &PreviewPane::gridChanged);
    connect(clickSelectsLayers_, &QCheckBox::toggled, this, &PreviewPane::gridChanged);
    gridChanged();
    connect(play_, &QPushButton::toggled, this, &PreviewPane::setPlaying);
    connect(motion_, &QCheckBox::toggled, this, &PreviewPane::showFrame);
    connect(frameSlider_, &QSlider::valueChanged, this, [this](int frame) {
        if (frame == frame_)
            return;
        frame_ = frame;
        showFrame();
    });
    player_.setInterval(kFrameMilliseconds);
    player_.setTimerType(Qt::PreciseTimer);
    connect(&player_, &QTimer::timeout, this, [this] {
        ++frame_;
        showFrame();
    });
    changes_.setSingleShot(true);
    changes_.setInterval(0);
    connect(&changes_, &QTimer::timeout, this, &PreviewPane::refresh);
    connect(loader_, &SceneLoader::sceneReady, this, &PreviewPane::showScene);
    connect(loader_, &SceneLoader::progress, this, &PreviewPane::showProgress);
    connect(&document_, &LevelDocument::changed, this, &PreviewPane::contentChanged);
    connect(&document_, &LevelDocument::settingsChanged, this, &PreviewPane::showFigures);
    connect(&document_, &LevelDocument::levelReset, this, &PreviewPane::contentChanged);
    connect(&document_, &LevelDocument::pathChanged, this, &PreviewPane::contentChanged);
    connect(&document_, &LevelDocument::selectionChanged, this, &PreviewPane::contentChanged);
    connect(&document_.layerVisibility(), &LayerVisibility::hiddenChanged, this, &PreviewPane::contentChanged);
    showFrame();
    contentChanged();
}

PreviewPane::~PreviewPane() = default;

void PreviewPane::contentChanged()
{
    changes_.start();
}

void PreviewPane::setDrafts(const std::optional<LayerEntry>& layer, const std::optional<TargetEntry>& target)
{
    if (layer == draftLayer_ && target == draftTarget_)
        return;
    draftLayer_ = layer;
    draftTarget_ = target;
    contentChanged();
}

PreviewSelection previewSelectionOf(const LevelDocument& document)
{
    const Selection& selection = document.selection();
    return {document.selectedRow(LevelTable::Layers), document.selectedRow(LevelTable::Targets), selection.layers,
            selection.targets};
}

void PreviewPane::frameSelection()
{
    if (!view_)
        return;
    view_->setSelection(previewSelectionOf(document_));
    view_->frameSelection();
}

void PreviewPane::refresh()
{
    if (view_)
        view_->setSelection(previewSelectionOf(document_));
    SceneRequest request = previewRequestFor(document_.project(), document_.folder(), draftLayer_, draftTarget_);
    request.hiddenLayers = document_.layerVisibility().hiddenRows();
    if (hasShownRequest_ && request == shownRequest_)
        return;
    shownRequest_ = std::move(request);
    hasShownRequest_ = true;
    loader_->request(shownRequest_);
}

void PreviewPane::showScene(std::shared_ptr<const Scene> scene)
{
    scene_ = std::move(scene);
    if (view_)
        view_->setScene(scene_);
    if (!loader_->busy())
        progress_->hide();
    showFigures();
    showProblems();
    showFrame();
    emit sceneShown();
}

void PreviewPane::setBudgets(const FigureBudgets& budgets)
{
    if (budgets == budgets_)
        return;
    budgets_ = budgets;
    showFigures();
}

void PreviewPane::showFigures()
{
    std::vector<FigureOverBudget> over;
    std::vector<QString> lines;
    if (!scene_) {
        levelFigures_.reset();
        figures_->clear();
    } else {
        // The request holds only the settings the view draws; the level file
        // holds every one (the title's length counts).
        SceneRequest level = shownRequest_;
        level.settings = document_.settings();
        levelFigures_ = sceneFigures(*scene_, level);
        over = figuresOverBudget(*levelFigures_, budgets_);
        figures_->setText(figuresRichText(*levelFigures_, over));
        lines = budgetLines(*levelFigures_, budgets_);
    }
    overBudget_ = std::move(over);
    // A setting typed (the title's length) may cross a budget.
    if (lines != budgetLines_) {
        budgetLines_ = std::move(lines);
        showProblems();
    }
}

void PreviewPane::showProgress(int done, int total)
{
    if (!loader_->busy()) {
        progress_->hide();
        return;
    }
    progress_->setText(total > 0 ? QStringLiteral("Reading files: %1 of %2").arg(done).arg(total)
                                 : QStringLiteral("Reading files..."));
    progress_->show();
}

void PreviewPane::setPlaying(bool playing)
{
    if (play_->isChecked() != playing)
        play_->setChecked(playing); // comes back here through toggled
    if (playing == player_.isActive())
        return;
    if (playing)
        player_.start();
    else
        player_.stop();
    play_->setText(playing ? QStringLiteral("Pause") : QStringLiteral("Play"));
}

bool PreviewPane::showsMotion() const
{
    return motion_->isChecked();
}

void PreviewPane::setShowsMotion(bool shown)
{
    motion_->setChecked(shown); // shows the frame through toggled
}

float PreviewPane::gridStep() const
{
    return gridSize_->currentData().toFloat();
}

void PreviewPane::setGridStep(float step)
{
    const int index = gridSize_->findData(static_cast<double>(step));
    if (index >= 0)
        gridSize_->setCurrentIndex(index);
}

bool PreviewPane::snaps() const
{
    return snap_->isChecked();
}

bool PreviewPane::showsGrid() const
{
    return showGrid_->isChecked();
}

void PreviewPane::setShowsGrid(bool shown)
{
    showGrid_->setChecked(shown);
}

void PreviewPane::setClickSelectsLayers(bool on)
{
    clickSelectsLayers_->setChecked(on);
}

void PreviewPane::gridChanged()
{
    if (view_) {
        view_->setGrid(gridStep(), snaps(), showsGrid());
        view_->setLayersClickable(clickSelectsLayers_->isChecked());
    }
    QSettings settings;
    settings.setValue(kClickSelectsLayersKey, clickSelectsLayers_->isChecked());
    settings.setValue(kGridSizeKey, static_cast<double>(gridStep()));
    settings.setValue(kSnapKey, snaps());
    settings.setValue(kShowGridKey, showsGrid());
}

void PreviewPane::showFrame()
{
    const bool moving = motion_->isChecked();
    const int frames = !scene_ ? 1 : moving ? motionFrameCount(*scene_) : scene_->frameCount();
    // Past the end (played on, or the round became shorter): from the start.
    if (frame_ >= frames)
        frame_ = 0;
    frameCounter_->setText(QStringLiteral("Frame %1 / %2").arg(frame_ + 1).arg(frames));
    {
        const QSignalBlocker quiet(frameSlider_);
        frameSlider_->setRange(0, frames - 1);
        frameSlider_->setValue(frame_);
        frameSlider_->setEnabled(frames > 1);
    }
    if (view_)
        view_->setFrame(frame_, moving);
}

void PreviewPane::showProblems()
{
    problems_->clear();
    if (scene_) {
        // What the forms hold but the level doesn't, drawn see-through.
        for (const SceneLayer& layer : scene_->layers)
            if (layer.draft)
                problems_->addItem(QString::fromStdString(layer.name) + QStringLiteral(" (drawn see-through)"));
        for (const SceneTarget& target : scene_->targets)
            if (target.draft)
                problems_->addItem(QStringLiteral("the target in the form (%1, %2, %3), not added (drawn see-through)")
                                       .arg(target.position.x)
                                       .arg(target.position.y)
                                       .arg(target.position.z));
        for (const auto* lines : {&scene_->problems, &scene_->outOfRange, &scene_->shrunkTextures})
            for (const SceneProblem& problem : *lines)
                problems_->addItem(QString::fromStdString(problem.reason));
        for (const WarningLine& line : warningLines(warningsByFile(*scene_))) {
            auto* item = new QListWidgetItem(line.text, problems_);
            item->setToolTip(line.toolTip);
        }
    }
    // As `kesgen-cli check --budget-...` warns.
    for (const QString& message : budgetLines_) {
        auto* item = new QListWidgetItem(message, problems_);
        item->setForeground(QColor(kWarningColour));
    }
    // A line longer than the list reads whole in its tooltip.
    for (int row = 0; row < problems_->count(); ++row)
        if (QListWidgetItem* item = problems_->item(row); item->toolTip().isEmpty())
            item->setToolTip(item->text());
    problems_->setVisible(problems_->count() > 0);
}

void PreviewPane::cannotDraw(const QString& reason)
{
    cannotDraw_->setText(QStringLiteral("The preview can't draw here: %1.").arg(reason));
    cannotDraw_->show();
    if (view_)
        view_->hide();
}

} // namespace kes::editor
