/*
 * Checks a level project before generation and gathers its problems as errors, which block
 * generation or mark an input that can't be read, and warnings, which say how the level will
 * differ from what the project asks. checkProject checks the settings and targets, then reads
 * every mesh and texture input in parallel, each into its own problem list, and merges those lists
 * afterwards, each after its layer's own checks, so the order doesn't depend on thread timing.
 * What the reads found feeds figuresOf for the level's figures, and problemLine and problemMessage
 * render a problem as one line of text.
 */
#include "check/project_check.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "assets/asset_file.h"
#include "assets/obj_reader.h"
#include "assets/parallel_for.h"
#include "check/generate_readiness.h"
#include "check/mesh_text.h"
#include "generate/generate_level.h"
#include "generate/layer_files.h"
#include "generate/layer_plan.h"
#include "levelfile/layer_descriptor.h"
#include "levelfile/level_format.h"
#include "model/coordinate_limit.h"
#include "model/counted_text.h"
#include "model/file_io.h"
#include "model/number_text.h"
#include "model/printable_text.h"
#include "model/project_file.h"
#include "model/start_placement.h"
#include "model/stored_path.h"

namespace kes {
namespace {

// Appends problems to a list it does not own, so that list must outlive it. Errors are stored
// without a line number, and each text goes through printableText before it is stored.
class Gatherer {
public:
    explicit Gatherer(std::vector<ProjectProblem>& problems) : problems_(problems) {}

    void error(int layer, const std::string& file, const std::string& what)
    {
        add(ProblemSeverity::Error, layer, file, 0, what);
    }
    void warning(int layer, const std::string& file, int line, const std::string& what)
    {
        add(ProblemSeverity::Warning, layer, file, line, what);
    }

private:
    void add(ProblemSeverity severity, int layer, const std::string& file, int line, const std::string& what)
    {
        problems_.push_back({severity, layer, file, line, printableText(what)});
    }
    std::vector<ProjectProblem>& problems_;
};

void checkText(Gatherer& gather, const char* name, const std::string& text)
{
    // The message reports the length capText leaves, which is what the level receives.
    if (text.size() > kTextCapacity)
        gather.warning(-1, "", 0, std::string("the ") + name + " is " + std::to_string(text.size())
                                      + " bytes long; a project holds 249 and the level gets the first "
                                      + std::to_string(capText(text).size()));
}

// True when the text starts with a number as leadingInteger and leadingNumber
// read it (blanks, a sign, then a digit or a point and a digit).
bool startsWithNumber(const std::string& text)
{
    std::size_t i = 0;
    // strchr also matches the terminating NUL, so the extra test keeps a '\0' inside the text from
    // counting as a blank.
    while (i < text.size() && std::strchr(" \t\n\v\f\r", text[i]) && text[i] != '\0')
        ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    // Only one point is skipped, so '.5' and '-.5' count as numbers while '.' alone and '..5' do
    // not.
    if (i < text.size() && text[i] == '.')
        ++i;
    return i < text.size() && text[i] >= '0' && text[i] <= '9';
}

void checkVersion(Gatherer& gather, const char* name, const std::string& text)
{
    // An empty version is left to generateBlockers, which reports it as an error, so it isn't
    // reported twice.
    if (text.empty())
        return; // a blocker
    if (!startsWithNumber(text)) {
        gather.warning(-1, "", 0, std::string("the ") + name + " '" + text + "' is not a number; the level gets 0");
        return;
    }
    // A value outside 0 to 65535 is reported with its low 16 bits, which the level gets: 65536
    // becomes 0, 70000 becomes 4464, and -1 becomes 65535.
    const std::int32_t value = leadingInteger(text);
    if (value < 0 || value > 0xFFFF)
        gather.warning(-1, "", 0, std::string("the ") + name + " " + std::to_string(value)
                                      + " is outside 0 to 65535; the level gets "
                                      + std::to_string(static_cast<std::uint32_t>(value) & 0xFFFF));
}

// " '1e+30,0,0' is out of range (beyond ±1000000); the preview does not frame
// it", or empty when every value is within the coordinate limit.
std::string outOfRange(const float* values, int count)
{
    // Stops at the first value past the limit, but the message quotes the whole list as
    // formatShortestList writes it.
    for (int i = 0; i < count; ++i)
        if (!withinCoordinateLimit(values[i]))
            return " '" + formatShortestList(values, count) + "' is out of range (beyond "
                + kCoordinateLimitText + "); the preview does not frame it";
    return {};
}

void checkSettings(Gatherer& gather, const LevelSettings& s)
{
    // What keeps the editor from generating is an error here too.
    for (const std::string& blocker : generateBlockers(s))
        gather.error(-1, "", blocker);
    checkText(gather, "title", s.title);
    checkText(gather, "author", s.author);
    checkVersion(gather, "major version", s.versionMajor);
    checkVersion(gather, "minor version", s.versionMinor);
    if (!s.framesLR.empty() && !startsWithNumber(s.framesLR))
        gather.warning(-1, "", 0, "the frames to use L/R '" + s.framesLR + "' are not a number; the level gets 0");
    // Each list is checked in stages: one that doesn't hold the numbers is already an error, one
    // that holds them may still draw a warning from numberListProblem, and only a start position
    // without such a warning has its position from startPlacementOf tested against the coordinate
    // limit.
    if (!holdsNumbers(s.startPosition, 6)) {
        // a blocker
    } else if (std::string reason = numberListProblem(s.startPosition, 6); !reason.empty())
        gather.warning(-1, "", 0, "the start position '" + s.startPosition + "': " + reason);
    else if (const StartPlacement start = startPlacementOf(s); !outOfRange(start.position.data(), 3).empty())
        gather.warning(-1, "", 0, "the start position" + outOfRange(start.position.data(), 3));
    if (!holdsNumbers(s.backgroundColor, 3)) {
        // a blocker
    } else if (std::string reason = numberListProblem(s.backgroundColor, 3); !reason.empty())
        gather.warning(-1, "", 0, "the background colour '" + s.backgroundColor + "': " + reason);
}

// What reading one input found, for the level's figures.
struct InputReading {
    // Set only when the input was read; figuresOf skips readings where it stays false.
    bool read = false;
    // The mesh's face count; it stays 0 for a texture.
    std::uint64_t triangles = 0;
    // The texture's size, taken from the first texture of its set; both stay 0 for a mesh.
    std::int32_t width = 0;
    std::int32_t height = 0;
};

void checkMesh(Gatherer& gather, const LevelInput& input, InputReading& reading)
{
    std::vector<std::uint8_t> bytes;
    // A file that can't be loaded is an error and leaves the reading untouched, so its layer
    // counts as not read.
    if (Status read = loadAssetFile(input.path, inputKindName(input.kind), bytes); !read) {
        gather.error(input.layer, input.path, read.reason());
        return;
    }
    // A mesh that looks binary only draws a warning; decoding still goes on, and the reader's own
    // warnings follow with their line numbers.
    if (looksLikeBinaryText(bytes))
        gather.warning(input.layer, input.path, 0, kMeshNotTextWarning);
    std::vector<ReaderWarning> warnings;
    const MeshTriangles mesh = decodeObjMesh(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), input.path, &warnings);
    reading.read = true;
    reading.triangles = mesh.faces.size();
    for (const ReaderWarning& warning : warnings)
        gather.warning(input.layer, input.path, warning.line, warning.what);
    std::size_t beyond = 0;
    // Counts face corners, not distinct vertices: one vertex beyond the limit that three faces
    // share counts three times.
    for (const MeshFace& face : mesh.faces)
        for (const Vec3& p : face.position)
            beyond += withinCoordinateLimit(p.x) && withinCoordinateLimit(p.y) && withinCoordinateLimit(p.z) ? 0 : 1;
    if (beyond > 0)
        gather.warning(input.layer, input.path, 0,
                       std::to_string(beyond) + (beyond == 1 ? " corner of a face is" : " corners of faces are")
                           + " out of range (beyond " + kCoordinateLimitText + "); the preview does not frame them");
}

void checkTexture(Gatherer& gather, const LevelInput& input, InputReading& reading)
{
    LayerDescriptor descriptor;
    // The texture set is read through loadTextureSet, and only the size of its first texture is
    // kept.
    if (Status loaded = loadTextureSet(input.path, descriptor); !loaded) {
        gather.error(input.layer, input.path, loaded.reason());
        return;
    }
    // Textures add no triangles, so the count stays 0.
    reading = {true, 0, descriptor.textureWidths[0], descriptor.textureHeights[0]};
}

// The level's figures from what reading the inputs found.
LevelFigures figuresOf(const LevelProject& project, const std::vector<LevelInput>& inputs,
                       const std::vector<InputReading>& read)
{
    // One reading per layer; inputs carry their layer's index, and several mesh inputs of one
    // layer, an animation's frames, add up into the same reading.
    std::vector<LayerReading> readings(static_cast<std::size_t>(project.layers.count()));
    std::vector<std::uint32_t> framesRead(readings.size(), 0);
    for (std::size_t k = 0; k < inputs.size(); ++k) {
        LayerReading& reading = readings[static_cast<std::size_t>(inputs[k].layer)];
        // A failed input adds nothing, so a layer with one unread frame never reaches its frame
        // count below.
        if (!read[k].read)
            continue;
        if (inputs[k].kind == InputKind::Mesh) {
            reading.triangles += read[k].triangles;
            ++framesRead[static_cast<std::size_t>(inputs[k].layer)];
        } else {
            reading.textureRead = true;
            reading.textureWidth = read[k].width;
            reading.textureHeight = read[k].height;
        }
    }
    for (std::size_t i = 0; i < readings.size(); ++i) {
        const LayerEntry& entry = project.layers.at(static_cast<int>(i));
        // A layer counts as read only when it names a mesh and every frame was read: an animated
        // layer of 10 frames with 9 read gets false.
        readings[i].meshesRead = !entry.objPath.empty() && framesRead[i] == meshFrameCount(entry);
    }
    // levelFigures takes the layers as a vector, so they are copied out of the project's list.
    std::vector<LayerEntry> layers;
    for (int i = 0; i < project.layers.count(); ++i)
        layers.push_back(project.layers.at(i));
    return levelFigures(project.settings, layers, static_cast<std::size_t>(project.targets.count()), readings);
}

void checkLayer(Gatherer& gather, int index, const LayerEntry& entry, const std::string& baseFolder)
{
    // A stored path that names no file but whose name is in the project's
    // folder: generation uses that file and says so.
    for (const ReaderWarning& relink : planLayer(index, entry, baseFolder).relinks)
        gather.warning(index, relink.file, relink.line, relink.what);
    if (entry.objPath.empty())
        gather.error(index, "", "the layer names no mesh file");
    if (entry.draw != 0 && entry.bmpPath.empty())
        gather.error(index, "", "the layer is drawn but names no texture file");
    // An unknown kind only warns; the layer's remaining checks still run on the kind its low 16
    // bits give.
    if (layerKindName(entry.kind).empty())
        gather.warning(index, "", 0, "layer kind " + std::to_string(entry.kind)
                                         + " is unknown; the level stores no motion for it");
    // Generation takes the low 16 bits of the kind, as the level stores it.
    // The values the layer's kind uses, where the preview frames them.
    const LayerKind kind = layerKindOf(static_cast<std::uint16_t>(entry.kind & 0xFFFF));
    auto range = [&](const char* name, const float* values, int count) {
        if (std::string problem = outOfRange(values, count); !problem.empty())
            gather.warning(index, "", 0, std::string("the ") + name + problem);
    };
    if (kind == LayerKind::Moving || kind == LayerKind::Trigger) {
        // The motion's end is speed times frames on each axis: a speed of 2 over 300 frames ends
        // 600 away. When the speed itself is out of range, only the speed is reported, so one
        // cause yields one warning.
        const float frames = static_cast<float>(entry.frames);
        const float end[3] = {entry.speed[0] * frames, entry.speed[1] * frames, entry.speed[2] * frames};
        if (outOfRange(entry.speed.data(), 3).empty())
            range("motion's end (speed x frames)", end, 3);
        else
            range("speed", entry.speed.data(), 3);
    }
    if (kind == LayerKind::Vibrating)
        range("vibration width", entry.vibration.data(), 3);
    if (kind == LayerKind::Trigger || kind == LayerKind::AnimatedTrigger) {
        // The area's six values are put in typed order before being tested, so the quoted list
        // reads in that order.
        const std::array<float, 6> area = triggerAreaToTypedOrder(entry.triggerArea);
        range("trigger area", area.data(), 6);
    }
    if (isAnimatedLayerKind(kind)) {
        // Zero frames and counts past 0xFFFF get separate messages: 70000 frames warns that the
        // level gets 4464 frames, and -1 that it gets 65535.
        if (entry.frames == 0)
            gather.warning(index, "", 0, "the animation has 0 frames; the layer gets no mesh");
        else if (entry.frames < 0 || entry.frames > 0xFFFF)
            gather.warning(index, "", 0, "the animation's frame count " + std::to_string(entry.frames)
                                             + " is outside 1 to 65535; the level gets "
                                             + countedText(static_cast<std::uint32_t>(entry.frames) & 0xFFFF, "frame"));
    }
}

} // namespace

// One problem of the asked severity is enough; these two look at severity only.
bool ProjectCheck::hasErrors() const
{
    return std::any_of(problems.begin(), problems.end(),
                       [](const ProjectProblem& p) { return p.severity == ProblemSeverity::Error; });
}

bool ProjectCheck::hasWarnings() const
{
    return std::any_of(problems.begin(), problems.end(),
                       [](const ProjectProblem& p) { return p.severity == ProblemSeverity::Warning; });
}

// Problems come out in a fixed order: settings, targets, then each layer's own checks followed by
// those of its inputs. The thread count goes through GenerationOptions, so the check reads on as
// many threads as generation would.
ProjectCheck checkProject(const LevelProject& project, const std::string& baseFolder, int threads)
{
    ProjectCheck check;
    Gatherer gather(check.problems);
    checkSettings(gather, project.settings);
    for (int i = 0; i < project.targets.count(); ++i)
        if (targetKindName(project.targets.at(i).kind).empty())
            gather.warning(-1, "", 0, "target " + std::to_string(i + 1) + " has the unknown kind "
                                          + std::to_string(project.targets.at(i).kind));
    for (int i = 0; i < project.targets.count(); ++i) {
        const TargetEntry& target = project.targets.at(i);
        const float position[3] = {target.x, target.y, target.z};
        if (std::string problem = outOfRange(position, 3); !problem.empty())
            gather.warning(-1, "", 0, "target " + std::to_string(i + 1) + "'s position" + problem);
    }
    // The merge below walks these inputs with one forward index alongside the layers, so it relies
    // on them being grouped by layer in ascending order.
    check.inputs = levelInputs(project, baseFolder);

    // The inputs are read on up to `threads` threads, each into its own
    // list, and their problems are put in generation's order afterwards.
    std::vector<std::vector<ProjectProblem>> inputProblems(check.inputs.size());
    std::vector<InputReading> readings(check.inputs.size());
    GenerationOptions generation;
    generation.threads = threads;
    // Each call writes only its own slot of inputProblems and readings, so no list that grows is
    // shared between threads.
    parallelFor(check.inputs.size(), generationThreadCount(generation), [&](std::size_t k) {
        const LevelInput& input = check.inputs[k];
        Gatherer inputGather(inputProblems[k]);
        if (input.kind == InputKind::Mesh)
            checkMesh(inputGather, input, readings[k]);
        else
            checkTexture(inputGather, input, readings[k]);
    });

    // next only moves forward, so each input's problems are inserted once, right after the checks
    // of the layer it belongs to.
    std::size_t next = 0;
    for (int i = 0; i < project.layers.count(); ++i) {
        checkLayer(gather, i, project.layers.at(i), baseFolder);
        for (; next < check.inputs.size() && check.inputs[next].layer == i; ++next)
            check.problems.insert(check.problems.end(), inputProblems[next].begin(), inputProblems[next].end());
    }
    check.figures = figuresOf(project, check.inputs, readings);
    return check;
}

ProjectCheck checkProjectFile(const std::string& projectPath)
{
    LevelProject project;
    Status loaded = loadProject(projectPath, project);
    // A project that can't be loaded gives a single error naming the file, with no inputs or
    // figures; a loaded one is checked with its own folder as the base.
    if (!loaded) {
        ProjectCheck check;
        std::string reason = loaded.reason();
        // Reasons about the contents do not name the file.
        if (reason.find(projectPath) == std::string::npos)
            reason = "'" + projectPath + "': " + reason;
        check.problems.push_back({ProblemSeverity::Error, -1, projectPath, 0, printableText(reason)});
        return check;
    }
    return checkProject(project, projectFolderOf(projectPath));
}

std::vector<ProjectProblem> budgetProblems(const LevelFigures& figures, const FigureBudgets& budgets,
                                           std::optional<std::uint64_t> generatedFileBytes)
{
    std::vector<ProjectProblem> problems;
    // Every figure over its budget becomes a warning tied to no layer or file; generatedFileBytes
    // is passed unchanged to figuresOverBudget.
    for (FigureOverBudget& over : figuresOverBudget(figures, budgets, generatedFileBytes))
        problems.push_back({ProblemSeverity::Warning, -1, "", 0, printableText(over.message)});
    return problems;
}

std::string problemLine(const ProjectProblem& problem)
{
    std::string line;
    // Layers are numbered from 1 in text: layer index 0 reads 'layer 1'.
    const std::string layer = problem.layer >= 0 ? "layer " + std::to_string(problem.layer + 1) : "";
    // Reasons of files that cannot be read name the file themselves.
    if (!problem.file.empty() && (problem.line > 0 || problem.severity == ProblemSeverity::Warning)) {
        // A file warning, or any problem with a line, leads with the file, as 'a.obj:12: what
        // (layer 2)'.
        line = printableText(problem.file);
        if (problem.line > 0) {
            line += ':';
            line += std::to_string(problem.line);
        }
        line += ": " + problem.what;
        if (!layer.empty())
            line += " (" + layer + ")";
        return line;
    }
    // Anything else, errors without a line included, reads 'layer 2: what', or the text alone when
    // it belongs to no layer.
    return layer.empty() ? problem.what : layer + ": " + problem.what;
}

std::string problemMessage(const ProjectProblem& problem)
{
    // Only the prefix depends on severity; the rest is problemLine's text.
    return (problem.severity == ProblemSeverity::Error ? "error: " : "warning: ") + problemLine(problem);
}

} // namespace kes
