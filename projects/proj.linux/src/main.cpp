/*
 * Starts the desktop game: it reads the command line, finds the resources directory, joins the two
 * output streams, and then hands the options and the ad service's starter to the controller, whose
 * result is the exit code. Help, a refused command line and missing resources each end the run
 * before a controller exists.
 */
#include "AppController.h"
#include "CommandLine.h"
#include "ContentLocator.h"

#include "Online/LocalAdService.h"

#include <cstdio>
#include <string>
#include <utility>

#include <unistd.h>

int main(int argc, char** argv)
{
    CommandLine line = CommandLine::parse(argc, argv);
    if (line.action == CommandLine::Action::HELP)
    {
        std::fputs(CommandLine::usage(), stdout);
        return 0;
    }
    // Runs after the help check and before the refusal check, so a refusal made here is caught
    // just below.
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
    // The flush above comes first: text still buffered for the old standard output would otherwise
    // come out on standard error.
    dup2(STDERR_FILENO, STDOUT_FILENO);

    AppController controller;
    AppController::Services services;
    // This build's rewarded videos come from the local ad service.
    services.startAds = [](const std::string& applicationId, const std::string& clientKey,
                           const AppController::AdPrivacy& privacy) {
        LocalAdService::Privacy flags;
        flags.subjectToGDPR = privacy.subjectToGDPR;
        flags.consentGiven = privacy.consentGiven;
        flags.ageRestrictedUser = privacy.ageRestrictedUser;
        LocalAdService::sharedInstance()->start(applicationId, clientKey, flags);
    };
    // Set before run, which does not return until its exit code is known.
    controller.setServices(std::move(services));
    return controller.run(line.options);
}
