// kesgen-cli as a build pipeline uses it: outputs that never destroy inputs,
// check and --strict, dependency lists, extraction, and the conventions of
// its messages.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "cli/animated_project.h"
#include "cli/cli_runner.h"
#include "extract/test_levels.h"
#include "support/level_fixtures.h"
#include "model/project_file.h"

namespace kes {
namespace {

namespace fs = std::filesystem;
using test::CliRun;
using test::quote;
using test::runCli;
using test::TempDir;

// Every file in the folder with its bytes.
std::map<std::string, test::Bytes> folderContents(const fs::path& folder)
{
    // Keys are paths relative to the folder, so two snapshots of different temporary folders can
    // be compared. Only regular files are recorded, so directories are not; is_regular_file
    // follows symlinks, so a link to a file is recorded with the bytes of its target. Any file
    // named stderr.txt is left out of the snapshot.
    std::map<std::string, test::Bytes> files;
    // The iteration recurses into subfolders, giving keys such as "sub/name". std::map keeps the
    // keys sorted, so two snapshots compare equal whatever order the directory walk visits them
    // in.
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().filename() != "stderr.txt")
            files[fs::relative(entry.path(), folder).string()] = test::readFile(entry.path().string());
    return files;
}

// Each case must fail in the same way: exit code 1, nothing on standard output, a standard error
// that starts with "error: " and contains the case's reason, and a folder whose files are
// unchanged byte for byte.
TEST(CliPipeline, GenerateRefusesOutputsThatWouldDestroyInputs)
{
    const struct {
        const char* name;
        std::string args; // after "generate level.kgp", run in the project's folder
        const char* says;
    } cases[] = {
        {"the project", "-o level.kgp", "it is the project file being read"},
        {"the mesh", "-o mesh.obj", "it is the mesh file"},
        {"a frame of the animation", "-o wave_000002.obj", "it is the mesh file"},
        {"the texture", "-o tex.bmp", "it is the texture file"},
        {"a link to the mesh", "-o link.kes", "it is the mesh file"},
        {"the mesh by another way", "-o sub/../mesh.obj", "it is the mesh file"},
        {"a read-only level", "-o locked.kes", "the file is read-only"},
        {"an empty output", "-o ''", "the output path is empty"},
        {"the depfile as the project", "-o out.kes --depfile level.kgp", "it is the project file"},
        {"the depfile as the level", "-o out.kes --depfile out.kes", "it is also the level file"},
    };
    // Every case builds its own folder, so a case that did write something cannot change what the
    // next one sees.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        test::writeAnimatedProject(dir);
        // The folder "sub" must exist so that "sub/../mesh.obj" names the mesh through a real
        // path; the refusal has to see through that spelling.
        fs::create_directory(dir.path() / "sub");
        // The link's target is relative, so it resolves inside the same folder. The snapshot reads
        // the mesh's bytes through the link.
        fs::create_symlink("mesh.obj", dir.file("link.kes"));
        // locked.kes and out.kes hold known bytes, so any overwrite of either shows up as a
        // difference in the snapshot.
        test::writeFile(dir.file("locked.kes"), std::string("earlier"));
        test::writeFile(dir.file("out.kes"), std::string("earlier"));
        // Only the owner may read locked.kes. The test expects the command to refuse it as
        // read-only instead of trying to write it.
        fs::permissions(dir.file("locked.kes"), fs::perms::owner_read);
        // The snapshot is taken after all setup, so the comparison below catches only what the
        // command itself wrote or removed.
        const auto before = folderContents(dir.path());
        // The third argument is the working directory, which lets the case arguments use paths
        // relative to the project's folder.
        CliRun run = runCli("generate level.kgp " + c.args, dir, dir.path().string());
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.out, "");
        // rfind(prefix, 0) == 0 is a starts-with test: the message must begin with "error: ", not
        // merely contain it.
        EXPECT_EQ(run.err.rfind("error: ", 0), 0u) << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        EXPECT_EQ(folderContents(dir.path()), before) << "nothing written, nothing left behind";
    }
}

TEST(CliPipeline, CheckPrintsEveryProblemAndStrictFailsOnAnyWarning)
{
    TempDir dir;
    test::writeAnimatedProject(dir);
    // No working directory is given here, so the absolute, quoted path is what the summary line
    // echoes back.
    CliRun run = runCli("check " + quote(dir.file("level.kgp")), dir);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // The figures, then the counts: 3 + 1 + 2 + 3 triangles, one 4 x 2
    // texture, and the level file but the texture's compressed bytes.
    EXPECT_EQ(run.out, "figures: 9 triangles, 24 texture bytes, level file at least 732 bytes\n"
                       "checked '" + dir.file("level.kgp") + "': 0 errors, 0 warnings, 5 input files\n");

    // A warning: a face of four corners. check passes, --strict does not.
    test::writeFile(dir.file("wave_000002.obj"), std::string("v 0 0 0\nvt 0 0\nf 1/1 1/1 1/1 1/1\n"));
    // The face line is the third line of the written frame file ("v", "vt", "f"), which is why the
    // warning below must begin with that path and ":3: ".
    run = runCli("check " + quote(dir.file("level.kgp")), dir);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err.rfind("warning: " + dir.file("wave_000002.obj") + ":3: ", 0), 0u) << run.err;
    // The broken frame belongs to the animated layer, the second one, so the message must name
    // layer 2.
    EXPECT_NE(run.err.find("(layer 2)"), std::string::npos) << run.err;
    // level.kes gets known bytes first, so the check below can prove that generate --strict left
    // it untouched.
    test::writeFile(dir.file("level.kes"), std::string("earlier"));
    run = runCli("generate --strict " + quote(dir.file("level.kgp")), dir);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("error: --strict: "), std::string::npos) << run.err;
    // The expected bytes are spelled out as the seven characters written above.
    EXPECT_EQ(test::readFile(dir.file("level.kes")), (test::Bytes{'e', 'a', 'r', 'l', 'i', 'e', 'r'}));
    // The same project without --strict must still generate, so the failure above comes from
    // --strict alone.
    run = runCli("generate " + quote(dir.file("level.kgp")), dir);
    EXPECT_EQ(run.exitCode, 0) << "without --strict a warning does not stop generation";

    // Errors too, all of them: a missing texture and a missing frame.
    fs::remove(dir.file("tex.bmp"));
    // The missing frame is frame 3 of the animated layer. It is an error alongside the missing
    // texture, and the four-corner face in frame 2 is still a warning.
    fs::remove(dir.file("wave_000003.obj"));
    // Errors turn the exit code of check to 1 in JSON mode too.
    run = runCli("check --json " + quote(dir.file("level.kgp")), dir);
    EXPECT_EQ(run.exitCode, 1);
    nlohmann::json json = nlohmann::json::parse(run.out);
    // Two errors (texture, frame 3) and one warning (frame 2) make the three problems counted
    // next.
    EXPECT_EQ(json["errors"], 2);
    EXPECT_EQ(json["warnings"], 1);
    // The problems come in order: layer 1's texture first and the missing last frame of layer 2
    // last, with the frame 2 warning between them.
    ASSERT_EQ(json["problems"].size(), 3u);
    EXPECT_EQ(json["problems"][0]["layer"], 1);
    EXPECT_EQ(json["problems"][0]["file"], dir.file("tex.bmp"));
    EXPECT_EQ(json["problems"][2]["file"], dir.file("wave_000003.obj"));
    // Without --json, each error becomes its own "error: layer N: ..." line on standard error, and
    // both of them must appear.
    run = runCli("check " + quote(dir.file("level.kgp")), dir);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("error: layer 1: cannot read texture file '" + dir.file("tex.bmp")), std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("error: layer 2: cannot read mesh file '" + dir.file("wave_000003.obj")),
              std::string::npos)
        << run.err;
}

// The budgets of check: a figure above its budget is a warning (an error
// with --strict), at its budget nothing; a budget that is not a count in
// digits is a usage error. The project holds 9 triangles, 24 texture bytes
// and a level file of at least 732 bytes.
TEST(CliPipeline, CheckWarnsOfFiguresAboveTheirBudgets)
{
    // The figures line does not depend on the budgets, so every passing case expects it unchanged
    // before the counts line.
    const std::string figures = "figures: 9 triangles, 24 texture bytes, level file at least 732 bytes\n";
    // A budget equal to its figure (9, 24, 732) passes, and one unit below it warns. For
    // triangles, 9 over a budget of 8 names layer 2 first with 6 and layer 1 with 3, since 6 + 3 =
    // 9. The texture's 24 bytes are 4 x 2 pixels at 3 bytes each. In the file-size case a large
    // triangle budget is passed as well, so the only expected problem is the file-size one.
    const struct {
        std::string args; // after "check level.kgp", in the project's folder
        int exitCode;
        std::string err;  // exactly, or for a usage error its start
        std::string counts; // the end of the last line
    } cases[] = {
        {"--budget-triangles 9 --budget-texture-bytes 24 --budget-file-bytes 732", 0, "", "0 errors, 0 warnings"},
        {"--strict", 0, "", "0 errors, 0 warnings"},
        {"--budget-triangles 8", 0,
         "warning: the level has 9 triangles, above the budget of 8; the largest layers: 2 (wave.obj, 6), 1 (mesh.obj, 3)\n",
         "0 errors, 1 warning"},
        {"--budget-triangles 8 --strict", 1,
         "error: the level has 9 triangles, above the budget of 8; the largest layers: 2 (wave.obj, 6), 1 (mesh.obj, 3)\n",
         "1 error, 0 warnings"},
        {"--budget-texture-bytes 23", 0,
         "warning: the level's textures take 24 bytes, above the budget of 23; the largest layer: 1 (tex.bmp, 4 x 2, "
         "24 bytes)\n",
         "0 errors, 1 warning"},
        {"--budget-file-bytes 731 --budget-triangles 1000", 0,
         "warning: the level file will be at least 732 bytes, above the budget of 731; the largest layers: 2 (wave.obj, "
         "382 bytes), 1 (mesh.obj, 200 bytes and its texture)\n",
         "0 errors, 1 warning"},
        {"--budget-triangles abc", 2, "error: --budget-triangles 'abc' is not a budget", ""},
        {"--budget-texture-bytes -5", 2, "error: --budget-texture-bytes '-5' is not a budget", ""},
        {"--budget-file-bytes 10,000", 2, "error: --budget-file-bytes '10,000' is not a budget", ""},
        {"--budget-triangles ''", 2, "error: --budget-triangles '' is not a budget", ""},
    };
    // Every case starts from a fresh copy of the same project, so all cases compare against the
    // same figures.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        TempDir dir;
        test::writeAnimatedProject(dir);
        const CliRun run = runCli("check level.kgp " + c.args, dir, dir.path().string());
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        // A usage error exits with 2 and writes nothing to standard output. Only the start of
        // standard error is compared, so anything the message adds after the quoted value does not
        // matter.
        if (c.exitCode == 2) {
            EXPECT_EQ(run.err.rfind(c.err, 0), 0u) << run.err;
            EXPECT_EQ(run.out, "");
            continue;
        }
        // For the other cases, standard error must match exactly, including the empty string when
        // no budget is exceeded.
        EXPECT_EQ(run.err, c.err);
        // The project is named relatively, so the counts line quotes 'level.kgp' as given.
        EXPECT_EQ(run.out, figures + "checked 'level.kgp': " + c.counts + ", 5 input files\n");
    }

    // As JSON: the figures, layer by layer, and the budget's problem.
    TempDir dir;
    test::writeAnimatedProject(dir);
    // The triangle warning does not change the exit code of 0, but it appears in "problems" with
    // severity "warning".
    const CliRun run = runCli("check level.kgp --json --budget-triangles 8", dir, dir.path().string());
    EXPECT_EQ(run.exitCode, 0);
    const nlohmann::json json = nlohmann::json::parse(run.out);
    EXPECT_EQ(json["figures"]["triangles"], 9);
    EXPECT_EQ(json["figures"]["textureBytes"], 24);
    EXPECT_EQ(json["figures"]["fileBytesAtLeast"], 732);
    // The layers are in project order: index 0 is the textured mesh (width 4) and index 1 the
    // animation with its 3 frames.
    ASSERT_EQ(json["figures"]["layers"].size(), 2u);
    EXPECT_EQ(json["figures"]["layers"][1]["frames"], 3);
    EXPECT_EQ(json["figures"]["layers"][0]["textureWidth"], 4);
    ASSERT_EQ(json["problems"].size(), 1u);
    EXPECT_EQ(json["problems"][0]["severity"], "warning");
    EXPECT_EQ(json["problems"][0]["what"].get<std::string>().rfind("the level has 9 triangles", 0), 0u);
}

// The files generation reads, also those of a project made elsewhere whose
// paths generation relinks to the files of the same name in its folder.
TEST(CliPipeline, DepfileAndInputsListEveryFileRead)
{
    // Both cases must produce the same depfile and the same input lists. Foreign absolute paths,
    // Windows or Unix, are relinked to the file of the same name in the project's folder.
    const struct {
        const char* name;
        const char* mesh;
        const char* texture;
        const char* wave;
    } cases[] = {
        {"paths in the project's folder", "mesh.obj", "tex.bmp", "wave.obj"},
        {"paths of another computer", "C:\\Levels\\mesh.obj", "/home/someone/tex.bmp", "D:\\anim\\wave.obj"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        // writeAnimatedProject returns the project it wrote. Here it is changed and saved over the
        // same level.kgp.
        LevelProject project = test::writeAnimatedProject(dir);
        project.layers.at(0).objPath = c.mesh;
        project.layers.at(0).bmpPath = c.texture;
        // The layer names "wave.obj", yet generation reads wave_000001.obj to wave_000003.obj: the
        // frame files are what the depfile and inputs must list.
        project.layers.at(1).objPath = c.wave;
        ASSERT_TRUE(saveProject(project, dir.file("level.kgp")));
        CliRun run = runCli("generate level.kgp -o 'my level.kes' --depfile level.d", dir, dir.path().string());
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const test::Bytes depfile = test::readFile(dir.file("level.d"));
        // The depfile has one rule listing every input after the level (project, texture, mesh,
        // frames), with backslash-newline continuations. Each input then gets an empty rule of its
        // own, which is make's convention for keeping a deleted input from stopping the build.
        EXPECT_EQ(std::string(depfile.begin(), depfile.end()),
                  "my\\ level.kes: \\\n  level.kgp \\\n  tex.bmp \\\n  mesh.obj \\\n  wave_000001.obj \\\n"
                  "  wave_000002.obj \\\n  wave_000003.obj\n\nlevel.kgp:\n\ntex.bmp:\n\nmesh.obj:\n\n"
                  "wave_000001.obj:\n\nwave_000002.obj:\n\nwave_000003.obj:\n");

        // The text form lists all six files read, the project included, relative as the project
        // was named.
        run = runCli("inputs level.kgp", dir, dir.path().string());
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out, "level.kgp\ntex.bmp\nmesh.obj\nwave_000001.obj\nwave_000002.obj\nwave_000003.obj\n");
        // The JSON form lists five inputs: the project is left out, and each entry has an absolute
        // path, a kind and a 1-based layer.
        run = runCli("inputs --json " + quote(dir.file("level.kgp")), dir);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        nlohmann::json json = nlohmann::json::parse(run.out);
        ASSERT_EQ(json["inputs"].size(), 5u);
        EXPECT_EQ(json["inputs"][0], nlohmann::json::parse(R"({"path": ")" + dir.file("tex.bmp")
                                                            + R"(", "kind": "texture", "layer": 1})"));
        EXPECT_EQ(json["inputs"][4]["path"], dir.file("wave_000003.obj"));
    }
}

// The README's Makefile rule, run with make: a changed frame file makes the
// level again, an unchanged one does not.
TEST(CliPipeline, TheMakefileRuleRebuildsWhenAFrameChanges)
{
    // std::system returns nonzero when make cannot be run, and then the test is skipped instead of
    // failed.
    if (std::system("make --version >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "make is not installed";
    TempDir dir;
    test::writeAnimatedProject(dir);
    // The pattern rule passes $< (level.kgp), $@ (level.kes) and $* (level) to the program, so the
    // depfile is level.d. Because of the leading dash, "-include" accepts that no depfile exists
    // before the first build.
    test::writeFile(dir.file("Makefile"), "KESGEN_CLI = " + std::string(KESGEN_CLI)
                                              + "\n\n%.kes: %.kgp\n\t$(KESGEN_CLI) generate $< -o $@ --depfile $*.d\n\n"
                                                "-include $(wildcard *.d)\n");
    // make runs silently in the project's folder, and its output, errors included, goes to
    // make.out for the check below.
    auto make = [&] {
        return std::system(("cd " + quote(dir.path().string()) + " && make -s level.kes >make.out 2>&1").c_str());
    };
    // The program's "generated 'level.kes'" line in make.out is the only sign that make ran the
    // rule.
    auto made = [&] {
        const test::Bytes out = test::readFile(dir.file("make.out"));
        return std::string(out.begin(), out.end()).find("generated 'level.kes'") != std::string::npos;
    };
    ASSERT_EQ(make(), 0);
    EXPECT_TRUE(made());
    // The second run has an up-to-date level, so make must not run the rule.
    ASSERT_EQ(make(), 0);
    EXPECT_FALSE(made()) << "nothing changed";
    // The frame is dated two seconds after the level, so make sees it as newer even on filesystems
    // whose timestamps are coarse.
    const auto later = fs::last_write_time(dir.file("level.kes")) + std::chrono::seconds(2);
    fs::last_write_time(dir.file("wave_000002.obj"), later);
    ASSERT_EQ(make(), 0);
    EXPECT_TRUE(made()) << "a frame file changed";
}

// Sets an environment variable of this process (and so of the programs it
// runs) for one scope; nullptr unsets it.
class ScopedEnvironment {
public:
    // The value is set with overwrite on, so it replaces any existing value; programs started
    // afterwards inherit it.
    ScopedEnvironment(const char* name, const char* value) : name_(name)
    {
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    // The destructor unsets the variable rather than restoring any earlier value.
    ~ScopedEnvironment() { unsetenv(name_); }

private:
    // Only the pointer is kept, so the name's storage must outlive the object; the tests pass
    // string literals.
    const char* name_;
};

// The thread count comes from -j/--threads, else KESGEN_THREADS, else the
// cores; any count gives the same level file, problems and extraction, and a
// value that is no count is a usage error naming where it came from.
TEST(CliPipeline, ThreadCountsGiveTheSameBytesAndBadOnesAreUsageErrors)
{
    TempDir dir;
    test::writeAnimatedProject(dir);
    // Something for check and extract to report: a face of four corners, and
    // a level whose second layer is drawn without a texture.
    test::writeFile(dir.file("wave_000002.obj"), std::string("v 0 0 0\nvt 0 0\nf 1/1 1/1 1/1 1/1\n"));
    // The quoted path is built once and reused by every command below.
    const std::string project = quote(dir.file("level.kgp"));
    // Collects, for one thread setting, the exit code, output and errors of generate, check and
    // extract in order, so a single string comparison covers all three commands.
    const auto outputs = [&](const std::string& threads) {
        std::string text;
        // --force lets each extraction replace the folder "out" left by the previous one.
        for (const std::string& command :
             {"generate " + project + " -o " + quote(dir.file("level.kes")), "check " + project,
              "extract " + quote(dir.file("level.kes")) + " -o " + quote(dir.file("out")) + " --force"}) {
            const CliRun run = runCli(command + " " + threads, dir);
            text += std::to_string(run.exitCode) + "\n" + run.out + run.err;
        }
        return text;
    };
    // The baseline, one thread and no variable, must not be influenced by a KESGEN_THREADS from
    // the test's own environment.
    ScopedEnvironment unset("KESGEN_THREADS", nullptr);
    const std::string expected = outputs("-j 1");
    const test::Bytes level = test::readFile(dir.file("level.kes"));
    const auto extracted = folderContents(dir.file("out"));
    // The baseline must carry the four-corner warning, so every comparison below also covers the
    // problems report.
    ASSERT_NE(expected.find("warning: "), std::string::npos) << expected;

    // Cases with no error must reproduce the baseline exactly. With "-j 1" and KESGEN_THREADS=many
    // the run succeeds, so the option wins and the variable is not read. An empty variable counts
    // as unset. 64 threads are accepted and 65 refused. For an overflowing count and a missing
    // value, only the part of the message that names the option is required.
    const struct {
        const char* name;
        std::string option;
        const char* environment; // KESGEN_THREADS; nullptr: unset
        std::string error;       // empty: none
    } cases[] = {
        {"one thread", "-j 1", nullptr, ""},
        {"two threads", "--threads 2", nullptr, ""},
        {"three, written together", "-j3", nullptr, ""},
        {"eight, with =", "--threads=8", nullptr, ""},
        {"the most", "-j 64", nullptr, ""},
        {"the default", "", nullptr, ""},
        {"from the environment", "", "2", ""},
        {"the option before the environment", "-j 1", "many", ""},
        {"an empty variable is no variable", "", "", ""},
        {"zero", "-j 0", nullptr, "--threads '0' is not a thread count"},
        {"negative", "--threads=-2", nullptr, "--threads '-2' is not a thread count"},
        {"not a number", "-j many", nullptr, "--threads 'many' is not a thread count"},
        {"a number and more", "-j 2x", nullptr, "--threads '2x' is not a thread count"},
        {"above the most", "-j 65", nullptr, "--threads '65' is not a thread count"},
        {"too large for any integer", "-j 99999999999999999999", nullptr, "--threads '99999999999999999999'"},
        {"no value", "-j", nullptr, "--threads"},
        {"zero from the environment", "", "0", "KESGEN_THREADS '0' is not a thread count"},
        {"a word from the environment", "", "all", "KESGEN_THREADS 'all' is not a thread count"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case sets or unsets the variable for its own iteration only. The destructor unsets
        // it before the next case.
        ScopedEnvironment environment("KESGEN_THREADS", c.environment);
        // Removing the level first means a passing case must write it again, and a failing case
        // can be seen to write nothing.
        fs::remove(dir.file("level.kes"));
        if (c.error.empty()) {
            EXPECT_EQ(outputs(c.option), expected);
            EXPECT_TRUE(test::readFile(dir.file("level.kes")) == level);
            EXPECT_TRUE(folderContents(dir.file("out")) == extracted);
            continue;
        }
        // All three subcommands must refuse the bad count with exit code 2. extract is given a
        // file that does not exist, so exit 2 rather than 1 shows that the thread count is
        // rejected before the input is opened.
        for (const std::string command : {"generate " + project, "check " + project,
                                          "extract " + quote(dir.file("missing.kes")) + " -o x"}) {
            SCOPED_TRACE(command);
            const CliRun run = runCli(command + " " + c.option, dir);
            EXPECT_EQ(run.exitCode, 2);
            EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
        }
        EXPECT_FALSE(fs::exists(dir.file("level.kes")));
        // With --json, a usage error still exits with 2, and its message arrives as a JSON object
        // with an "error" key on standard output.
        const CliRun json = runCli("check --json " + project + " " + c.option, dir);
        EXPECT_EQ(json.exitCode, 2);
        EXPECT_TRUE(nlohmann::json::parse(json.out).contains("error")) << json.out;
    }
}

// Extracting a level and generating the extracted project gives the level
// file back, byte for byte.
TEST(CliPipeline, ExtractThenGenerateGivesTheSameLevelFile)
{
    // Each named level is one that extraction is expected to reproduce exactly.
    for (const auto& [name, level] : test::levelsThatComeBack()) {
        SCOPED_TRACE(name);
        TempDir dir;
        test::writeFile(dir.file("castle.kes"), test::encodeTestLevel(level));
        // extract names the project after the level file, which gives out/castle.kgp, and reports
        // that it will generate the same file.
        CliRun run = runCli("extract castle.kes -o out", dir, dir.path().string());
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err, "");
        EXPECT_NE(run.out.find("generates the same level file"), std::string::npos) << run.out;
        run = runCli("generate out/castle.kgp -o again.kes", dir, dir.path().string());
        ASSERT_EQ(run.exitCode, 0) << run.err;
        // The regenerated file must match the encoded original byte for byte.
        EXPECT_TRUE(test::readFile(dir.file("again.kes")) == test::readFile(dir.file("castle.kes")));
        // The extracted project must also check cleanly.
        run = runCli("check out/castle.kgp", dir, dir.path().string());
        EXPECT_EQ(run.exitCode, 0) << run.err;
    }
    // The example level too.
    TempDir dir;
    // The example project is read from its source folder by absolute path and generated into the
    // temporary folder.
    ASSERT_EQ(runCli("generate " + quote(std::string(KESGEN_EXAMPLES_DIR) + "/example.kgp") + " -o "
                         + quote(dir.file("example.kes")),
                     dir)
                  .exitCode,
              0);
    ASSERT_EQ(runCli("extract example.kes -o ex", dir, dir.path().string()).exitCode, 0);
    ASSERT_EQ(runCli("generate ex/example.kgp -o again.kes", dir, dir.path().string()).exitCode, 0);
    EXPECT_TRUE(test::readFile(dir.file("again.kes")) == test::readFile(dir.file("example.kes")));
}

TEST(CliPipeline, ExtractWarnsAndRefuses)
{
    TempDir dir;
    test::TestLevel level;
    // A frames-to-use value of 2.5 is not whole, and its warning must quote it as 2.5.
    level.framesLR = 2.5f;
    level.layers.push_back(test::texturedLayer(3, 3));
    // The layer is marked as carrying normals, which extraction warns about.
    level.layers.back().flags |= kLayerFlagNormals;
    level.layers.back().meshFrames = {test::testTriangles(1, 2, true)};
    test::writeFile(dir.file("odd.kes"), test::encodeTestLevel(level));
    CliRun run = runCli("extract odd.kes -o out", dir, dir.path().string());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("warning: frames to use L/R 2.5"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("warning: layer 1: its triangles carry normals"), std::string::npos) << run.err;
    // With these two warnings, extract must say the project generates a different level file
    // instead of claiming a byte-exact round trip.
    EXPECT_NE(run.out.find("generates a different level file"), std::string::npos) << run.out;

    // A second extraction into the same folder is refused; --force replaces.
    const auto before = folderContents(dir.path());
    // The snapshot taken before this second run proves that the refused extraction changed
    // nothing, not even files in "out".
    run = runCli("extract odd.kes -o out", dir, dir.path().string());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("already holds 'odd.kgp'"), std::string::npos) << run.err;
    EXPECT_EQ(folderContents(dir.path()), before);
    // --force makes the same extraction succeed and replace what the folder holds.
    EXPECT_EQ(runCli("extract odd.kes -o out --force", dir, dir.path().string()).exitCode, 0);

    // A damaged level creates nothing.
    test::Bytes damaged = test::readFile(dir.file("odd.kes"));
    // Dropping the last byte leaves a file too short to decode, and the error must name the file
    // and a byte position.
    damaged.resize(damaged.size() - 1);
    test::writeFile(dir.file("damaged.kes"), damaged);
    run = runCli("extract damaged.kes -o new", dir, dir.path().string());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("error: 'damaged.kes': byte "), std::string::npos) << run.err;
    // A failed extraction must not create its output folder.
    EXPECT_FALSE(fs::exists(dir.file("new")));
}

// Bytes quoted from input files never reach the terminal as control
// characters or invalid UTF-8.
TEST(CliPipeline, MessagesEscapeQuotedBytes)
{
    TempDir dir;
    LevelProject project = test::writeAnimatedProject(dir);
    // The face line contains ESC and BEL control bytes, and the parse error that quotes it must
    // print them escaped.
    test::writeFile(dir.file("mesh.obj"), std::string("v 0 0 0\nvt 0 0\nf 1/1 1/1 1/\x1b]0;pwned\x07\n"));
    // The layer's path holds ESC and a lone 0xE9, which is not valid UTF-8 on its own. The frame
    // name derived from it, with "_000001" inserted, is what the missing-file error quotes.
    project.layers.at(1).objPath = "gone\x1b[2J\xE9.obj";
    ASSERT_TRUE(saveProject(project, dir.file("level.kgp")));
    for (const char* command : {"generate", "check"}) {
        SCOPED_TRACE(command);
        // For check, this first run with -o is replaced below by a run without that option, so
        // only check's own output is tested.
        CliRun run = runCli(std::string(command) + " level.kgp -o x.kes", dir, dir.path().string());
        if (std::string(command) == "check")
            run = runCli("check level.kgp", dir, dir.path().string());
        // Both runs exit with 1 because the mesh and the frame produce errors.
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err.find('\x1b'), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find('\x07'), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find('\xE9'), std::string::npos) << run.err;
        // Escaped bytes appear as a backslash, x and two uppercase hex digits, so each of them
        // stays visible in the message.
        EXPECT_NE(run.err.find("gone\\x1B[2J\\xE9_000001.obj"), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("\\x1B]0;pwned\\x07"), std::string::npos) << run.err;
    }
}

// A mesh saved as UTF-16 or holding NUL bytes gets one warning that says so,
// from generate as from check.
TEST(CliPipeline, AMeshThatIsNotTextGetsOneWarning)
{
    // The first string is "v 1" and a newline in UTF-16 little-endian with its FF FE mark; the
    // second is plain text followed by three NUL bytes. Explicit lengths of 10 and 11 keep the
    // embedded NULs from ending either string.
    for (const std::string& bytes : {std::string("\xFF\xFEv\0 \0001\0\n\0", 10), std::string("v 0 0 0\n\0\0\0", 11)}) {
        TempDir dir;
        test::writeAnimatedProject(dir);
        test::writeFile(dir.file("mesh.obj"), bytes);
        for (const char* command : {"generate level.kgp", "check level.kgp"}) {
            SCOPED_TRACE(command);
            CliRun run = runCli(command, dir, dir.path().string());
            // Text that is not valid text is only a warning, so both commands still succeed.
            EXPECT_EQ(run.exitCode, 0) << run.err;
            const std::string warning = "it is not a text file (UTF-16 or NUL bytes)";
            const std::size_t at = run.err.find(warning);
            EXPECT_NE(at, std::string::npos) << run.err;
            // Searching again from just past the first match must find nothing, so the warning
            // appears exactly once per run.
            EXPECT_EQ(run.err.find(warning, at + 1), std::string::npos) << run.err;
        }
    }
}

TEST(CliPipeline, CommandLineConventions)
{
    TempDir dir;
    CliRun run = runCli("frobnicate", dir);
    EXPECT_EQ(run.exitCode, 2);
    // An unknown subcommand is a usage error (exit 2), and the message lists every subcommand by
    // name.
    EXPECT_EQ(run.err, "error: unknown subcommand 'frobnicate'; the subcommands are generate, watch, check, inputs, "
                       "extract, inspect (see kesgen-cli --help)\n");
    // --json applies to usage errors too: the message goes to standard output as JSON.
    run = runCli("frobnicate --json", dir);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(nlohmann::json::parse(run.out).contains("error"));

    // generate without a project is a usage error.
    EXPECT_EQ(runCli("generate", dir).exitCode, 2);
    // The usage names the program, not the path it was started by.
    run = runCli("generate --help", dir);
    EXPECT_NE(run.out.find("Usage: kesgen-cli generate [OPTIONS] PROJECT"), std::string::npos) << run.out;
    run = runCli("--help", dir);
    EXPECT_NE(run.out.find("Usage: kesgen-cli [OPTIONS] SUBCOMMAND"), std::string::npos) << run.out;
    // KESGEN_CLI is the path the program was started by, and the help text must not contain it.
    EXPECT_EQ(run.out.find(KESGEN_CLI), std::string::npos);
    for (const char* name : {"generate", "watch", "check", "inputs", "extract", "inspect"})
        EXPECT_NE(run.out.find(name), std::string::npos) << name;

    // With --json, errors are JSON on the standard output; the exit code is
    // the same.
    for (const std::string args : {"inspect --json missing.kes", "check --json missing.kgp",
                                   "inputs --json missing.kgp"}) {
        // A missing input is a failure, not a usage error: the exit code is 1, standard error
        // stays empty, and the JSON error quotes the file name.
        SCOPED_TRACE(args);
        run = runCli(args, dir, dir.path().string());
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, "");
        nlohmann::json json = nlohmann::json::parse(run.out);
        EXPECT_NE(json["error"].get<std::string>().find("missing.k"), std::string::npos) << run.out;
    }
}

TEST(CliPipeline, InspectShowsInfinitiesChecksTheFormatIdAndCanLeaveThePathOut)
{
    TempDir dir;
    test::TestLevel level;
    // JSON has no infinite numbers, so the JSON form below must write the infinities as the
    // strings "inf" and "-inf" while 1 stays a number.
    level.start = {test::kInf, -test::kInf, 1, 0, 0, 0};
    test::writeFile(dir.file("inf.kes"), test::encodeTestLevel(level));
    CliRun run = runCli("inspect inf.kes", dir, dir.path().string());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("startPosition: inf, -inf, 1.0\n"), std::string::npos) << run.out;
    run = runCli("inspect --json inf.kes", dir, dir.path().string());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(nlohmann::json::parse(run.out)["settings"]["startPosition"],
              nlohmann::json::parse(R"(["inf", "-inf", 1.0])"));

    // --no-path: the same output whatever the file is called, as a git
    // textconv driver needs.
    fs::copy_file(dir.file("inf.kes"), dir.file("other name.kes"));
    // Output for two copies of the same level under different names must be identical, with
    // neither name appearing in it.
    for (const char* flags : {"--no-path", "--no-path --json"}) {
        SCOPED_TRACE(flags);
        CliRun a = runCli(std::string("inspect ") + flags + " inf.kes", dir, dir.path().string());
        CliRun b = runCli(std::string("inspect ") + flags + " 'other name.kes'", dir, dir.path().string());
        EXPECT_EQ(a.exitCode, 0);
        EXPECT_EQ(a.out, b.out);
        EXPECT_EQ(a.out.find("inf.kes"), std::string::npos);
    }

    // Changing only the second byte of the format id makes inspect refuse the file. The message
    // prints the id found and the id expected, each as sixteen hex pairs, along with the byte
    // position the decoder reports.
    level.formatId[1] = 0;
    test::writeFile(dir.file("other.kes"), test::encodeTestLevel(level));
    run = runCli("inspect other.kes", dir, dir.path().string());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "error: 'other.kes': byte 6: the format id is 37 00 10 DE B4 EB 4E DD BC CF 47 B5 C0 3D ED CE, "
                       "not 37 9B 10 DE B4 EB 4E DD BC CF 47 B5 C0 3D ED CE\n");
}

} // namespace
} // namespace kes
