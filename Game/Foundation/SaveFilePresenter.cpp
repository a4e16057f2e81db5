#include "Foundation/SaveFilePresenter.h"

#include "base/Log.h"

namespace {

void callIfSet(const std::function<void()>& function)
{
    if (function)
        function();
}

} // namespace

// Other processes' coordinated access waits for these handlers, so they are called at once
// instead of never.
void SaveFilePresenter::relinquishPresentedItemToReader(const std::function<void()>& reacquirer)
{
    engine::log("SaveFilePresenter relinquishPresentedItemToReader");
    callIfSet(reacquirer);
}

void SaveFilePresenter::relinquishPresentedItemToWriter(const std::function<void()>& reacquirer)
{
    engine::log("SaveFilePresenter relinquishPresentedItemToWriter");
    callIfSet(reacquirer);
}

void SaveFilePresenter::savePresentedItemChangesWithCompletionHandler(const std::function<void()>& completion)
{
    engine::log("SaveFilePresenter savePresentedItemChangesWithCompletionHandler");
    callIfSet(completion);
}

void SaveFilePresenter::accommodatePresentedItemDeletionWithCompletionHandler(const std::function<void()>& completion)
{
    engine::log("SaveFilePresenter accommodatePresentedItemDeletionWithCompletionHandler");
    callIfSet(completion);
}

void SaveFilePresenter::presentedItemDidMoveToURL(const std::string& url)
{
    // No work on this platform: the game reads the cloud file's changes when it returns to the foreground.
    engine::log("SaveFilePresenter presentedItemDidMoveToURL:%s", url.c_str());
}

void SaveFilePresenter::presentedItemDidChange()
{
    // No work on this platform: the game reads the cloud file's changes when it returns to the foreground.
    engine::log("SaveFilePresenter presentedItemDidChange");
}

void SaveFilePresenter::presentedItemDidGainVersion(const std::string& version)
{
    // No work on this platform: the game reads the cloud file's changes when it returns to the foreground.
    engine::log("SaveFilePresenter presentedItemDidGainVersion:%s", version.c_str());
}

void SaveFilePresenter::presentedItemDidLoseVersion(const std::string& version)
{
    // No work on this platform: the game reads the cloud file's changes when it returns to the foreground.
    engine::log("SaveFilePresenter presentedItemDidLoseVersion:%s", version.c_str());
}

void SaveFilePresenter::presentedItemDidResolveConflictVersion(const std::string& version)
{
    // No work on this platform: the game reads the cloud file's changes when it returns to the foreground.
    engine::log("SaveFilePresenter presentedItemDidResolveConflictVersion:%s", version.c_str());
}

void SaveFilePresenter::accommodatePresentedSubitemDeletionAtURL(const std::string& url,
                                                                 const std::function<void()>& completion)
{
    engine::log("SaveFilePresenter accommodatePresentedSubitemDeletionAtURL:%s", url.c_str());
    callIfSet(completion);
}

void SaveFilePresenter::presentedSubitemDidAppearAtURL(const std::string& url)
{
    // No work on this platform: the game reads the cloud file's changes when it returns to the foreground.
    engine::log("SaveFilePresenter presentedSubitemDidAppearAtURL:%s", url.c_str());
}

void SaveFilePresenter::presentedSubitemAtURLDidMoveToURL(const std::string& from, const std::string& to)
{
    // No work on this platform: the game reads the cloud file's changes when it returns to the foreground.
    engine::log("SaveFilePresenter presentedSubitemAtURL:%s didMoveToURL:%s", from.c_str(), to.c_str());
}

void SaveFilePresenter::presentedSubitemDidChangeAtURL(const std::string& url)
{
    // No work on this platform: the game reads the cloud file's changes when it returns to the foreground.
    engine::log("SaveFilePresenter presentedSubitemDidChangeAtURL:%s", url.c_str());
}

void SaveFilePresenter::presentedSubitemAtURLDidGainVersion(const std::string& url, const std::string& version)
{
    // No work on this platform: the game reads the cloud file's changes when it returns to the foreground.
    engine::log("SaveFilePresenter presentedSubitemAtURL:%s didGainVersion:%s", url.c_str(), version.c_str());
}

void SaveFilePresenter::presentedSubitemAtURLDidLoseVersion(const std::string& url, const std::string& version)
{
    // No work on this platform: the game reads the cloud file's changes when it returns to the foreground.
    engine::log("SaveFilePresenter presentedSubitemAtURL:%s didLoseVersion:%s", url.c_str(), version.c_str());
}

void SaveFilePresenter::presentedSubitemAtURLDidResolveConflictVersion(const std::string& url,
                                                                       const std::string& version)
{
    // No work on this platform: the game reads the cloud file's changes when it returns to the foreground.
    engine::log("SaveFilePresenter presentedSubitemAtURL:%s didResolveConflictVersion:%s", url.c_str(),
                version.c_str());
}
