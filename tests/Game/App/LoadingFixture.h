#pragma once

#include "App/ConfigWiring.h"
#include "App/Loading.h"

#include "director/Director.h"
#include "platform/ENEAGLView.h"
#include "platform/FileUtilsApple.h"
#include "support/DirectorView.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace apptest {

// The demo content, a documents directory of its own and a director with a real view; the
// loading stages start unloaded and are taken down after each test, as a first launch finds them.
class LoadingFixture : public ::testing::Test
{
protected:
    testsupport::TempDir _documents;
    engine::ENEAGLView* _view = nullptr;

    void SetUp() override
    {
        engine::FileUtilsApple::getInstance()->setBundlePath(KV2_SOURCE_DIR "/Resources");
        engine::FileUtilsApple::getInstance()->setWritablePath(_documents.path());
        _view = support::openDirectorView(64, 48);
        ASSERT_NE(_view, nullptr);
        // As the application glue does before anything loads.
        ConfigWiring::Connect();
    }
    void TearDown() override
    {
        // The running scene goes with the director, and its popups with it.
        if (engine::Director* director = engine::Director::getInstance())
        {
            director->end();
            director->mainLoop();
        }
        engine::safeRelease(_view);
        // The stages' flags and singletons are the process's.
        if (Loading::IsDynamicConfigInitialized() && Loading::IsSocialInitialized() && Loading::IsSaveInitialized())
            Loading::CleanupAllDynamics();
        if (Loading::IsStaticConfigInitialized())
            Loading::CleanupAllStatics();
        Loading::CleanupGlobals();
    }
};

} // namespace apptest
