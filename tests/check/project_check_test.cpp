/*
 * Tests of checkProject, which reads a level project's inputs as generation would and gathers
 * every problem, each with a severity, a 0-based layer or -1 for the whole project, a file, a line
 * and a text. Most tests start from goodProject, whose files in a temporary folder give no
 * problems, change one thing and expect exactly the problems that change brings. Others check that
 * problems keep generation's order on any number of threads, that missing paths are relinked by
 * name, that pipes are refused unread, that out-of-range values warn, and that checkTextureFile
 * marks PNG textures as generation judges them.
 */
#include <functional>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <gtest/gtest.h>

#include "assets/png_reader.h"
#include "check/field_checks.h"
#include "check/project_check.h"
#include "support/png_builder.h"
#include "support/level_fixtures.h"
#include "model/file_io.h"
#include "model/project_file.h"

namespace kes {
namespace {

using test::TempDir;

// A project without problems: a textured static layer and an animated layer
// of two frames, with its files in `dir`.
LevelProject goodProject(const TempDir& dir)
{
    // The animated layer reads wave_000001.obj and wave_000002.obj, the numbered frames of its
    // path wave.obj, which is itself not written here.
    test::writeObj(dir.file("mesh.obj"), test::fixtureTriangles(2));
    test::writeObj(dir.file("wave_000001.obj"), test::fixtureTriangles(1));
    test::writeObj(dir.file("wave_000002.obj"), test::fixtureTriangles(1, 5));
    // With the 3 x 2 texture these are the four files a clean check must read.
    test::writeBmp(dir.file("tex.bmp"), 3, 2, test::fixturePixels(3, 2));
    LevelProject project;
    LayerEntry still;
    still.objPath = "mesh.obj";
    still.bmpPath = "tex.bmp";
    // A drawn layer needs its texture: clearing bmpPath is an error in the cases below.
    still.draw = 1;
    project.layers.append(still);
    LayerEntry wave;
    wave.objPath = "wave.obj";
    // Kind 4 with frames = 2 is the animated layer, whose frame count the cases set to 0 and to
    // 65537.
    wave.kind = 4;
    wave.frames = 2;
    project.layers.append(wave);
    // A target at 1, 2, 3 of kind 0; the range test changes its y and its x.
    project.targets.append(TargetEntry{1, 2, 3, 0});
    return project;
}

TEST(ProjectCheck, AGoodProjectHasNoProblemsAndReadsEveryInput)
{
    TempDir dir;
    const ProjectCheck check = checkProject(goodProject(dir), dir.path().string());
    EXPECT_TRUE(check.problems.empty()) << problemLine(check.problems.front());
    // The four inputs are the mesh, the texture and the two animation frames.
    EXPECT_EQ(check.inputs.size(), 4u);
    EXPECT_FALSE(check.hasErrors());
    EXPECT_FALSE(check.hasWarnings());
}

// One kind of problem per case: its severity, the layer and file it names,
// and what it says.
TEST(ProjectCheck, FindsEachKindOfProblem)
{
    using Change = std::function<void(LevelProject&, const TempDir&)>;
    const ProblemSeverity E = ProblemSeverity::Error, W = ProblemSeverity::Warning;
    // Layer is the 0-based layer the problem names, or -1 for settings and targets; line is
    // 1-based and 0 where no line is named; an empty `says` accepts any text. A version above
    // 65535 keeps its low 16 bits: 70000 - 65536 = 4464.
    const struct {
        const char* name;
        Change change;
        ProblemSeverity severity;
        int layer;
        const char* file; // file name the problem names, or ""
        int line;
        const char* says;
    } cases[] = {
        {"missing mesh", [](auto& p, auto&) { p.layers.at(0).objPath = "gone.obj"; }, E, 0, "gone.obj", 0,
         "cannot read mesh file"},
        {"missing animation frame", [](auto&, auto& d) { std::filesystem::remove(d.file("wave_000002.obj")); }, E,
         1, "wave_000002.obj", 0, "cannot read mesh file"},
        {"missing texture", [](auto& p, auto&) { p.layers.at(0).bmpPath = "gone.bmp"; }, E, 0, "gone.bmp", 0,
         "cannot read texture file"},
        {"texture that is not 24-bit",
         [](auto&, auto& d) { test::writeFile(d.file("tex.bmp"), std::string(60, '\0')); }, E, 0, "tex.bmp", 0,
         "cannot read texture file"},
        {"no mesh path", [](auto& p, auto&) { p.layers.at(0).objPath = ""; }, E, 0, "", 0, "names no mesh file"},
        {"drawn without texture path", [](auto& p, auto&) { p.layers.at(0).bmpPath = ""; }, E, 0, "", 0,
         "names no texture file"},
        {"face of four corners",
         [](auto&, auto& d) { test::writeFile(d.file("mesh.obj"), std::string("v 0 0 0\nf 1 1 1 1\n")); }, W, 0,
         "mesh.obj", 2, "4 corners"},
        {"index out of range",
         [](auto&, auto& d) { test::writeFile(d.file("mesh.obj"), std::string("v 0 0 0\nf 1 1 9\n")); }, W, 0,
         "mesh.obj", 2, "9"},
        {"number that does not read cleanly",
         [](auto&, auto& d) { test::writeFile(d.file("mesh.obj"), std::string("v 1,5 0 0\nf 1 1 1\n")); }, W, 0,
         "mesh.obj", 1, ""},
        {"normal too large for a float",
         [](auto&, auto& d) { test::writeFile(d.file("mesh.obj"), std::string("v 0 0 0\nvn 0 1e39 0\nf 1//1 1//1 1//1\n")); },
         W, 0, "mesh.obj", 2, "'1e39', a number too large"},
        {"UTF-16 mesh",
         [](auto&, auto& d) { test::writeFile(d.file("mesh.obj"), std::string("\xFF\xFEv\0 \0", 6)); }, W, 0,
         "mesh.obj", 0, "not a text file"},
        {"bad start position", [](auto& p, auto&) { p.settings.startPosition = "1,2,x"; }, E, -1, "", 0,
         "does not hold six numbers"},
        {"bad background colour", [](auto& p, auto&) { p.settings.backgroundColor = "1;2;3"; }, E, -1, "", 0,
         "does not hold three numbers"},
        {"version above 65535", [](auto& p, auto&) { p.settings.versionMajor = "70000"; }, W, -1, "", 0,
         "70000 is outside 0 to 65535; the level gets 4464"},
        {"version that is no number", [](auto& p, auto&) { p.settings.versionMinor = "beta"; }, W, -1, "", 0,
         "is not a number"},
        {"frames L/R that are no number", [](auto& p, auto&) { p.settings.framesLR = "x"; }, W, -1, "", 0,
         "not a number"},
        {"title longer than a project holds", [](auto& p, auto&) { p.settings.title = std::string(300, 't'); }, W,
         -1, "", 0, "300 bytes long"},
        // What keeps the editor's "Generate Level..." disabled is an error.
        {"empty author", [](auto& p, auto&) { p.settings.author = ""; }, E, -1, "", 0, "the author is empty"},
        {"empty minor version", [](auto& p, auto&) { p.settings.versionMinor = ""; }, E, -1, "", 0,
         "the minor version is empty"},
        {"empty frames L/R", [](auto& p, auto&) { p.settings.framesLR = ""; }, E, -1, "", 0,
         "the frames to use L/R are empty"},
        {"unknown layer kind", [](auto& p, auto&) { p.layers.at(0).kind = 9; }, W, 0, "", 0, "layer kind 9"},
        {"animation without frames", [](auto& p, auto&) { p.layers.at(1).frames = 0; }, W, 1, "", 0, "0 frames"},
        {"animation of more frames than the level holds",
         [](auto& p, auto& d) {
             // With the level getting 1 frame, the layer reads wave.obj itself, so it is written
             // here to keep the case at one problem.
             p.layers.at(1).frames = 65537;
             test::writeObj(d.file("wave.obj"), test::fixtureTriangles(1));
         },
         W, 1, "", 0, "65537 is outside 1 to 65535; the level gets 1 frame"},
        {"unknown target kind", [](auto& p, auto&) { p.targets.at(0).kind = 7; }, W, -1, "", 0, "unknown kind 7"},
        {"start position number that is not finite",
         [](auto& p, auto&) { p.settings.startPosition = "0,0,1e39,0,0,0"; }, W, -1, "", 0,
         "number 3 (1e39) is too large"},
        {"background colour of four numbers", [](auto& p, auto&) { p.settings.backgroundColor = "1,2,3,4"; }, W,
         -1, "", 0, "holds 4 numbers; only the first 3 are used"},
    };
    // Each case runs in a folder of its own, so a removed or rewritten file doesn't carry over to
    // the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        LevelProject project = goodProject(dir);
        c.change(project, dir);
        const ProjectCheck check = checkProject(project, dir.path().string());
        // Exactly one problem: each change must bring its own and no other.
        ASSERT_EQ(check.problems.size(), 1u);
        const ProjectProblem& problem = check.problems.front();
        EXPECT_EQ(problem.severity, c.severity);
        EXPECT_EQ(problem.layer, c.layer);
        // Files are compared as filesystem paths, so separators written differently still match.
        if (std::string(c.file).empty())
            EXPECT_EQ(problem.file, "");
        else
            EXPECT_EQ(pathFromUtf8(problem.file), pathFromUtf8(dir.file(c.file)));
        EXPECT_EQ(problem.line, c.line);
        EXPECT_NE(problem.what.find(c.says), std::string::npos) << problem.what;
        // A warning alone never makes hasErrors true, nor an error hasWarnings.
        EXPECT_EQ(check.hasErrors(), c.severity == E);
        EXPECT_EQ(check.hasWarnings(), c.severity == W);
    }
}

// Not only the first: every problem, in the order generation meets them, and
// texts quoted from the files come out printable.
TEST(ProjectCheck, GathersEveryProblemAndEscapesQuotedBytes)
{
    TempDir dir;
    LevelProject project = goodProject(dir);
    // Four problems at once: a bad start position, a missing texture in layer 1, a terminal escape
    // sequence in a face of frame 1 and a missing frame 2.
    project.settings.startPosition = "nope";
    project.layers.at(0).bmpPath = "gone.bmp";
    test::writeFile(dir.file("wave_000001.obj"), std::string("v 0 0 0\nf 1/\x1b[2J 1 1\n"));
    std::filesystem::remove(dir.file("wave_000002.obj"));
    const ProjectCheck check = checkProject(project, dir.path().string());
    // Settings come first, then the layers in order and each layer's files in order, as generation
    // reads them.
    ASSERT_EQ(check.problems.size(), 4u);
    EXPECT_NE(check.problems[0].what.find("start position"), std::string::npos);
    EXPECT_EQ(pathFromUtf8(check.problems[1].file), pathFromUtf8(dir.file("gone.bmp")));
    EXPECT_EQ(pathFromUtf8(check.problems[2].file), pathFromUtf8(dir.file("wave_000001.obj")));
    EXPECT_EQ(check.problems[2].severity, ProblemSeverity::Warning);
    // The ESC byte quoted from the file is written as \x1B, so printing the message sends no
    // control byte.
    EXPECT_EQ(check.problems[2].what.find('\x1b'), std::string::npos) << check.problems[2].what;
    EXPECT_NE(check.problems[2].what.find("\\x1B[2J"), std::string::npos) << check.problems[2].what;
    EXPECT_EQ(pathFromUtf8(check.problems[3].file), pathFromUtf8(dir.file("wave_000002.obj")));
    // problemLine begins with the file and line and numbers layers from 1, though the problem's
    // layer field is 0-based.
    EXPECT_EQ(problemLine(check.problems[2]).rfind(dir.file("wave_000001.obj") + ":2: ", 0), 0u);
    EXPECT_NE(problemLine(check.problems[2]).find("(layer 2)"), std::string::npos);
    // A problem with no line of a file starts with its layer.
    EXPECT_EQ(problemLine(check.problems[1]).rfind("layer 1: cannot read texture file", 0), 0u);
}

// The inputs are read on several threads at once; the problems, in their
// order, are those of one thread.
TEST(ProjectCheck, TheSameProblemsOnAnyNumberOfThreads)
{
    TempDir dir;
    LevelProject project = goodProject(dir);
    // Six more layers copy layers 0 and 1 in turn; i = 0 and i = 3 get a texture path that names
    // no file.
    for (int i = 0; i < 6; ++i) {
        LayerEntry layer = project.layers.at(i % 2);
        if (i % 3 == 0)
            layer.bmpPath = "gone" + std::to_string(i) + ".bmp";
        project.layers.append(layer);
    }
    // Every layer reading mesh.obj now meets a four-corner face and a vertex index 2 that names no
    // vertex, adding to the problems to be ordered.
    test::writeFile(dir.file("mesh.obj"), std::string("v 0 0 0\nvt 0 0\nf 1/1 1/1 1/1 1/1\nf 1/1 2/1 1/1\n"));
    std::filesystem::remove(dir.file("wave_000002.obj"));
    const std::vector<ProjectProblem> one = checkProject(project, dir.path().string(), 1).problems;
    // More than ten problems, so threads finishing out of order would show.
    ASSERT_GT(one.size(), 10u);
    // Each count, 0 included, must give the one-thread problems in the same order and with the
    // same words.
    for (const int threads : {0, 2, 3, 8}) {
        SCOPED_TRACE(threads);
        const std::vector<ProjectProblem> many = checkProject(project, dir.path().string(), threads).problems;
        ASSERT_EQ(many.size(), one.size());
        for (std::size_t i = 0; i < one.size(); ++i)
            EXPECT_EQ(problemMessage(many[i]), problemMessage(one[i])) << i;
    }
}

// Stored paths that name no file are relinked to the files of the same name
// in the project's folder, as generation does it, with the warning
// generation gives; those files are then read and checked.
TEST(ProjectCheck, RelinksMissingPathsWithAWarning)
{
    TempDir dir;
    LevelProject project = goodProject(dir);
    // Paths in Windows and Unix forms that name no file here; only their file names match files in
    // the project's folder.
    project.layers.at(0).objPath = "C:\\Levels\\mesh.obj";
    project.layers.at(0).bmpPath = "/moved/away/tex.bmp";
    project.layers.at(1).objPath = "D:\\anim\\wave.obj";
    // The mesh found by name gets a four-corner face, so the third problem proves the relinked
    // file is the one read.
    test::writeFile(dir.file("mesh.obj"), std::string("v 0 0 0\nf 1 1 1 1\n"));
    const ProjectCheck check = checkProject(project, dir.path().string());
    // Each relink warning names the stored path, the mesh's own problem names the relinked path,
    // and layer 2's relink follows all of layer 1's problems.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"C:\\Levels\\mesh.obj", "mesh file not found; using '" + dir.file("mesh.obj") + "'"},
        {"/moved/away/tex.bmp", "texture file not found; using '" + dir.file("tex.bmp") + "'"},
        {dir.file("mesh.obj"), "4 corners"},
        {"D:\\anim\\wave.obj", "mesh file not found; using '" + dir.file("wave.obj") + "'"},
    };
    ASSERT_EQ(check.problems.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(check.problems[i].severity, ProblemSeverity::Warning);
        EXPECT_EQ(check.problems[i].file, expected[i].first);
        EXPECT_NE(check.problems[i].what.find(expected[i].second), std::string::npos) << check.problems[i].what;
    }
    // Relinked files still count among the four inputs.
    EXPECT_EQ(check.inputs.size(), 4u);
}

// A pipe with no writer would keep a reader waiting for ever: it is refused
// unread, as generation refuses it, and still listed among the inputs.
TEST(ProjectCheck, RefusesAPipeWithoutReadingIt)
{
#ifdef _WIN32
    GTEST_SKIP() << "Windows keeps no pipes among the files of a folder";
#else
    TempDir dir;
    LevelProject project = goodProject(dir);
    // A named pipe that no process writes to.
    ASSERT_EQ(mkfifo(dir.file("pipe.obj").c_str(), 0600), 0);
    project.layers.at(0).objPath = "pipe.obj";
    const ProjectCheck check = checkProject(project, dir.path().string());
    ASSERT_EQ(check.problems.size(), 1u);
    EXPECT_EQ(check.problems[0].severity, ProblemSeverity::Error);
    // It is an error, because the path is not a regular file, and no read is tried.
    EXPECT_EQ(check.problems[0].what, "cannot read mesh file '" + dir.file("pipe.obj") + "': is not a regular file");
    EXPECT_EQ(check.inputs.at(1).path, dir.file("pipe.obj"));
#endif
}

// Absurd but finite values get a warning each, naming what holds them.
TEST(ProjectCheck, WarnsAboutValuesOutOfRange)
{
    TempDir dir;
    // Four vertices, the fourth at 1e38; only the second face uses it, so one corner is out of
    // range.
    test::writeFile(dir.file("far.obj"), std::string("v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1e38 0 0\nf 1 2 3\nf 1 2 4\n"));
    using Change = std::function<void(LevelProject&)>;
    struct Case {
        const char* name;
        Change change;
        int layer;
        std::string file;
        std::string what;
    };
    const Case cases[] = {
        {"a vertex at 1e38", [](LevelProject& p) { p.layers.at(0).objPath = "far.obj"; }, 0, dir.file("far.obj"),
         "1 corner of a face is out of range (beyond \u00b11000000); the preview does not frame them"},
        {"a speed of 1e30",
         [](LevelProject& p) {
             p.layers.at(0).kind = static_cast<std::int32_t>(LayerKind::Moving);
             p.layers.at(0).speed = {0, 1e30f, 0};
         },
         0, "", "the speed '0,1e+30,0' is out of range"},
        {"a speed that goes too far in its frames",
         [](LevelProject& p) {
             p.layers.at(0).kind = static_cast<std::int32_t>(LayerKind::Trigger);
             p.layers.at(0).speed = {0, 0, 2e5f};
             // The speed 2e5 is within range on its own, but over 10 frames the motion ends at 2e5
             // x 10 = 2e6, beyond the ±1000000 limit.
             p.layers.at(0).frames = 10;
         },
         0, "", "the motion's end (speed x frames) '0,0,2e+06' is out of range"},
        {"a vibration width of 1e38",
         [](LevelProject& p) {
             p.layers.at(0).kind = static_cast<std::int32_t>(LayerKind::Vibrating);
             p.layers.at(0).vibration = {1e38f, 0, 0};
         },
         0, "", "the vibration width '1e+38,0,0' is out of range"},
        {"a trigger area of 1e38",
         [](LevelProject& p) {
             p.layers.at(0).kind = static_cast<std::int32_t>(LayerKind::Trigger);
             p.layers.at(0).triggerArea[3] = 1e38f;
         },
         0, "", "the trigger area"},
        {"a target at -1e38", [](LevelProject& p) { p.targets.at(0).y = -1e38f; }, -1, "",
         "target 1's position '1,-1e+38,3' is out of range"},
        {"the start at 2e6", [](LevelProject& p) { p.settings.startPosition = "2e6,0,0,0,0,0"; }, -1, "",
         "the start position '2e+06,0,0' is out of range"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The folder is shared: far.obj stays, and goodProject writes its own files again each
        // time.
        LevelProject project = goodProject(dir);
        c.change(project);
        const ProjectCheck check = checkProject(project, dir.path().string());
        ASSERT_EQ(check.problems.size(), 1u) << problemLine(check.problems.front());
        const ProjectProblem& problem = check.problems[0];
        EXPECT_EQ(problem.severity, ProblemSeverity::Warning);
        EXPECT_EQ(problem.layer, c.layer);
        EXPECT_EQ(problem.file, c.file);
        EXPECT_NE(problem.what.find(c.what), std::string::npos) << problem.what;
    }
    // At the limit: no warning.
    LevelProject project = goodProject(dir);
    // Values exactly at ±1e6 are within the limit.
    project.targets.at(0).x = 1e6f;
    project.settings.startPosition = "-1e6,0,0,0,0,0";
    EXPECT_TRUE(checkProject(project, dir.path().string()).problems.empty());
}

TEST(ProjectCheck, AProjectFileThatCannotBeReadIsOneError)
{
    TempDir dir;
    // A file that is no readable project and a file that isn't there each give one error naming
    // the file.
    test::writeFile(dir.file("bad.kgp"), std::string("KESGENPRO!"));
    for (const char* name : {"bad.kgp", "missing.kgp"}) {
        SCOPED_TRACE(name);
        const ProjectCheck check = checkProjectFile(dir.file(name));
        ASSERT_EQ(check.problems.size(), 1u);
        EXPECT_EQ(check.problems[0].severity, ProblemSeverity::Error);
        EXPECT_NE(check.problems[0].what.find(dir.file(name)), std::string::npos);
    }
    // A good project saved to a file checks clean when read back from it.
    ASSERT_TRUE(saveProject(goodProject(dir), dir.file("good.kgp")));
    EXPECT_TRUE(checkProjectFile(dir.file("good.kgp")).problems.empty());
}

// The field mark of a PNG texture: a good one is fine, a transparent or
// damaged one is marked with the reason generation would give.
TEST(TextureFieldCheck, APngIsMarkedAsGenerationWouldJudgeIt)
{
    if (!pngSupported())
        GTEST_SKIP() << "built without PNG support";
    test::TempDir dir;
    // Two RGBA pixels, both opaque.
    test::PngPicture opaque{.width = 2, .height = 1, .colourType = 6, .bitDepth = 8,
                            .samples = {1, 2, 3, 255, 4, 5, 6, 255}};
    test::PngPicture seeThrough = opaque;
    // Sample 7 is the second pixel's alpha, now 0.
    seeThrough.samples[7] = 0;
    test::Bytes cut = test::encodePng(opaque);
    // Cutting the last 20 bytes ends the file inside IDAT, as in the reader's test.
    cut.resize(cut.size() - 20);
    test::writeFile(dir.file("opaque.png"), test::encodePng(opaque));
    test::writeFile(dir.file("clear.png"), test::encodePng(seeThrough));
    test::writeFile(dir.file("cut.png"), cut);
    // The texture name is taken relative to the folder; a good PNG gets no mark.
    EXPECT_EQ(checkTextureFile("opaque.png", dir.path().string()).mark, FieldCheck::Mark::None);
    const FieldCheck clear = checkTextureFile("clear.png", dir.path().string());
    EXPECT_EQ(clear.mark, FieldCheck::Mark::Problem);
    EXPECT_NE(clear.reason.find("is not fully opaque"), std::string::npos) << clear.reason;
    const FieldCheck damaged = checkTextureFile("cut.png", dir.path().string());
    EXPECT_EQ(damaged.mark, FieldCheck::Mark::Problem);
    EXPECT_NE(damaged.reason.find("ends inside its chunk 'IDAT'"), std::string::npos) << damaged.reason;
}

} // namespace
} // namespace kes
