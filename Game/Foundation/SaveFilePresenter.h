#pragma once

#include <functional>
#include <string>

// The presenter of the cloud container: file coordination tells it what others do to the
// container. The game reacts to cloud changes only when it returns to the foreground, so every
// callback only logs.
class SaveFilePresenter
{
public:
    explicit SaveFilePresenter(std::string url) : mPresentedItemUrl(std::move(url)) {}

    const std::string& presentedItemURL() const { return mPresentedItemUrl; }

    // Each hands on at once whatever the coordination waits for.
    void relinquishPresentedItemToReader(const std::function<void()>& reacquirer);
    void relinquishPresentedItemToWriter(const std::function<void()>& reacquirer);
    void savePresentedItemChangesWithCompletionHandler(const std::function<void()>& completion);
    void accommodatePresentedItemDeletionWithCompletionHandler(const std::function<void()>& completion);
    void presentedItemDidMoveToURL(const std::string& url);
    void presentedItemDidChange();
    void presentedItemDidGainVersion(const std::string& version);
    void presentedItemDidLoseVersion(const std::string& version);
    void presentedItemDidResolveConflictVersion(const std::string& version);
    void accommodatePresentedSubitemDeletionAtURL(const std::string& url, const std::function<void()>& completion);
    void presentedSubitemDidAppearAtURL(const std::string& url);
    void presentedSubitemAtURLDidMoveToURL(const std::string& from, const std::string& to);
    void presentedSubitemDidChangeAtURL(const std::string& url);
    void presentedSubitemAtURLDidGainVersion(const std::string& url, const std::string& version);
    void presentedSubitemAtURLDidLoseVersion(const std::string& url, const std::string& version);
    void presentedSubitemAtURLDidResolveConflictVersion(const std::string& url, const std::string& version);

private:
    std::string mPresentedItemUrl;
};
