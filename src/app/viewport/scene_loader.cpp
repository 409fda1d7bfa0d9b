/*
 * Keeps the preview's scene in step with each request. A request either restates the last scene,
 * when nothing read from disk can differ, or builds at once from the cache alone; if layers are
 * still loading, it also hands a full build to a one-thread pool. Each background build carries
 * its own cancel flag and the generation it started under. Its progress and finished scene are
 * posted back to this object's thread and dropped once a newer request has raised generation_ or
 * set the flag. Watcher reports gather in touched_ until a single-shot timer makes the cache
 * forget those files and repeats the last request.
 */
#include "app/viewport/scene_loader.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace kes::editor {

SceneLoader::SceneLoader(QObject* parent) : QObject(parent)
{
    // One build at a time; each build reads its files on several threads.
    pool_.setMaxThreadCount(1);
    // A tool that writes a file often touches it several times; read it once
    // the writing has settled.
    changedFiles_.setSingleShot(true);
    // Each report restarts the timer, so the lambda below runs once, 150 ms after the last report
    // of a burst.
    changedFiles_.setInterval(150);
    connect(&changedFiles_, &QTimer::timeout, this, [this] {
        // Only the last request's files are forgotten; each is made absolute first, because the
        // watcher was given absolute paths and touched_ holds them as reported.
        for (const std::string& path : sceneFiles(last_))
            if (touched_.contains(QFileInfo(QString::fromStdString(path)).absoluteFilePath()))
                cache_.forget(path);
        touched_.clear();
        // Makes request go to the files instead of restating the last scene.
        filesChanged_ = true;
        request(last_);
    });
    // Every scene emitted, whether from the cache or from a finished build, becomes the base that
    // a later restate works from.
    connect(this, &SceneLoader::sceneReady, this, [this](std::shared_ptr<const Scene> scene) {
        lastScene_ = std::move(scene);
    });
    connect(&watcher_, &QFileSystemWatcher::fileChanged, this, [this](const QString& path) {
        touched_.insert(path);
        changedFiles_.start();
    });
    // A folder change only restarts the timer, so with touched_ empty nothing is forgotten but the
    // last request is still repeated, and watch then picks up a file renamed in over the old one.
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, &changedFiles_, qOverload<>(&QTimer::start));
}

SceneLoader::~SceneLoader()
{
    // The running build is told to stop first, so waitForDone does not sit through the rest of its
    // reading.
    if (cancelPrevious_)
        cancelPrevious_->store(true);
    pool_.waitForDone();
}

void SceneLoader::setLargestTexture(std::int32_t side)
{
    if (side == largestTexture_)
        return;
    largestTexture_ = side;
    // Without a scene yet, the new side waits for the next request; otherwise the textures are
    // read again at once.
    if (!lastScene_)
        return;
    filesChanged_ = true;
    request(last_);
}

void SceneLoader::request(const SceneRequest& request)
{
    // Restating needs a scene to start from, no build in flight that would replace it, no change
    // on disk and the same files; only the rest of the request may differ.
    if (lastScene_ && !busy() && !filesChanged_ && sameSceneFiles(request, last_)) {
        last_ = request;
        emit sceneReady(std::make_shared<const Scene>(restateScene(*lastScene_, request)));
        return;
    }
    ++fileLookups_;
    filesChanged_ = false;
    last_ = request;
    // The earlier build is told to stop, and the new generation makes anything it still posts be
    // ignored.
    if (cancelPrevious_)
        cancelPrevious_->store(true);
    ++generation_;

    // A first pass that reads nothing new: what the cache holds gives a scene at once, and
    // loadingLayers counts what it could not fill.
    SceneBuildOptions cachedOnly;
    cachedOnly.cache = &cache_;
    cachedOnly.cachedOnly = true;
    cachedOnly.largestTexture = largestTexture_;
    auto scene = std::make_shared<const Scene>(buildScene(request, cachedOnly));
    const bool complete = scene->loadingLayers() == 0;
    emit sceneReady(scene);
    watch(request);
    // Only a scene with missing layers needs the background build.
    if (!complete)
        start(request);
}

void SceneLoader::start(const SceneRequest& request)
{
    // A fresh flag per build, so stopping this build never touches a later one.
    auto cancelled = std::make_shared<std::atomic<bool>>(false);
    cancelPrevious_ = cancelled;
    const int generation = generation_;
    // running_ stays above zero until the finished build's callback runs, and busy reports exactly
    // that.
    ++running_;
    emit progress(0, 0);
    // The texture side is captured by value, since largestTexture_ may change while the pool
    // thread builds.
    pool_.start([this, request, cancelled, generation, largest = largestTexture_] {
        SceneBuildOptions options;
        options.largestTexture = largest;
        options.cache = &cache_;
        options.cancelled = cancelled.get();
        // A stopped build posts no more progress, and a call already queued is dropped if a newer
        // request came since.
        options.progress = [this, cancelled, generation](int done, int total) {
            if (cancelled->load())
                return;
            QMetaObject::invokeMethod(this, [this, generation, done, total] {
                if (generation == generation_)
                    emit progress(done, total);
            }, Qt::QueuedConnection);
        };
        auto scene = std::make_shared<const Scene>(buildScene(request, options));
        // running_ falls even for an abandoned build, so busy ends only when no build is left; the
        // scene is shown only if it is still the newest.
        QMetaObject::invokeMethod(this, [this, scene, generation, cancelled] {
            --running_;
            if (generation == generation_ && !cancelled->load())
                emit sceneReady(scene);
        }, Qt::QueuedConnection);
    });
}

void SceneLoader::watch(const SceneRequest& request)
{
    // The files, and their folders: a tool that replaces a file by renaming
    // a new one over it ends the watch of the old file.
    QSet<QString> wanted;
    for (const std::string& path : sceneFiles(request)) {
        const QString file = QString::fromStdString(path);
        const QFileInfo info(file);
        // A missing file is not watched, but its existing folder is, so the file's later creation
        // is reported.
        if (info.exists())
            wanted.insert(info.absoluteFilePath());
        if (info.absoluteDir().exists())
            wanted.insert(info.absolutePath());
    }
    // Only the difference is passed to the watcher: paths no longer used are removed, and new ones
    // are added.
    const QStringList watched = watcher_.files() + watcher_.directories();
    QStringList gone;
    for (const QString& path : watched)
        if (!wanted.contains(path))
            gone.append(path);
    if (!gone.isEmpty())
        watcher_.removePaths(gone);
    QStringList added;
    for (const QString& path : wanted)
        if (!watched.contains(path))
            added.append(path);
    if (!added.isEmpty())
        watcher_.addPaths(added);
}

} // namespace kes::editor
