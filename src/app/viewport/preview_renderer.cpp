/*
 * Draws a scene preview with OpenGL 3.3 core. It keeps one vertex buffer per layer, reused across
 * scenes whose layers hold the same mesh frames, and a texture per distinct SceneTexture. Large
 * textures are built one step per frame, and small ones are built at once. The opaque meshes are
 * rendered into an offscreen colour-and-depth image, which is redrawn only when a MeshImageKey
 * built from the camera, size and per-layer state differs from the last one. Every frame copies
 * that image into the target and draws the overlay over it. The order is: initialize first; then
 * setScene, which uploads meshes and calls setSelection for the overlay; then render each frame;
 * then drawTransient; release last.
 */
#include "app/viewport/preview_renderer.h"

#include <algorithm>
#include <cmath>

#include <QFile>
#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QOpenGLShaderProgram>
#include <QVector4D>

#include "scene/scene_motion.h"
#include "scene/texture_shrink.h"

namespace kes::editor {
namespace {

// One corner of a triangle in a layer's buffer.
struct Vertex {
    // Attribute 0 reads these three floats as the position and attribute 1 reads u and v from
    // offsetof(Vertex, u); buffersFor writes faces in exactly this order.
    float x, y, z;
    float u, v;
};

// Reads four floats as red, green, blue and alpha, so `c` must point at no fewer than four.
QVector4D colour(const float* c)
{
    return {c[0], c[1], c[2], c[3]};
}

// Reads from the Qt resource tree; a missing file gives an empty source, which then fails to
// compile, so buildProgram reports it with the rest.
QString shaderSource(const QString& name)
{
    QFile file(":/kesgen/viewport/shaders/" + name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// Stops at the first failing stage through short-circuit evaluation; `reason` gets the program log
// of that stage, and is untouched on success.
bool buildProgram(QOpenGLShaderProgram& program, const QString& name, QString& reason)
{
    if (!program.addShaderFromSourceCode(QOpenGLShader::Vertex, shaderSource(name + ".vert"))
        || !program.addShaderFromSourceCode(QOpenGLShader::Fragment, shaderSource(name + ".frag"))
        || !program.link()) {
        reason = QStringLiteral("the %1 shaders do not compile: %2").arg(name, program.log().trimmed());
        return false;
    }
    return true;
}

} // namespace

PreviewRenderer::PreviewRenderer() = default;

PreviewRenderer::~PreviewRenderer() = default;

// Must run with the context current. On any failure initialized_ stays false, so setScene,
// setSelection, drawTransient and release do nothing, and render only clears.
bool PreviewRenderer::initialize(QString& reason)
{
    if (!initializeOpenGLFunctions()) {
        reason = QStringLiteral("OpenGL 3.3 core functions are not available");
        return false;
    }
    meshProgram_ = std::make_unique<QOpenGLShaderProgram>();
    lineProgram_ = std::make_unique<QOpenGLShaderProgram>();
    imageProgram_ = std::make_unique<QOpenGLShaderProgram>();
    // Built in the order mesh, lines, image; the first that fails ends initialization and leaves
    // the later programs unbuilt.
    if (!buildProgram(*meshProgram_, "mesh", reason) || !buildProgram(*lineProgram_, "lines", reason)
        || !buildProgram(*imageProgram_, "image", reason))
        return false;
    // A vertex array with no attributes, needed because the core profile draws nothing without one
    // bound.
    glGenVertexArrays(1, &imageVao_);
    // The overlay and transient arrays share the OverlayVertex layout: position as three floats at
    // attribute 0, colour as four floats from offsetof(OverlayVertex, r) at attribute 1. The
    // buffer bound here is recorded in the array, so later glBufferData calls on it need no new
    // pointers.
    for (auto [vao, vbo] : {std::pair{&overlayVao_, &overlayVbo_}, std::pair{&transientVao_, &transientVbo_}}) {
        glGenVertexArrays(1, vao);
        glGenBuffers(1, vbo);
        glBindVertexArray(*vao);
        glBindBuffer(GL_ARRAY_BUFFER, *vbo);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(OverlayVertex), nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(OverlayVertex),
                              reinterpret_cast<const void*>(offsetof(OverlayVertex, r)));
    }
    // Unbound so that later buffer and attribute calls elsewhere can't alter these arrays.
    glBindVertexArray(0);
    initialized_ = true;
    return true;
}

// A layer with no frames gets no buffers and is skipped by every draw. A previous buffer set is
// reused when its frame list holds the same frame pointers in the same order, so two layers with
// equal frames share one set.
std::shared_ptr<PreviewRenderer::LayerBuffers>
PreviewRenderer::buffersFor(const SceneLayer& layer, std::vector<std::shared_ptr<LayerBuffers>>& previous)
{
    if (layer.frames.empty())
        return nullptr;
    for (auto& kept : previous)
        if (kept && kept->frames == layer.frames)
            return kept;
    auto buffers = std::make_shared<LayerBuffers>();
    buffers->frames = layer.frames;
    std::size_t vertices = 0;
    for (const auto& frame : layer.frames) {
        // Frames lie end to end in one buffer. For example, frames of 10 and 4 faces give first
        // {0, 30}, count {30, 12} and 42 vertices.
        buffers->first.push_back(static_cast<int>(vertices));
        buffers->count.push_back(static_cast<int>(frame->faces.size() * 3));
        vertices += frame->faces.size() * 3;
    }
    glGenVertexArrays(1, &buffers->vao);
    glGenBuffers(1, &buffers->vbo);
    glBindVertexArray(buffers->vao);
    glBindBuffer(GL_ARRAY_BUFFER, buffers->vbo);
    const std::size_t bytes = vertices * sizeof(Vertex);
    // Storage is allocated empty and then filled through a mapping, so the faces never go through
    // a temporary vertex array.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), nullptr, GL_STATIC_DRAW);
    // The reader's faces become vertices on their way into the buffer: one
    // pass, no copy of the mesh in between.
    if (bytes > 0) {
        auto* out = static_cast<Vertex*>(glMapBufferRange(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes),
                                                          GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT));
        // When the mapping fails the copy is skipped; the layer's counts are still set.
        if (out) {
            for (const auto& frame : layer.frames)
                for (const MeshFace& face : frame->faces)
                    for (std::size_t k = 0; k < 3; ++k)
                        *out++ = {face.position[k].x, face.position[k].y, face.position[k].z, face.uv[k].u,
                                  face.uv[k].v};
            glUnmapBuffer(GL_ARRAY_BUFFER);
        }
    }
    // Only new buffer sets add to the count; a reused set returned above adds nothing, which tests
    // rely on.
    uploadedBytes_ += bytes;
    // The pointers are set while this layer's array and buffer are both bound, so the array keeps
    // them.
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<const void*>(offsetof(Vertex, u)));
    glBindVertexArray(0);
    return buffers;
}

// Gives 0 both for an unknown texture and for one at the Room stage, since that has storage but no
// pixels. A texture at Pixels is usable because its max level is still 0.
unsigned PreviewRenderer::textureFor(const std::shared_ptr<const SceneTexture>& texture) const
{
    const auto found = textures_.find(texture.get());
    return found == textures_.end() || found->second.stage == TextureStage::Room ? 0 : found->second.id;
}

// Immutable storage for the whole mip chain. For 2048 x 1024 the side runs 2048, 1024 … 2, adding
// 11 to the starting 1, so there are 12 levels. It is reached only when prepareTextures found
// GL_ARB_texture_storage, since glTexStorage2D comes from the extra functions.
void PreviewRenderer::makeTextureRoom(const std::shared_ptr<const SceneTexture>& texture)
{
    TextureObject object{texture};
    glGenTextures(1, &object.id);
    glBindTexture(GL_TEXTURE_2D, object.id);
    // Room for every size at once, so that the pixels and the smaller sizes
    // made in later frames go into it without the texture being made again.
    for (int side = std::max(texture->width, texture->height); side > 1; side /= 2)
        ++object.levels;
    QOpenGLContext::currentContext()->extraFunctions()->glTexStorage2D(GL_TEXTURE_2D, object.levels, GL_RGB8,
                                                                       texture->width, texture->height);
    // Max level 0 with a non-mipmap filter keeps the texture complete with its base level alone,
    // until makeMipmaps fills the rest.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    // Stored with the default Room stage; the next step, in a later frame, fills it.
    textures_[texture.get()] = object;
}

void PreviewRenderer::fillTexture(TextureObject& object)
{
    const SceneTexture& texture = *object.texture;
    glBindTexture(GL_TEXTURE_2D, object.id);
    // RGB rows are width × 3 bytes, which need not be a multiple of 4 (width 5 gives 15), so an
    // alignment of 1 keeps the rows from being misread.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Rows as the reader delivers them: the first row is t = 0.
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, texture.width, texture.height, GL_RGB, GL_UNSIGNED_BYTE,
                    texture.pixels.data());
    uploadedBytes_ += texture.pixels.size();
    object.stage = TextureStage::Pixels;
}

// The one-step path for small textures, or where immutable storage isn't available. It uses
// mutable storage, OpenGL makes the mipmaps, and the texture is Complete at once.
void PreviewRenderer::uploadTexture(const std::shared_ptr<const SceneTexture>& texture)
{
    TextureObject object{texture};
    glGenTextures(1, &object.id);
    glBindTexture(GL_TEXTURE_2D, object.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, texture->width, texture->height, 0, GL_RGB, GL_UNSIGNED_BYTE,
                 texture->pixels.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    uploadedBytes_ += texture->pixels.size();
    object.stage = TextureStage::Complete;
    textures_[texture.get()] = object;
}

// Each level is halved from the one before. halveForMipmap writes into `smaller`, and the swap
// moves that level into `next` for the following pass while the old buffer is reused. The upload
// reads width × height × 3 bytes from it at the clamped size.
void PreviewRenderer::makeMipmaps(TextureObject& object)
{
    // Made here rather than by OpenGL: a software renderer takes several
    // times as long for a large texture.
    glBindTexture(GL_TEXTURE_2D, object.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    std::vector<std::uint8_t> smaller, next;
    const std::uint8_t* from = object.texture->pixels.data();
    int width = object.texture->width, height = object.texture->height;
    for (int level = 1; level < object.levels; ++level) {
        halveForMipmap(from, width, height, smaller);
        // Clamped at 1, so a 2048 x 1024 texture keeps a height of 1 from level 10 on while the
        // width goes on halving.
        width = std::max(width / 2, 1);
        height = std::max(height / 2, 1);
        glTexSubImage2D(GL_TEXTURE_2D, level, 0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, smaller.data());
        std::swap(smaller, next);
        from = next.data();
    }
    // The level range and the mipmap filter change only now, so sampling never reaches a level not
    // yet filled.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, object.levels - 1);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    object.stage = TextureStage::Complete;
}

// kTexelsAtOnce is 2^21 = 2,097,152 texels. A 2048 x 1024 texture is exactly that and goes at
// once, while 2048 x 2048 (4,194,304) goes stepwise over three frames.
void PreviewRenderer::prepareTextures()
{
    // A texture of more texels than this is made a step a frame: its room,
    // its pixels, its smaller sizes (on a software renderer the room alone of
    // a 2048 x 2048 texture takes tens of milliseconds); smaller ones, or all
    // where OpenGL can't make the room first, are made at once.
    constexpr std::int64_t kTexelsAtOnce = std::int64_t(1) << 21;
    // Cleared here and set again below for each large texture that still needs a step.
    texturesPending_ = false;
    if (!scene_)
        return;
    // A texture larger than the context allows in either side is skipped. textureFor then gives 0
    // and the layer draws untextured.
    GLint largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    const bool roomFirst = QOpenGLContext::currentContext()->hasExtension("GL_ARB_texture_storage");
    // At most one stepwise step per call across all layers. Every small texture is still uploaded
    // in the same call.
    bool stepTaken = false;
    for (const SceneLayer& layer : scene_->layers) {
        const std::shared_ptr<const SceneTexture>& texture = layer.texture;
        if (!layer.draw || !texture || texture->width <= 0 || texture->height <= 0 || texture->width > largest
            || texture->height > largest)
            continue; // shown untextured
        const auto found = textures_.find(texture.get());
        if (found != textures_.end() && found->second.stage == TextureStage::Complete)
            continue;
        // The product is taken in 64 bits, so large sides can't overflow int.
        const bool stepwise = roomFirst && std::int64_t(texture->width) * texture->height > kTexelsAtOnce;
        if (!stepwise) {
            if (found == textures_.end())
                uploadTexture(texture);
            continue;
        }
        // A second large texture, or a second layer sharing the first, waits for a later frame and
        // keeps texturesPending_ true so the caller draws again.
        if (stepTaken) {
            texturesPending_ = true;
            continue;
        }
        stepTaken = true;
        // The steps follow the stage: no entry gets room, Room gets pixels, and Pixels gets
        // mipmaps and becomes Complete.
        if (found == textures_.end())
            makeTextureRoom(texture);
        else if (found->second.stage == TextureStage::Room)
            fillTexture(found->second);
        else
            makeMipmaps(found->second);
        // After makeTextureRoom the entry exists, so this lookup never adds one. Pending stays
        // true after the room and pixel steps.
        texturesPending_ = texturesPending_ || textures_[texture.get()].stage != TextureStage::Complete;
    }
    // Counted once per call that took a step, so tests can check that each step had its own frame.
    if (stepTaken)
        ++textureStepFrames_;
}

// Does nothing before initialize. The byte count restarts here, so it covers this scene's mesh,
// overlay and later texture uploads.
void PreviewRenderer::setScene(std::shared_ptr<const Scene> scene, const PreviewSelection& selection)
{
    if (!initialized_)
        return;
    uploadedBytes_ = 0;
    // The old buffers are moved aside so buffersFor can search them. layers_ is rebuilt one entry
    // per scene layer, in the same order and null for layers without frames, which every draw
    // indexes in step with scene_->layers.
    std::vector<std::shared_ptr<LayerBuffers>> previous = std::move(layers_);
    layers_.clear();
    scene_ = std::move(scene);
    if (scene_)
        for (const SceneLayer& layer : scene_->layers)
            layers_.push_back(buffersFor(layer, previous));
    // Free what the new scene no longer uses.
    for (auto& old : previous) {
        // Old buffer sets that were not reused are deleted. imageKey_ may still hold one through
        // its shared_ptr, but it no longer matches the new layers_, so the image is redrawn.
        if (old && std::find(layers_.begin(), layers_.end(), old) == layers_.end()) {
            glDeleteVertexArrays(1, &old->vao);
            glDeleteBuffers(1, &old->vbo);
            // OpenGL ignores deleting id 0, so zeroing makes a second appearance of the same
            // shared set in `previous` harmless.
            old->vao = old->vbo = 0; // two layers may share them
        }
    }
    // Textures the new scene still uses stay; new ones are made as it is
    // drawn.
    std::map<const SceneTexture*, TextureObject> used;
    // Raw pointers serve as keys. Each kept TextureObject holds a shared_ptr to its texture, so
    // the address can't be freed and reused by another texture while the entry exists. A layer
    // with no texture looks up null and finds nothing.
    if (scene_) {
        for (const SceneLayer& layer : scene_->layers) {
            const auto found = textures_.find(layer.texture.get());
            if (found != textures_.end())
                used[layer.texture.get()] = found->second;
        }
    }
    // Textures that no layer of the new scene uses are deleted; new textures are made later by
    // prepareTextures as frames are drawn.
    for (auto& [key, object] : textures_)
        if (!used.count(key))
            glDeleteTextures(1, &object.id);
    textures_ = std::move(used);
    // Uploads the overlay for the new scene; until now it still described the old one.
    setSelection(selection);
}

void PreviewRenderer::setSelection(const PreviewSelection& selection)
{
    if (!initialized_)
        return;
    selection_ = selection;
    // Without a scene an empty overlay is uploaded, which sets every count to 0 so renderOverlay
    // draws nothing from it.
    uploadOverlay(scene_ ? buildOverlay(*scene_, selection, startShown_, markerHalfSize_) : OverlayGeometry{});
}

// For example, going from 1.0 to 1.005 (a difference of 0.005, within 0.01 × 1.005) is ignored,
// while 1.02 rebuilds. Any change from 0 to a positive size rebuilds, and 0 to 0 does not.
void PreviewRenderer::setMarkerSize(float halfSize)
{
    // Not for every small turn of the wheel's way: a change of a hundredth.
    if (std::fabs(halfSize - markerHalfSize_) <= 0.01f * std::max(halfSize, markerHalfSize_))
        return;
    markerHalfSize_ = halfSize;
    setSelection(selection_);
}

void PreviewRenderer::setStartShown(bool shown)
{
    // An unchanged flag skips the overlay rebuild.
    if (shown == startShown_)
        return;
    startShown_ = shown;
    setSelection(selection_);
}

// The buffer order is solids, lines, translucent, selected layer, hidden outlines, and
// renderOverlay's offsets depend on it. For example, with counts 6, 4, 3, 2 and 8 the lines start
// at 6, translucent at 10, the selected layer at 13 and the outlines at 15. The counts are
// vertices, not primitives.
void PreviewRenderer::uploadOverlay(const OverlayGeometry& overlay)
{
    std::vector<OverlayVertex> all;
    all.reserve(overlay.solids.size() + overlay.lines.size() + overlay.translucent.size()
                + overlay.selectedLayer.size() + overlay.hiddenOutlines.size());
    all.insert(all.end(), overlay.solids.begin(), overlay.solids.end());
    all.insert(all.end(), overlay.lines.begin(), overlay.lines.end());
    all.insert(all.end(), overlay.translucent.begin(), overlay.translucent.end());
    all.insert(all.end(), overlay.selectedLayer.begin(), overlay.selectedLayer.end());
    all.insert(all.end(), overlay.hiddenOutlines.begin(), overlay.hiddenOutlines.end());
    hiddenOutlineCount_ = static_cast<int>(overlay.hiddenOutlines.size());
    solidCount_ = static_cast<int>(overlay.solids.size());
    lineCount_ = static_cast<int>(overlay.lines.size());
    translucentCount_ = static_cast<int>(overlay.translucent.size());
    selectedLayerCount_ = static_cast<int>(overlay.selectedLayer.size());
    // The whole store is replaced; overlayVao_ already points at this buffer, so no attribute
    // setup is needed.
    glBindBuffer(GL_ARRAY_BUFFER, overlayVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(all.size() * sizeof(OverlayVertex)), all.data(),
                 GL_DYNAMIC_DRAW);
    uploadedBytes_ += all.size() * sizeof(OverlayVertex);
}

// Expects the mesh program bound through useMeshProgram and `index` within layers_. The frame
// wraps by the layer's own frame count; frame 7 with 3 frames shows frame 1.
void PreviewRenderer::drawLayer(std::size_t index, int frame, bool moving, LayerLook look)
{
    const bool ghost = look == LayerLook::MotionEnd;
    const LayerBuffers* buffers = layers_[index].get();
    if (!buffers)
        return;
    const SceneLayer& layer = scene_->layers[index];
    const std::size_t f = static_cast<std::size_t>(frame) % buffers->first.size();
    if (buffers->count[f] == 0)
        return;
    // Uniforms persist between draws, so each one is set on every call for every look.
    meshProgram_->setUniformValue("highlight", look == LayerLook::Selected ? 0.35f : 0.0f);
    if (look == LayerLook::Draft) {
        // Filled, lit and seen through, in one colour whatever its texture.
        const float* colour = overlay_colour::kDraftLayer;
        // A draft ignores the layer's motion and shows at its own place.
        meshProgram_->setUniformValue("offset", QVector3D());
        meshProgram_->setUniformValue("textured", false);
        meshProgram_->setUniformValue("lit", true);
        meshProgram_->setUniformValue("colour", QVector4D(colour[0], colour[1], colour[2], colour[3]));
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    } else if (ghost) {
        // The ghost sits at the full displacement, the motion's end, as an unlit wireframe.
        meshProgram_->setUniformValue("offset", QVector3D(layer.displacement.x, layer.displacement.y,
                                                          layer.displacement.z));
        meshProgram_->setUniformValue("textured", false);
        meshProgram_->setUniformValue("lit", false);
        meshProgram_->setUniformValue("colour", colour(overlay_colour::kGhostMesh));
        glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    } else {
        // This uses the same shownMotion call as meshImageKey, so the cached image and the key
        // agree on where the layer stands.
        const ScenePoint offset = shownMotion(layer, frame, moving);
        meshProgram_->setUniformValue("offset", QVector3D(offset.x, offset.y, offset.z));
        if (layer.draw) {
            // 0 leaves unit 0 unbound and turns texturing off, covering textures not made yet,
            // those at the Room stage and those too large.
            const unsigned texture = textureFor(layer.texture);
            meshProgram_->setUniformValue("textured", texture != 0);
            meshProgram_->setUniformValue("lit", true);
            meshProgram_->setUniformValue("colour", colour(overlay_colour::kPlainMesh));
            glBindTexture(GL_TEXTURE_2D, texture);
            glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        } else {
            meshProgram_->setUniformValue("textured", false);
            meshProgram_->setUniformValue("lit", false);
            meshProgram_->setUniformValue("colour", colour(overlay_colour::kCollisionMesh));
            glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
        }
    }
    glBindVertexArray(buffers->vao);
    glDrawArrays(GL_TRIANGLES, buffers->first[f], buffers->count[f]);
}

// Binds the mesh program and sets the uniforms that are the same for every layer. The sampler
// reads unit 0, and unit 0 is left active so drawLayer's texture binds land there.
void PreviewRenderer::useMeshProgram(const QMatrix4x4& viewProjection)
{
    meshProgram_->bind();
    meshProgram_->setUniformValue("viewProjection", viewProjection);
    meshProgram_->setUniformValue("layerTexture", 0);
    meshProgram_->setUniformValue("lightDirection", QVector3D(0.35f, 0.85f, 0.4f).normalized());
    meshProgram_->setUniformValue("highlightColour", QVector3D(overlay_colour::kSelection[0], overlay_colour::kSelection[1],
                                                               overlay_colour::kSelection[2]));
    glActiveTexture(GL_TEXTURE0);
}

// Applies the same skips as drawMeshes (draft, hidden, no buffers, empty frame), so the key lists
// exactly the layers the image shows.
PreviewRenderer::MeshImageKey PreviewRenderer::meshImageKey(const QMatrix4x4& viewProjection, const QSize& size,
                                                            int frame, bool moving) const
{
    MeshImageKey key;
    key.viewProjection = viewProjection;
    key.size = size;
    for (std::size_t i = 0; i < layers_.size(); ++i) {
        const SceneLayer& layer = scene_->layers[i];
        const std::shared_ptr<LayerBuffers>& buffers = layers_[i];
        if (layer.draft || layer.hidden || !buffers)
            continue;
        const std::size_t f = static_cast<std::size_t>(frame) % buffers->first.size();
        if (buffers->count[f] == 0)
            continue;
        const ScenePoint offset = shownMotion(layer, frame, moving);
        // A layer that is not drawn keeps a null texture and stage 0, so texture changes never
        // force a redraw for collision-only layers.
        const auto texture = layer.draw ? textures_.find(layer.texture.get()) : textures_.end();
        // Room and a missing entry both give 0, matching textureFor giving no texture for either.
        // The move from Pixels to Complete changes the key, so the image is redrawn with its
        // mipmaps.
        const int textureStage = texture == textures_.end() ? 0 : static_cast<int>(texture->second.stage);
        key.layers.push_back({buffers, f, QVector3D(offset.x, offset.y, offset.z), layer.draw,
                              layer.draw ? layer.texture : nullptr, textureStage});
    }
    return key;
}

// Sets its own depth and blend state each pass, because it runs both into the image and directly
// into the target. Culling is off so both faces show.
void PreviewRenderer::drawMeshes(const QMatrix4x4& viewProjection, int frame, bool moving)
{
    ++meshPasses_;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    useMeshProgram(viewProjection);
    for (std::size_t i = 0; i < layers_.size(); ++i)
        if (!scene_->layers[i].draft && !scene_->layers[i].hidden)
            drawLayer(i, frame, moving, LayerLook::Level);
    // drawLayer may leave line mode for collision layers; fill is restored for what follows.
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
}

// After one failure imageFailed_ stays set, and every later call returns false at once, so render
// draws the meshes directly.
bool PreviewRenderer::prepareMeshImage(const QSize& size)
{
    if (imageFailed_)
        return false;
    if (meshImage_.framebuffer && meshImage_.size == size)
        return true;
    // Any resize starts again from nothing; releasing also clears imageKey_, so the new image is
    // always drawn before it is shown.
    releaseMeshImage();
    GLint previous = 0;
    // The caller's framebuffer need not be 0, so its binding is saved and restored after the
    // completeness check.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    auto makeTexture = [this, &size](unsigned& id, GLint format, GLenum layout, GLenum type) {
        glGenTextures(1, &id);
        glBindTexture(GL_TEXTURE_2D, id);
        glTexImage2D(GL_TEXTURE_2D, 0, format, size.width(), size.height(), 0, layout, type, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    };
    makeTexture(meshImage_.colour, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE);
    // Depth is kept as a texture rather than a renderbuffer so that showMeshImage can sample it
    // into the target.
    makeTexture(meshImage_.depth, GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &meshImage_.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, meshImage_.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, meshImage_.colour, 0);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, meshImage_.depth, 0);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    meshImage_.size = size;
    imageKey_ = {};
    // An incomplete framebuffer is freed and marked as failed, so the next frame doesn't try
    // again.
    if (!complete) {
        releaseMeshImage();
        imageFailed_ = true;
    }
    return complete;
}

// Draws one three-vertex triangle from the empty array; colour comes from unit 0, depth from unit
// 1, and `origin` places it in the target's viewport.
void PreviewRenderer::showMeshImage(const QPoint& origin)
{
    // Mesh pixels are opaque and replace the background; the rest of the
    // image is clear. The depth goes along, for the overlay to be hidden
    // behind the meshes as if they were drawn here.
    glEnable(GL_DEPTH_TEST);
    // ALWAYS with writes on puts the image's depth into the target unconditionally, so the overlay
    // is tested against the meshes.
    glDepthFunc(GL_ALWAYS);
    glDepthMask(GL_TRUE);
    glEnable(GL_BLEND);
    // Colour is blended by the image's alpha, 0 where no mesh was drawn, while the target's own
    // alpha is kept as it was.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    imageProgram_->bind();
    imageProgram_->setUniformValue("meshColour", 0);
    imageProgram_->setUniformValue("meshDepth", 1);
    imageProgram_->setUniformValue("origin", origin);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, meshImage_.depth);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, meshImage_.colour);
    glBindVertexArray(imageVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    // Not left bound while the image is drawn into.
    glActiveTexture(GL_TEXTURE1);
    // Unit 1 is unbound as well as unit 0, since either one left bound to an image texture would
    // be read while the image is drawn into.
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_BLEND);
    glDepthFunc(GL_LEQUAL);
}

// Safe to call with nothing made, since each id is checked. It resets the size, so the next
// prepareMeshImage rebuilds, and it clears the key.
void PreviewRenderer::releaseMeshImage()
{
    if (meshImage_.framebuffer)
        glDeleteFramebuffers(1, &meshImage_.framebuffer);
    for (unsigned* texture : {&meshImage_.colour, &meshImage_.depth})
        if (*texture)
            glDeleteTextures(1, texture);
    meshImage_ = {};
    imageKey_ = {};
}

void PreviewRenderer::render(const QMatrix4x4& viewProjection, int frame, bool moving)
{
    // The background is cleared even before initialization or without a scene, so the target never
    // shows stale pixels.
    const std::array<float, 3> background = scene_ ? scene_->background : std::array<float, 3>{};
    glClearColor(background[0], background[1], background[2], 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!initialized_ || !scene_)
        return;
    ++frames_;
    prepareTextures();
    // The caller's framebuffer and viewport are read back so they can be restored after drawing
    // into the image.
    GLint target = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    const QSize size(viewport[2], viewport[3]);
    MeshImageKey key = meshImageKey(viewProjection, size, frame, moving);
    // With no layer to show, no image is made or copied; the overlay is still drawn.
    if (key.layers.empty()) {
        // No mesh to show.
    } else if (prepareMeshImage(size)) {
        if (!(key == imageKey_)) {
            glBindFramebuffer(GL_FRAMEBUFFER, meshImage_.framebuffer);
            glViewport(0, 0, size.width(), size.height());
            // A zero alpha marks pixels with no mesh, which showMeshImage then leaves as
            // background.
            glClearColor(0, 0, 0, 0);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            drawMeshes(viewProjection, frame, moving);
            // The key is stored only after a successful draw into a complete image.
            imageKey_ = std::move(key);
            glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
            glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
        }
        showMeshImage({viewport[0], viewport[1]});
    } else {
        // Without an image the meshes go straight into the target on every frame.
        drawMeshes(viewProjection, frame, moving);
    }
    // Last, so it is depth-tested against the mesh depth whichever way the meshes were drawn.
    renderOverlay(viewProjection, frame, moving);
}

void PreviewRenderer::renderOverlay(const QMatrix4x4& viewProjection, int frame, bool moving)
{
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);

    // The markers' edges, dim, where the meshes alone stand nearer: drawn
    // before the markers themselves, so that their own faces never hide
    // their back edges.
    if (hiddenOutlineCount_ > 0) {
        // Hidden outlines use GREATER: they pass only where the buffer already holds something
        // nearer, which at this point can only be a mesh. Depth writes are off, so they hide
        // nothing.
        lineProgram_->bind();
        lineProgram_->setUniformValue("viewProjection", viewProjection);
        lineProgram_->setUniformValue("offset", QVector3D());
        glBindVertexArray(overlayVao_);
        glDepthFunc(GL_GREATER);
        glDepthMask(GL_FALSE);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDrawArrays(GL_LINES, solidCount_ + lineCount_ + translucentCount_ + selectedLayerCount_,
                     hiddenOutlineCount_);
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
        glDepthFunc(GL_LEQUAL);
    }

    // The selected layers once more, tinted, where they are the nearest:
    // the same triangles at the same depth as in the image. The one the
    // form shows is outlined too.
    const std::size_t selected = static_cast<std::size_t>(selection_.layer);
    // The selected layers are drawn again with LEQUAL, using the same triangles and offset, so the
    // tint shows only where that layer is the nearest. The mesh program is bound once, before the
    // first of them.
    bool tinting = false;
    for (std::size_t i = 0; i < layers_.size(); ++i) {
        if (!selection_.hasLayer(static_cast<int>(i)) || scene_->layers[i].draft || scene_->layers[i].hidden)
            continue;
        if (!tinting)
            useMeshProgram(viewProjection);
        tinting = true;
        drawLayer(i, frame, moving, LayerLook::Selected);
    }
    if (tinting)
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);

    // Opaque overlay solids and lines write depth, so the see-through parts drawn below are hidden
    // behind them.
    lineProgram_->bind();
    lineProgram_->setUniformValue("viewProjection", viewProjection);
    lineProgram_->setUniformValue("offset", QVector3D());
    glBindVertexArray(overlayVao_);
    if (solidCount_ > 0)
        glDrawArrays(GL_TRIANGLES, 0, solidCount_);
    if (lineCount_ > 0)
        glDrawArrays(GL_LINES, solidCount_, lineCount_);
    if (selectedLayerCount_ > 0) {
        // The outline follows the selected layer's motion; an index outside the layers gets no
        // offset.
        const ScenePoint offset =
            selected < scene_->layers.size() ? shownMotion(scene_->layers[selected], frame, moving) : ScenePoint{};
        lineProgram_->setUniformValue("offset", QVector3D(offset.x, offset.y, offset.z));
        glDrawArrays(GL_LINES, solidCount_ + lineCount_ + translucentCount_, selectedLayerCount_);
    }

    // See-through things last, without hiding what lies behind them.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // With depth writes off, see-through parts are still tested but never hide each other or what
    // lies behind them.
    glDepthMask(GL_FALSE);
    if (translucentCount_ > 0)
        glDrawArrays(GL_TRIANGLES, solidCount_ + lineCount_, translucentCount_);
    // Ghosts and drafts are drawn blended through the mesh program in layer order. A draft still
    // draws even when hidden.
    useMeshProgram(viewProjection);
    for (std::size_t i = 0; i < layers_.size(); ++i) {
        if (scene_->layers[i].hasDisplacement && !scene_->layers[i].hidden)
            drawLayer(i, frame, moving, LayerLook::MotionEnd);
        if (scene_->layers[i].draft)
            drawLayer(i, frame, moving, LayerLook::Draft);
    }
    // Fill mode, depth writes, no blending and no bound array are restored for the caller and
    // drawTransient.
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

// The vertices are uploaded on every call, and nothing happens before initialize or when both
// lists are empty. Solids come first in the buffer, so the lines start at solids.size().
void PreviewRenderer::drawTransient(const std::vector<OverlayVertex>& solids, const std::vector<OverlayVertex>& lines,
                                     const QMatrix4x4& viewProjection, Depth depth)
{
    if (!initialized_ || (solids.empty() && lines.empty()))
        return;
    std::vector<OverlayVertex> all;
    all.reserve(solids.size() + lines.size());
    all.insert(all.end(), solids.begin(), solids.end());
    all.insert(all.end(), lines.begin(), lines.end());
    glBindVertexArray(transientVao_);
    glBindBuffer(GL_ARRAY_BUFFER, transientVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(all.size() * sizeof(OverlayVertex)), all.data(),
                 GL_STREAM_DRAW);
    lineProgram_->bind();
    lineProgram_->setUniformValue("viewProjection", viewProjection);
    lineProgram_->setUniformValue("offset", QVector3D());
    // OnTop turns depth testing off; Tested and Level test with LEQUAL against the depth render
    // left.
    if (depth == Depth::OnTop) {
        glDisable(GL_DEPTH_TEST);
    } else {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
    }
    // A line lying on a surface wins over it: its depth is taken a little
    // nearer the eye.
    if (depth == Depth::Level)
        glDepthRange(0, 1 - 1.0 / 65536);
    // Depth writes are off, so transient parts never hide each other or later overlay. With Level,
    // the depth range is narrowed: window depth z becomes z × (1 − 1/65536), so 0.5 drops by about
    // 0.0000076 and wins the LEQUAL test over a surface at the same depth.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    if (!solids.empty())
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(solids.size()));
    if (!lines.empty())
        glDrawArrays(GL_LINES, static_cast<GLint>(solids.size()), static_cast<GLsizei>(lines.size()));
    // Depth range, writes, blending and depth testing are restored, so the call ends with testing
    // on whichever mode it ran in.
    glDepthRange(0, 1);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glBindVertexArray(0);
}

// Needs the context current. Afterwards initialized_ is false, so every other call does nothing
// until initialize runs again.
void PreviewRenderer::release()
{
    if (!initialized_)
        return;
    for (auto& buffers : layers_) {
        if (buffers) {
            glDeleteVertexArrays(1, &buffers->vao);
            glDeleteBuffers(1, &buffers->vbo);
            // Zeroed for the same reason as in setScene: two layers can share one set, and OpenGL
            // ignores deleting 0.
            buffers->vao = buffers->vbo = 0;
        }
    }
    layers_.clear();
    for (auto& [key, object] : textures_)
        glDeleteTextures(1, &object.id);
    textures_.clear();
    glDeleteVertexArrays(1, &overlayVao_);
    glDeleteBuffers(1, &overlayVbo_);
    glDeleteVertexArrays(1, &transientVao_);
    glDeleteBuffers(1, &transientVbo_);
    glDeleteVertexArrays(1, &imageVao_);
    // Also clears imageKey_, dropping its shared references to the deleted layer buffers.
    releaseMeshImage();
    meshProgram_.reset();
    lineProgram_.reset();
    imageProgram_.reset();
    scene_.reset();
    initialized_ = false;
}

} // namespace kes::editor
