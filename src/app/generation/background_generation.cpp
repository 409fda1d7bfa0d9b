#include "app/generation/background_generation.h"

#include <condition_variable>
#include <mutex>

#include <QMetaObject>

#include "app/generation/work_while_events_run.h"

namespace kes::editor {

GenerationResult generateWhileEventsRun(const LevelProject& project, const std::string& outputPath,
                                        GenerationOptions options,
                                        const std::function<void(int layer, int layerCount)>& showProgress)
{
    // The worker's reports are queued to `mailbox` and run here, in the order
    // the worker sent them. It outlives the worker; reports still queued
    // when it goes are dropped with it.
    QObject mailbox;
    // The worker goes on with a layer only once its report has been shown
    // (or the loop has ended), so that what the user sees is the layer being
    // written, and a Cancel pressed while it shows stops the generation
    // before the next part.
    std::mutex shownMutex;
    std::condition_variable shownChanged;
    int reportsShown = 0;
    bool loopEnded = false;
    int reportsSent = 0; // on the worker only
    options.progress = [&](int layer, int layerCount) {
        QMetaObject::invokeMethod(
            &mailbox,
            [&, layer, layerCount] {
                showProgress(layer, layerCount);
                {
                    std::lock_guard lock(shownMutex);
                    ++reportsShown;
                }
                shownChanged.notify_all();
            },
            Qt::QueuedConnection);
        const int sent = ++reportsSent;
        std::unique_lock lock(shownMutex);
        shownChanged.wait(lock, [&] { return reportsShown >= sent || loopEnded; });
    };

    // The project, the path and the options are copied before the worker
    // starts; the generation still uses this frame's reporting, so the
    // worker is waited for even when the whole application quits.
    return workWhileEventsRun(
        [project, outputPath, options = std::move(options)] { return kes::generateLevel(project, outputPath, options); },
        [&] {
            {
                std::lock_guard lock(shownMutex);
                loopEnded = true;
            }
            shownChanged.notify_all();
        });
}

} // namespace kes::editor
