/*
 * Swaps manager scripts for lambdas that append to one shared list, so a test can read back which
 * types started and in what order.
 */
#pragma once

#include "Tutorial/TutorialManager.h"

#include "support/tutorial/TutorialHarness.h"

#include <string>
#include <vector>

// Tutorial tests whose scripts are stand-ins: each records the run it was given and ends as told.
class ScriptedTutorialTest : public support::TutorialTest
{
protected:
    std::vector<TutorialRun> _runs;

    void script(TutorialType type, TutorialStart result = TutorialStart::Started)
    {
        manager()->SetTutorialScript(type, [this, result](TutorialManager&, const TutorialRun& run) {
            _runs.push_back(run);
            return result;
        });
    }
    void scriptAll(TutorialStart result = TutorialStart::Started)
    {
        for (TutorialType type = 1; type <= 66; ++type)
        {
            // Type 8 is passed over, so 65 scripts are replaced and whatever 8 has stays in force.
            if (type != 8)
                script(type, result);
        }
    }
    std::vector<TutorialType> startedTypes() const
    {
        std::vector<TutorialType> types;
        for (const TutorialRun& run : _runs)
            types.push_back(run.type);
        return types;
    }
    static std::string line(const char* format, int value)
    {
        // Output is cut at 159 characters plus the terminator; the format must take exactly one
        // int.
        char text[160];
        std::snprintf(text, sizeof text, format, value);
        return text;
    }
};
