// kesgen-cli: generates (also again on every change), checks, inspects and
// extracts Kestrin level files without the editor.
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <csignal>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include <CLI/CLI.hpp>

#include "cli/cli_output.h"
#include "cli/commands.h"
#include "cli/thread_option.h"
#include "cli/utf8_arguments.h"
#include "model/file_io.h"
#include "model/number_text.h"

namespace {

// The names accepted as a first argument; they must match the subcommands added below for the
// early check to agree with the parser.
constexpr const char* kSubcommands[] = {"generate", "watch", "check", "inputs", "extract", "inspect"};

bool isSubcommand(std::string_view word)
{
    for (const char* name : kSubcommands)
        if (word == name)
            return true;
    return false;
}

std::string subcommandList()
{
    std::string list;
    for (const char* name : kSubcommands)
        list += (list.empty() ? "" : ", ") + std::string(name);
    return list;
}

// Adds -j/--threads to a subcommand; the texts of all of them go to `text`.
CLI::Option* addThreadsOption(CLI::App* command, std::string& text)
{
    // All four subcommands write into the same `text`; only one subcommand is parsed per run, so
    // only one of them can fill it.
    return command->add_option("-j,--threads", text,
                               "Threads to use, 1 to " + std::to_string(kes::cli::kMostThreads)
                                   + "; 1: no worker threads (default: KESGEN_THREADS, else one per core, at most 8)")
        ->type_name("N");
}

// Interrupted (Ctrl+C) or told to end: the file being written goes with the
// program, which then ends as the signal would have ended it.
extern "C" void endOnSignal(int signalNumber)
{
    // Temporary files are removed first. Restoring the default handler and raising the signal
    // again then ends the process with the status of that signal, not with a normal exit code.
    kes::removeTemporaryFilesNow();
    std::signal(signalNumber, SIG_DFL);
    std::raise(signalNumber);
}

} // namespace

int main(int argc, char** argv)
{
    // Installed before anything else, so an interruption at any later point still removes
    // temporary files.
    for (int signalNumber : {SIGINT, SIGTERM})
        std::signal(signalNumber, endOnSignal);

    // The program's own name, not the path it was started by.
    CLI::App app{"kesgen-cli - generate, check, inspect and extract Kestrin level files", "kesgen-cli"};
    app.set_version_flag("--version", std::string("kesgen-cli ") + KESGEN_VERSION);
    // Exactly one subcommand is required, so after a successful parse one of the `parsed()`
    // branches below holds.
    app.require_subcommand(1);
    app.footer("Environment:\n"
               "  KESGEN_THREADS  threads for generate, watch, check and extract when -j/--threads is not given:\n"
               "                  1 to 64, 1 for no worker threads (default: one per core, at most 8)\n\n"
               "See 'kesgen-cli SUBCOMMAND --help' for the options of each subcommand.");

    bool asJson = false;
    // --json is looked for by hand in every argument before parsing, so that an unknown subcommand
    // or a parse error can still be reported as JSON.
    for (int i = 1; i < argc; ++i)
        asJson = asJson || std::strcmp(argv[i], "--json") == 0;
    // Only a first argument that is not an option is tested, so --help and --version still reach
    // the parser. A usage error returns 2, apart from the 1 a failing command returns.
    if (argc > 1 && argv[1][0] != '-' && !isSubcommand(argv[1])) {
        const std::string reason = "unknown subcommand '" + std::string(argv[1])
            + "'; the subcommands are " + subcommandList() + " (see kesgen-cli --help)";
        kes::cli::fail(reason, asJson);
        return 2;
    }

    kes::cli::GenerateRequest request;
    std::string outputPath;
    CLI::App* generate = app.add_subcommand("generate", "Generate the level file of a project");
    generate->add_option("PROJECT", request.projectPath, "Project file (.kgp)")->required();
    CLI::Option* output = generate->add_option(
        "-o,--output", outputPath, "Level file to write (default: the project's path with the extension .kes)");
    generate->add_flag("--strict", request.strict,
                       "Check the project and every input first; write nothing if there is any error or warning");
    generate->add_option("--depfile", request.depfilePath,
                         "Also write a Make dependency file: the level depends on the project and every file read");

    std::string threadsText;
    // A single threadsText serves generate, watch, check and extract; whether it was given is
    // worked out later from the four options' counts.
    CLI::Option* generateThreads = addThreadsOption(generate, threadsText);

    // Watch has its own request and output text, separate from generate's, and its -o is required.
    kes::cli::GenerateRequest watchRequest;
    std::string watchOutput;
    CLI::App* watch = app.add_subcommand(
        "watch", "Generate a project's level, then again whenever the project or a file it reads changes");
    watch->add_option("PROJECT", watchRequest.projectPath, "Project file (.kgp)")->required();
    watch->add_option("-o,--output", watchOutput, "Level file to write (replaced whole each time)")->required();
    watch->add_flag("--strict", watchRequest.strict,
                    "Check the project and every input first; write nothing if there is any error or warning");
    CLI::Option* watchThreads = addThreadsOption(watch, threadsText);

    kes::cli::CheckRequest checkRequest;
    CLI::App* check = app.add_subcommand(
        "check", "Read a project and every input, and print every problem and the level's figures");
    check->add_option("PROJECT", checkRequest.projectPath, "Project file (.kgp)")->required();
    check->add_flag("--json", asJson, "Print the problems and figures as JSON");
    check->add_flag("--strict", checkRequest.strict, "Count every warning as an error (exit status 1)");
    // The budgets are taken as texts and read by the model's number rules.
    struct BudgetOption {
        const char* name;
        std::string text;
        CLI::Option* option = nullptr;
    };
    // Each budget is read as text here and turned into a number after parsing, so a bad value gets
    // the message below rather than the parser's.
    BudgetOption budgetOptions[] = {
        {"--budget-triangles", {}, nullptr},
        {"--budget-texture-bytes", {}, nullptr},
        {"--budget-file-bytes", {}, nullptr},
    };
    // Help texts by index, in the same order as budgetOptions.
    const char* budgetHelp[] = {
        "Warn when the level has more triangles (all layers and frames) than N",
        "Warn when the textures' pixels (width x height x 3 bytes each) take more than N bytes",
        "Warn when the level file will take more than N bytes (counted without the textures' compressed bytes)",
    };
    for (std::size_t i = 0; i < std::size(budgetOptions); ++i)
        budgetOptions[i].option = check->add_option(budgetOptions[i].name, budgetOptions[i].text, budgetHelp[i])
                                      ->type_name("N");
    // check, inputs and inspect all write their --json flag into the same asJson.
    CLI::Option* checkThreads = addThreadsOption(check, threadsText);

    std::string inputsPath;
    CLI::App* inputs = app.add_subcommand("inputs", "List the files that generating a project reads");
    inputs->add_option("PROJECT", inputsPath, "Project file (.kgp)")->required();
    inputs->add_flag("--json", asJson, "Print the list as JSON, with each file's kind and layer");

    std::string levelPath;
    std::string folder;
    bool force = false;
    CLI::App* extract = app.add_subcommand("extract", "Turn a level file back into a project with its meshes and textures");
    extract->add_option("LEVEL", levelPath, "Level file (.kes)")->required();
    extract->add_option("-o,--output", folder, "Folder to write the project into (created if missing)")->required();
    extract->add_flag("--force", force, "Replace files of the same names in the folder");
    CLI::Option* extractThreads = addThreadsOption(extract, threadsText);

    std::string inspectPath;
    bool noPath = false;
    CLI::App* inspect = app.add_subcommand("inspect", "Check a level file (.kes) or project file (.kgp) and summarise it");
    inspect->add_option("FILE", inspectPath, "Level or project file")->required();
    inspect->add_flag("--json", asJson, "Print the summary as JSON");
    inspect->add_flag("--no-path", noPath, "Leave the file's path out (for use as a diff driver)");

    try {
        kes::cli::Utf8Arguments arguments(argc, argv);
        app.parse(arguments.count(), arguments.values());
    } catch (const CLI::CallForHelp& e) {
        // Help and version requests end through app.exit, which prints the text and gives the exit
        // code.
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        // A parse error returns 2 in both modes; in text mode app.exit prints the parser's
        // message, and its own return value is not used.
        if (asJson) {
            kes::cli::fail(e.what(), true);
            return 2;
        }
        app.exit(e);
        return 2;
    }

    // KESGEN_THREADS stands in for --threads, so that a build that runs many
    // generations at once can give each one thread.
    const bool threadsGiven
        = generateThreads->count() + watchThreads->count() + checkThreads->count() + extractThreads->count() > 0;
    // A threads option given on the command line takes precedence; only when none of the four was
    // used is KESGEN_THREADS consulted.
    const kes::cli::ThreadChoice threads = kes::cli::chooseThreads(
        threadsGiven ? std::optional<std::string>(threadsText) : std::nullopt, std::getenv("KESGEN_THREADS"));
    // A bad thread count fails only the subcommands that use threads; inputs and inspect ignore a
    // bad KESGEN_THREADS.
    if (!threads.error.empty() && (generate->parsed() || watch->parsed() || check->parsed() || extract->parsed())) {
        kes::cli::fail(threads.error, asJson);
        return 2;
    }

    // The final else is inspect: with exactly one subcommand required, it is the only one left.
    int exitCode = 1;
    if (generate->parsed()) {
        request.threads = threads.threads;
        if (output->count() > 0)
            request.outputPath = outputPath;
        exitCode = kes::cli::runGenerate(request);
    } else if (watch->parsed()) {
        watchRequest.outputPath = watchOutput;
        watchRequest.threads = threads.threads;
        exitCode = kes::cli::runWatch(watchRequest);
    } else if (check->parsed()) {
        // Indexed in the same order as budgetOptions: triangles, texture bytes, file bytes.
        std::optional<std::uint64_t>* budgets[] = {&checkRequest.budgets.triangles, &checkRequest.budgets.textureBytes,
                                                   &checkRequest.budgets.fileBytes};
        for (std::size_t i = 0; i < std::size(budgetOptions); ++i) {
            // A budget not given stays empty, and that figure gets no warning.
            if (budgetOptions[i].option->count() == 0)
                continue;
            *budgets[i] = kes::parseWholeCount(budgetOptions[i].text);
            // Text that parseWholeCount does not accept leaves the budget empty, which ends the
            // run with status 2 before any check is done.
            if (!*budgets[i]) {
                kes::cli::fail(std::string(budgetOptions[i].name) + " '" + budgetOptions[i].text
                                   + "' is not a budget: give a whole number in digits (10000, not 10,000 or 1e4)",
                               asJson);
                return 2;
            }
        }
        checkRequest.asJson = asJson;
        checkRequest.threads = threads.threads;
        exitCode = kes::cli::runCheck(checkRequest);
    } else if (inputs->parsed()) {
        exitCode = kes::cli::runInputs(inputsPath, asJson);
    } else if (extract->parsed()) {
        exitCode = kes::cli::runExtract(levelPath, folder, force, threads.threads);
    } else {
        exitCode = kes::cli::runInspect(inspectPath, asJson, !noPath);
    }
    // Output that never reached its reader (a full disk, say) is not a success.
    std::cout.flush();
    // The flush comes first so that a write failure shows in the stream state. Only a success is
    // turned into 1; a command that already failed keeps its own code.
    if (exitCode == 0 && !std::cout) {
        std::cerr << "error: cannot write to the standard output\n";
        return 1;
    }
    return exitCode;
}
