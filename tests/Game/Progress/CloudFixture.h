/*
 * Gives save tests a cloud storage that runs without a network or a real account: a temporary
 * directory plays the container, and a token plays the signed-in user. Look-ups answer through a
 * main queue that moves only when a test drains it, so helpers that wait for an answer drain it
 * themselves. Time stands still until a test moves it.
 */
#pragma once

#include "Foundation/CloudSaveImplementationApple.h"
#include "Foundation/platform/CloudDocuments.h"

#include "Game/Progress/SaveTestFixture.h"

#include "platform/Clock.h"
#include "platform/MainQueue.h"

#include <chrono>
#include <memory>
#include <optional>
#include <thread>

// The save storage over a real cloud-document storage: a container directory of its own, an
// account signed in, a main queue the test drains and a virtual clock it moves.
class CloudStorageTest : public SaveStorageTest
{
protected:
    testsupport::TempDir _containerRoot;
    engine::MainQueue _queue;
    std::shared_ptr<CloudDocuments> _cloudDocuments;
    engine::ClockTime _now{1000, 0};

    void SetUp() override
    {
        SaveStorageTest::SetUp();
        engine::Clock::setSource([this](engine::ClockTime* out) {
            *out = _now;
            return true;
        });
        _cloudDocuments = std::make_shared<CloudDocuments>(_containerRoot.path());
        _cloudDocuments->setIdentityToken("account-1");
    }
    void TearDown() override
    {
        // Gives look-ups that are still running about two seconds to end before the manager and
        // the clock they may depend on go away.
        for (int wait = 0; wait < 2000 && CloudSaveImplementationApple::runningLookUps() > 0; ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        CloudSaveManager::DestroyInstance();
        engine::Clock::setSource(nullptr);
        SaveStorageTest::TearDown();
    }

    // Each call shares the same container and queue, so a second storage finds the files the first
    // one left.
    std::unique_ptr<CloudSaveImplementationApple> makeCloud()
    {
        return std::make_unique<CloudSaveImplementationApple>(_cloudDocuments, &_queue);
    }

    // Waits for the look-up's answer and runs it, as the main loop would.
    void drainUntil(const std::function<bool()>& condition)
    {
        // At most 200 rounds of up to 10 ms, about two seconds. Running out of rounds is not
        // reported, so the caller has to check its own condition.
        for (int wait = 0; wait < 200 && !condition(); ++wait)
        {
            _queue.waitForTask(std::chrono::milliseconds(10));
            _queue.drain();
        }
    }
    // Stays empty if no answer came in time, which is different from an answer of false.
    std::optional<bool> authenticate(ICloudSave& cloud)
    {
        std::optional<bool> result;
        cloud.authenticate([&result](bool reached) { result = reached; });
        drainUntil([&result] { return result.has_value(); });
        return result;
    }
    void tick(double seconds)
    {
        // Rounds to the nearest microsecond and carries whole seconds over. From 1000 s,
        // tick(1.25) makes a total of 1250000, so the clock reads 1001 s and 250000 microseconds.
        const std::int64_t total = _now.microseconds + static_cast<std::int64_t>(seconds * 1000000.0 + 0.5);
        _now.seconds += total / 1000000;
        _now.microseconds = total % 1000000;
        _queue.drain();
    }

    std::string cloudPath(const std::string& name) const { return _containerRoot.file(name); }
    std::string cloudBytes(const std::string& name) const { return testsupport::readFile(cloudPath(name)); }
    // Tests by opening for reading, so a file that cannot be read counts as absent.
    bool inCloud(const std::string& name) const
    {
        std::FILE* file = std::fopen(cloudPath(name).c_str(), "rb");
        if (file != nullptr)
            std::fclose(file);
        return file != nullptr;
    }
};
