/*
 * Builds the Scene the preview draws from a SceneRequest. Each layer is planned, and every mesh
 * frame and texture it names becomes one FileJob keyed by path and kind. A job is taken from the
 * cache when its stamp still matches; the rest are read by readFiles on worker threads. buildScene
 * then assembles each layer from its jobs, adds its motion fields (describeMotion) and frames
 * everything (describeBounds), in that order. restateScene keeps a previous scene's loaded frames
 * and textures and only redoes the settings, targets, motion and bounds; sameSceneFiles compares
 * just the request fields that decide which files are read.
 */
#include "scene/scene_builder.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <filesystem>
#include <map>
#include <mutex>
#include <new>
#include <optional>
#include <set>
#include <thread>
#include <tuple>

#include "assets/bmp_reader.h"
#include "assets/obj_reader.h"
#include "generate/generate_level.h"
#include "generate/layer_plan.h"
#include "levelfile/layer_descriptor.h"
#include "model/coordinate_limit.h"
#include "model/file_io.h"
#include "model/layer_kinds.h"
#include "model/number_text.h"
#include "model/start_placement.h"
#include "scene/texture_shrink.h"

namespace kes {
namespace {

// One file of the scene, read once however many layers name it.
struct FileJob {
    // With `mesh`, this is the key of buildScene's file map, so one path named as both a mesh and
    // a texture becomes two jobs.
    std::string path;
    bool mesh = true;
    // Set only when a cache is given and the file could be stamped; without it, a successful read
    // is not kept in the cache.
    std::optional<FileStamp> stamp;
    // The outcome.
    std::shared_ptr<const SceneMeshFrame> meshFrame;
    std::shared_ptr<const SceneTexture> texture;
    // `done` turns true after a read, failed or not, or on a cache hit; a job left undone
    // (cancelled, or cachedOnly) makes its layers show as loading.
    Status status = Status::success();
    bool done = false;
};

std::shared_ptr<const SceneMeshFrame> meshFrameFrom(MeshTriangles&& mesh, std::vector<ReaderWarning>&& warnings)
{
    // Takes the reader's faces by move and computes bounds from the in-range corners only,
    // counting the others.
    auto frame = std::make_shared<SceneMeshFrame>();
    // The faces as the reader made them, not copied (the normals are not
    // drawn, so they were not kept).
    frame->faces = std::move(mesh.faces);
    // The bounds of the corners within the coordinate limit; a value beyond
    // it (1e38 in a file) would leave the view nowhere near the rest.
    float lo[3] = {kCoordinateLimit, kCoordinateLimit, kCoordinateLimit};
    // lo starts at +limit and hi at -limit, so the first in-range corner sets both.
    float hi[3] = {-kCoordinateLimit, -kCoordinateLimit, -kCoordinateLimit};
    std::size_t beyond = 0;
    for (const MeshFace& face : frame->faces) {
        for (const Vec3& p : face.position) {
            // A corner with any coordinate beyond the limit is only counted; it never reaches lo
            // or hi.
            if (!(withinCoordinateLimit(p.x) && withinCoordinateLimit(p.y) && withinCoordinateLimit(p.z))) [[unlikely]] {
                ++beyond;
                continue;
            }
            lo[0] = std::min(lo[0], p.x);
            lo[1] = std::min(lo[1], p.y);
            lo[2] = std::min(lo[2], p.z);
            hi[0] = std::max(hi[0], p.x);
            hi[1] = std::max(hi[1], p.y);
            hi[2] = std::max(hi[2], p.z);
        }
    }
    // Bounds are set only when at least one of the three corners per face was in range. For 2
    // faces with all 6 corners beyond, or for no faces at all, the bounds stay empty, and the
    // ±limit starting values never enter them.
    if (beyond < frame->faces.size() * 3) {
        frame->bounds.add(ScenePoint{lo[0], lo[1], lo[2]});
        frame->bounds.add(ScenePoint{hi[0], hi[1], hi[2]});
    }
    frame->cornersOutOfRange = beyond;
    frame->warnings = std::move(warnings);
    return frame;
}

// Whether `texture` is what reading its file with this largest side gives.
bool shownAtLargest(const SceneTexture& texture, std::int32_t largest)
{
    // Recomputes the size that reading the file's size under `largest` would give. A cached
    // texture shrunk under a different largestTexture fails this test, and buildScene reads it
    // again.
    const int factor = shrinkFactor(texture.fileWidth, texture.fileHeight, largest);
    return shrunkSize(texture.fileWidth, texture.fileHeight, factor)
        == std::pair<std::int32_t, std::int32_t>{texture.width, texture.height};
}

// A large mesh file is parsed on up to `meshThreads` threads; a texture
// larger than `largestTexture` is shrunk.
void readFile(FileJob& job, int meshThreads, std::int32_t largestTexture)
{
    // The readers open only regular files, and never wait for a pipe or a
    // device: such a file is refused as generation refuses it.
    try {
        if (job.mesh) {
            MeshTriangles mesh;
            std::vector<ReaderWarning> warnings;
            ObjReadOptions reading;
            // The same thread count readFiles uses for files also parses each single mesh.
            reading.threads = meshThreads;
            reading.keepNormals = false;
            job.status = loadObjMesh(job.path, mesh, &warnings, reading);
            if (job.status)
                job.meshFrame = meshFrameFrom(std::move(mesh), std::move(warnings));
        } else {
            // Shrunk while it is read: a texture of gigabytes never is
            // held whole.
            ShownTexture shown;
            // Hands `largestTexture` to the reader, which shrinks the image while reading and
            // reports the file's size and the shown size apart.
            job.status = loadShownTexture(job.path, largestTexture, shown);
            if (job.status) {
                auto texture = std::make_shared<SceneTexture>();
                texture->fileWidth = shown.fileWidth;
                texture->fileHeight = shown.fileHeight;
                texture->width = shown.image.width;
                texture->height = shown.image.height;
                texture->pixels = std::move(shown.image.pixels);
                job.texture = std::move(texture);
            }
        }
    } catch (const std::bad_alloc&) {
        // Only running out of memory becomes a failed status, e.g. "not enough memory to read mesh
        // file 'a.obj'"; other exceptions pass through.
        job.status = Status::failure(std::string("not enough memory to read ") + (job.mesh ? "mesh" : "texture")
                                     + " file '" + job.path + "'");
    }
    // Set on failure too, so the layer reports the problem instead of staying loading.
    job.done = true;
}

// Reads the jobs not yet done, on up to `threads` threads.
void readFiles(std::vector<FileJob*>& jobs, const SceneBuildOptions& options)
{
    // No jobs means no threads are started and progress is never called.
    if (jobs.empty())
        return;
    GenerationOptions generation;
    generation.threads = options.threads;
    // Computed the way generation computes its threads, from options.threads.
    const int meshThreads = generationThreadCount(generation);
    // Never more workers than files.
    const int threads = std::min<int>(meshThreads, static_cast<int>(jobs.size()));
    // Each fetch_add hands out one index, so every job is read by exactly one worker.
    std::atomic<std::size_t> next{0};
    std::mutex progressMutex;
    int done = 0;
    const int total = static_cast<int>(jobs.size());
    auto work = [&] {
        for (;;) {
            // Checked before each file: after a cancel, the jobs not yet started stay undone,
            // while a read already begun runs to its end.
            if (options.cancelled && options.cancelled->load())
                return;
            const std::size_t index = next.fetch_add(1);
            if (index >= jobs.size())
                return;
            FileJob& job = *jobs[index];
            readFile(job, meshThreads, options.largestTexture);
            // Only successful reads with a stamp enter the cache and count as reads.
            if (job.status && job.stamp && options.cache) {
                options.cache->countRead();
                if (job.mesh)
                    options.cache->keepMesh(job.path, *job.stamp, job.meshFrame);
                else
                    options.cache->keepTexture(job.path, *job.stamp, job.texture);
            }
            if (options.progress) {
                // The lock keeps progress calls one at a time, with `done` rising by one per call.
                std::lock_guard lock(progressMutex);
                options.progress(++done, total);
            }
        }
    };
    // With one thread or one job, reading happens on the calling thread.
    if (threads <= 1) {
        work();
        return;
    }
    std::vector<std::thread> workers;
    for (int i = 0; i < threads; ++i)
        workers.emplace_back(work);
    for (std::thread& worker : workers)
        worker.join();
}

// Checks both corners of the box against the coordinate limit.
bool withinLimit(const SceneBox& box)
{
    for (const ScenePoint& p : {box.min, box.max})
        if (!(withinCoordinateLimit(p.x) && withinCoordinateLimit(p.y) && withinCoordinateLimit(p.z)))
            return false;
    return true;
}

// Takes the values in typed order, each axis's two numbers side by side. For {0, 4, 2, -1, 5, 5},
// the corners are (0, 2, 5) and (4, -1, 5).
SceneBox boxSpanning(const std::array<float, 6>& typed)
{
    SceneBox box;
    box.add(ScenePoint{typed[0], typed[2], typed[4]});
    box.add(ScenePoint{typed[1], typed[3], typed[5]});
    return box;
}

// One plan per request layer, given its 0-based index.
std::vector<LayerPlan> planLayers(const SceneRequest& request)
{
    std::vector<LayerPlan> plans;
    plans.reserve(request.layers.size());
    for (std::size_t i = 0; i < request.layers.size(); ++i)
        plans.push_back(planLayer(static_cast<int>(i), request.layers[i], request.baseFolder));
    return plans;
}

// What the settings and the targets show: the background, the start and
// the target markers.
void describeSettingsAndTargets(Scene& scene, const SceneRequest& request)
{
    // Every field is reset first, because restateScene passes in a copy of an earlier scene.
    const LevelSettings& settings = request.settings;
    scene.background = {};
    scene.hasStart = false;
    scene.start = {};
    scene.startRotation = {};
    // The background stays black, and hasStart stays false, unless the text holds enough numbers.
    if (holdsNumbers(settings.backgroundColor, 3))
        scene.background = parseNumbers3(settings.backgroundColor);
    if (holdsNumbers(settings.startPosition, 6)) {
        const StartPlacement start = startPlacementOf(settings);
        scene.hasStart = true;
        scene.start = {start.position[0], start.position[1], start.position[2]};
        scene.startRotation = {start.rotation[0], start.rotation[1], start.rotation[2]};
    }
    scene.targets.clear();
    for (const TargetEntry& target : request.targets)
        scene.targets.push_back({{target.x, target.y, target.z}, target.kind, false});
    // The draft target is taken to be the last entry of request.targets.
    if (request.draftTarget && !scene.targets.empty())
        scene.targets.back().draft = true;
}

// The motion fields of a layer whose meshes (and so its bounds) are known.
void describeMotion(SceneLayer& layer, const LayerEntry& entry)
{
    // The kind as the layer file stores it, in 16 bits.
    const auto kind = static_cast<std::int32_t>(layerKindOf(static_cast<std::uint16_t>(entry.kind & 0xFFFF)));
    // The stored kind is cut to 16 bits first, so 0x10003 is read as kind 3; fieldsUsedBy then
    // decides which entry fields are read.
    const LayerKindFields used = fieldsUsedBy(kind);
    if (used.speed)
        layer.speed = {entry.speed[0], entry.speed[1], entry.speed[2]};
    // Widths are made positive, so a typed -2 grows the box as 2 does.
    if (used.vibration)
        layer.vibrationWidth = {std::fabs(entry.vibration[0]), std::fabs(entry.vibration[1]),
                                std::fabs(entry.vibration[2])};
    // Displacement is speed times frames; speed (0.5, 0, 0) over 120 frames gives (60, 0, 0).
    if (movesBySpeed(kind)) {
        layer.motionFrames = entry.frames;
        layer.hasDisplacement = true;
        const float frames = static_cast<float>(entry.frames);
        layer.displacement = {layer.speed.x * frames, layer.speed.y * frames, layer.speed.z * frames};
    }
    // A vibration box needs mesh bounds, so a layer without frames (loading, failed, or empty)
    // gets none. With bounds x 0..10 and a width of 2, the box spans x -2..12.
    if (used.vibration && !layer.bounds.empty) {
        layer.hasVibration = true;
        const ScenePoint& width = layer.vibrationWidth;
        layer.vibrationBox = layer.bounds;
        layer.vibrationBox.add(ScenePoint{layer.bounds.min.x - width.x, layer.bounds.min.y - width.y,
                                layer.bounds.min.z - width.z});
        layer.vibrationBox.add(ScenePoint{layer.bounds.max.x + width.x, layer.bounds.max.y + width.y,
                                layer.bounds.max.z + width.z});
    }
    // Unlike the vibration box, the trigger area does not depend on the meshes; the stored order
    // is turned into typed order first.
    if (used.triggerArea) {
        layer.hasTriggerArea = true;
        layer.triggerArea = boxSpanning(triggerAreaToTypedOrder(entry.triggerArea));
    }
}

// Everything together, the displaced layers at their end positions
// included.
void describeBounds(Scene& scene)
{
    // Rebuilt from nothing on each call.
    scene.bounds = {};
    scene.outOfRange.clear();
    // What lies beyond the coordinate limit is listed instead of framed.
    auto frameOrList = [&scene](const SceneBox& box, int layer, const std::string& what) {
        // Empty boxes are skipped silently; a box with either corner beyond the limit is listed
        // instead of framed.
        if (box.empty)
            return;
        if (withinLimit(box))
            scene.bounds.addBox(box);
        else
            scene.outOfRange.push_back({layer, what + " out of range, not framed"});
    };
    for (std::size_t i = 0; i < scene.layers.size(); ++i) {
        const SceneLayer& layer = scene.layers[i];
        const int index = static_cast<int>(i);
        // Layer bounds already leave out the out-of-range corners, so they are framed directly,
        // and only the count is reported.
        scene.bounds.addBox(layer.bounds);
        if (layer.cornersOutOfRange > 0)
            scene.outOfRange.push_back({index, layer.name + ": " + std::to_string(layer.cornersOutOfRange)
                                                   + (layer.cornersOutOfRange == 1 ? " mesh corner" : " mesh corners")
                                                   + " out of range, not framed"});
        // The end position is the layer's bounds moved by speed times frames.
        if (layer.hasDisplacement)
            frameOrList(layer.bounds.moved(layer.displacement), index, layer.name + ": the end of its motion (speed x frames)");
        if (layer.hasVibration)
            frameOrList(layer.vibrationBox, index, layer.name + ": its vibration width");
        if (layer.hasTriggerArea)
            frameOrList(layer.triggerArea, index, layer.name + ": its trigger area");
    }
    for (std::size_t i = 0; i < scene.targets.size(); ++i) {
        SceneBox at;
        at.add(scene.targets[i].position);
        // Targets are numbered from 1 in the text: "target 1: out of range, not framed".
        frameOrList(at, -1, "target " + std::to_string(i + 1) + ":");
    }
    if (scene.hasStart) {
        SceneBox at;
        at.add(scene.start);
        frameOrList(at, -1, "the start position:");
    }
    // Falls back to a box of ±1 when nothing was framed, when everything is one point, or when the
    // diagonal is not finite. A lone start at (5, 0, 5) gives (4, -1, 4)..(6, 1, 6); the empty and
    // non-finite cases centre on the origin.
    if (scene.bounds.empty || scene.bounds.diagonal() == 0 || !std::isfinite(scene.bounds.diagonal())) {
        const ScenePoint c = scene.bounds.empty || !std::isfinite(scene.bounds.diagonal())
                                 ? ScenePoint{} : scene.bounds.centre();
        scene.bounds = {};
        scene.bounds.add(ScenePoint{c.x - 1, c.y - 1, c.z - 1});
        scene.bounds.add(ScenePoint{c.x + 1, c.y + 1, c.z + 1});
    }
}

} // namespace

// binary_search needs hiddenLayers sorted ascending.
bool layerHidden(const SceneRequest& request, std::size_t layer)
{
    return std::binary_search(request.hiddenLayers.begin(), request.hiddenLayers.end(), static_cast<int>(layer));
}

// Copies the project's settings, layers and targets; no draft layer or target is set, and no layer
// is hidden.
SceneRequest sceneRequestFor(const LevelProject& project, const std::string& baseFolder)
{
    SceneRequest request;
    request.settings = project.settings;
    for (int i = 0; i < project.layers.count(); ++i)
        request.layers.push_back(project.layers.at(i));
    for (int i = 0; i < project.targets.count(); ++i)
        request.targets.push_back(project.targets.at(i));
    request.baseFolder = baseFolder;
    return request;
}

// Lists, layer by layer, frames 1 to frameCount, then the texture; a file named twice appears
// twice.
std::vector<std::string> sceneFiles(const SceneRequest& request)
{
    std::vector<std::string> files;
    for (const LayerPlan& plan : planLayers(request)) {
        for (int f = 1; f <= plan.descriptor.frameCount; ++f)
            files.push_back(frameMeshPath(plan.objPath, plan.descriptor.frameCount, f));
        if (plan.texturePath)
            files.push_back(*plan.texturePath);
    }
    return files;
}

// Compares only what decides the files: the folder, layer count, draft flag, mesh and bitmap paths
// and draw flag, whether each kind is animated, and its frame count when it is.
bool sameSceneFiles(const SceneRequest& a, const SceneRequest& b)
{
    if (a.baseFolder != b.baseFolder || a.layers.size() != b.layers.size() || a.draftLayer != b.draftLayer)
        return false;
    for (std::size_t i = 0; i < a.layers.size(); ++i) {
        const LayerEntry& x = a.layers[i];
        const LayerEntry& y = b.layers[i];
        // The kind decides the files only by whether it is an animation.
        const bool animated = isAnimatedLayerKind(x.kind);
        if (x.objPath != y.objPath || x.bmpPath != y.bmpPath || x.draw != y.draw
            || animated != isAnimatedLayerKind(y.kind) || (animated && x.frames != y.frames))
            return false;
    }
    return true;
}

// Keeps the previous frames, textures, names, draw flags and draft flags, and reruns only what the
// entries decide without reading files.
Scene restateScene(const Scene& previous, const SceneRequest& request)
{
    Scene scene = previous;
    describeSettingsAndTargets(scene, request);
    // Only layers present in both the previous scene and the request are restated.
    for (std::size_t i = 0; i < scene.layers.size() && i < request.layers.size(); ++i) {
        SceneLayer& layer = scene.layers[i];
        const LayerEntry& entry = request.layers[i];
        layer.kind = entry.kind;
        layer.hidden = layerHidden(request, i);
        layer.collision = entry.collision != 0;
        // Motion fields are cleared first, because describeMotion sets only those the new kind
        // uses.
        layer.speed = {};
        layer.vibrationWidth = {};
        layer.motionFrames = 0;
        layer.hasDisplacement = false;
        layer.displacement = {};
        layer.hasVibration = false;
        layer.vibrationBox = {};
        layer.hasTriggerArea = false;
        layer.triggerArea = {};
        describeMotion(layer, entry);
    }
    describeBounds(scene);
    return scene;
}

Scene buildScene(const SceneRequest& request, const SceneBuildOptions& options)
{
    Scene scene;
    describeSettingsAndTargets(scene, request);

    // Every file once, from the cache when it holds the file as it is now.
    const std::vector<LayerPlan> plans = planLayers(request);
    // operator[] default-constructs a job the first time a key is seen, so a file named by several
    // layers or frames is read once.
    std::map<std::pair<std::string, bool>, FileJob> files;
    for (const LayerPlan& plan : plans) {
        for (int f = 1; f <= plan.descriptor.frameCount; ++f)
            files[{frameMeshPath(plan.objPath, plan.descriptor.frameCount, f), true}];
        if (plan.texturePath)
            files[{*plan.texturePath, false}];
    }
    std::vector<FileJob*> toRead;
    std::set<std::string> paths;
    for (auto& [key, job] : files) {
        job.path = key.first;
        job.mesh = key.second;
        paths.insert(job.path);
        // The cache is asked only when the file can be stamped, and a cached texture is taken only
        // if it was shown at today's largest size.
        if (options.cache) {
            job.stamp = stampFile(job.path);
            if (job.stamp) {
                if (job.mesh)
                    job.meshFrame = options.cache->mesh(job.path, *job.stamp);
                else if (auto kept = options.cache->texture(job.path, *job.stamp);
                         kept && shownAtLargest(*kept, options.largestTexture))
                    job.texture = std::move(kept);
                // True only on a cache hit.
                job.done = job.meshFrame || job.texture;
            }
        }
        if (!job.done)
            toRead.push_back(&job);
    }
    // With cachedOnly, nothing is read: files missing from the cache stay undone, and their layers
    // show as loading.
    if (!options.cachedOnly)
        readFiles(toRead, options);
    // Drops cache entries for files no longer named; skipped after a cancel or a cachedOnly build.
    if (options.cache && !options.cachedOnly && !(options.cancelled && options.cancelled->load()))
        options.cache->keepOnly(paths);

    for (std::size_t i = 0; i < plans.size(); ++i) {
        const LayerPlan& plan = plans[i];
        const LayerEntry& entry = request.layers[i];
        SceneLayer layer;
        // With draftLayer, the request's last layer is the draft.
        layer.draft = request.draftLayer && i + 1 == plans.size();
        layer.hidden = layerHidden(request, i);
        layer.name = layer.draft ? "the layer in the form ('" + entry.objPath + "'), not added" : plan.name;
        layer.kind = entry.kind;
        layer.draw = entry.draw != 0;
        layer.collision = entry.collision != 0;
        auto problem = [&](const Status& status) {
            scene.problems.push_back({static_cast<int>(i), layer.name + ": " + status.reason()});
        };
        // Like generation, a layer reports its texture before its meshes.
        if (plan.texturePath) {
            // Cannot miss: every plan's files were inserted into the map above.
            const FileJob& job = files.at({*plan.texturePath, false});
            if (!job.done)
                layer.loading = true;
            else if (!job.status)
                problem(job.status);
            else
                layer.texture = job.texture;
            if (layer.texture && layer.texture->shrunk())
                scene.shrunkTextures.push_back(
                    {static_cast<int>(i), layer.name + ": texture '" + entry.bmpPath + "' is "
                                              + std::to_string(layer.texture->fileWidth) + " x "
                                              + std::to_string(layer.texture->fileHeight) + "; the preview shows it at "
                                              + std::to_string(layer.texture->width) + " x "
                                              + std::to_string(layer.texture->height)});
        }
        for (int f = 1; f <= plan.descriptor.frameCount; ++f) {
            const FileJob& job = files.at({frameMeshPath(plan.objPath, plan.descriptor.frameCount, f), true});
            // A missing frame marks the layer loading but the loop goes on; a failed frame reports
            // its problem, clears the frames and stops the loop.
            if (!job.done) {
                layer.loading = true;
            } else if (!job.status) {
                problem(job.status);
                layer.frames.clear();
                break;
            } else {
                layer.frames.push_back(job.meshFrame);
                layer.bounds.addBox(job.meshFrame->bounds);
                layer.cornersOutOfRange += job.meshFrame->cornersOutOfRange;
            }
        }
        // A layer still loading shows no frames at all, not a partial animation.
        if (layer.loading)
            layer.frames.clear();

        // Runs after the frames are read, because the vibration box grows the layer's bounds.
        describeMotion(layer, entry);
        scene.layers.push_back(std::move(layer));
    }

    // Framing comes last, once every layer and its motion fields are known.
    describeBounds(scene);
    return scene;
}

} // namespace kes
