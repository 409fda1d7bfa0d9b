/*
 * Runs the check subcommand: it loads the project, checks it against the project's folder on the
 * requested number of threads, then appends budget warnings, so they always come after the
 * project's own problems. Under --strict every problem, budget warnings included, becomes an error
 * before counting. Text mode prints each problem to stderr and the figures and totals to stdout;
 * JSON mode prints one object to stdout instead. The exit code is 1 when any error remains after
 * that, otherwise 0.
 */
#include <iostream>

#include "check/project_check.h"
#include "cli/cli_output.h"
#include "cli/commands.h"
#include "model/counted_text.h"
#include "model/file_io.h"
#include "model/printable_text.h"
#include "model/project_file.h"
#include "model/stored_path.h"

namespace kes::cli {
namespace {

using Json = nlohmann::ordered_json;

Json problemJson(const ProjectProblem& problem)
{
    Json json = {{"severity", problem.severity == ProblemSeverity::Error ? "error" : "warning"}};
    if (problem.layer >= 0)
        json["layer"] = problem.layer + 1;
    if (!problem.file.empty())
        json["file"] = problem.file;
    if (problem.line > 0)
        json["line"] = problem.line;
    json["what"] = problem.what;
    json["message"] = problemLine(problem);
    return json;
}

// Layer entries are numbered from 1 in the order of figures.layers; the level's totals sit beside
// them at the top level.
Json figuresJson(const LevelFigures& figures)
{
    Json layers = Json::array();
    for (std::size_t i = 0; i < figures.layers.size(); ++i) {
        const LayerFigures& layer = figures.layers[i];
        layers.push_back({{"layer", i + 1},
                          {"triangles", layer.triangles},
                          {"frames", layer.frames},
                          {"textureWidth", layer.textureWidth},
                          {"textureHeight", layer.textureHeight},
                          {"textureBytes", layer.textureBytes},
                          {"fileBytesAtLeast", layer.fileBytesAtLeast},
                          {"complete", layer.complete}});
    }
    return Json{{"triangles", figures.triangles},
                {"textureBytes", figures.textureBytes},
                {"fileBytesAtLeast", figures.fileBytesAtLeast},
                {"complete", figures.complete},
                {"layers", layers}};
}

} // namespace

int runCheck(const CheckRequest& request)
{
    const std::string& projectPath = request.projectPath;
    LevelProject project;
    if (Status loaded = loadProject(projectPath, project); !loaded) {
        const std::string& reason = loaded.reason();
        // The path is added only when the load reason does not already contain it, so it appears
        // once: a reason "cannot open" becomes "'a.kgp': cannot open".
        return fail(reason.find(projectPath) == std::string::npos ? "'" + projectPath + "': " + reason : reason,
                    request.asJson);
    }
    ProjectCheck check = checkProject(project, projectFolderOf(projectPath), request.threads);
    // No generated file size is passed, so the file-bytes budget is judged on the "at least"
    // figure.
    for (ProjectProblem& over : budgetProblems(check.figures, request.budgets))
        check.problems.push_back(std::move(over));
    // Strict promotion runs after the budget problems are appended, so an exceeded budget also
    // fails the check.
    if (request.strict)
        for (ProjectProblem& problem : check.problems)
            problem.severity = ProblemSeverity::Error;
    std::size_t errors = 0;
    for (const ProjectProblem& problem : check.problems)
        errors += problem.severity == ProblemSeverity::Error;
    const std::size_t warnings = check.problems.size() - errors;
    if (request.asJson) {
        Json problems = Json::array();
        for (const ProjectProblem& problem : check.problems)
            problems.push_back(problemJson(problem));
        // "filesRead" is the number of inputs the check read.
        printJson(Json{{"project", projectPath},
                       {"errors", errors},
                       {"warnings", warnings},
                       {"filesRead", check.inputs.size()},
                       {"problems", problems},
                       {"figures", figuresJson(check.figures)}});
        return errors > 0 ? 1 : 0;
    }
    for (const ProjectProblem& problem : check.problems)
        std::cerr << problemMessage(problem) << '\n';
    std::cout << "figures: " << figuresText(check.figures) << '\n';
    // The project path goes through printableText because it may hold bytes that are not printable
    // UTF-8.
    std::cout << "checked '" << printableText(projectPath) << "': " << countedText(errors, "error") << ", "
              << countedText(warnings, "warning") << ", " << countedText(check.inputs.size(), "input file") << '\n';
    return errors > 0 ? 1 : 0;
}

} // namespace kes::cli
