/*
 * Checks how a relative path becomes a full one: it is joined to the bundle path only if a file
 * exists there, and otherwise comes back unchanged.
 */
#include "audio/SEUtilities.h"

#include "platform/FileUtilsApple.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

TEST(SEUtilities, RelativePathsAreFoundInTheBundleOrLeftAlone)
{
    testsupport::TempDir bundle;
    bundle.write("click.wav", "x");
    bundle.write("Sfx/pop.aac", "x");
    FileUtilsApple* files = FileUtilsApple::getInstance();
    // The bundle path belongs to a shared object, so it is saved here and restored at the end for
    // other tests.
    const std::string savedBundle = files->getBundlePath();
    files->setBundlePath(bundle.path());

    const struct
    {
        std::string path, expected;
    } cases[] = {
        {"click.wav", bundle.path() + "/click.wav"},
        {"Sfx/pop.aac", bundle.path() + "/Sfx/pop.aac"},
        {"Sfx/missing.aac", "Sfx/missing.aac"},
        {"Sfx", "Sfx"}, // a directory is not a resource
        {"/abs/click.wav", "/abs/click.wav"},
        {"", ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(SEUtilities::fullPathFromRelativePath(c.path), c.expected);
    }
    files->setBundlePath(savedBundle);
}

} // namespace
