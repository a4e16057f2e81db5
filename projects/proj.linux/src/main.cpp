#include "AppController.h"
#include "CommandLine.h"
#include "ContentLocator.h"

#include <cstdio>

#include <unistd.h>

int main(int argc, char** argv)
{
    CommandLine line = CommandLine::parse(argc, argv);
    if (line.action == CommandLine::Action::HELP)
    {
        std::fputs(CommandLine::usage(), stdout);
        return 0;
    }
    line.settle(CommandLine::currentMachine());
    if (line.action == CommandLine::Action::REFUSE)
    {
        std::fprintf(stderr, "%s\n", line.error.c_str());
        return line.exitCode();
    }

    const std::vector<std::string> candidates = ContentLocator::candidates(
        line.options.resourcesDirectory, ContentLocator::executableDirectory(), KV2_RESOURCES_DIR);
    line.options.resourcesDirectory = ContentLocator::find(candidates);
    if (line.options.resourcesDirectory.empty())
    {
        std::fprintf(stderr, "%s\n", ContentLocator::notFoundMessage(candidates).c_str());
        return 1;
    }

    // The engine logs on standard output; the run's own messages go to standard error. One
    // stream keeps them in the order they happened.
    std::fflush(stdout);
    dup2(STDERR_FILENO, STDOUT_FILENO);

    AppController controller;
    return controller.run(line.options);
}
