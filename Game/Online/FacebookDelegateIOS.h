#pragma once

#include "Online/SocialSdkLayer.h"

#include <functional>

// The share dialog's delegate, one for the process: completed calls the registered block with
// true, failed and cancelled with false; without a block nothing happens.
class FacebookDelegateIOS : public SocialSdkLayer::SharingDelegate
{
public:
    static FacebookDelegateIOS* getInstance();

    // Replaces the block before.
    void registerShareCompletionCallback(std::function<void(bool)> callback);
    bool hasShareCompletionCallback() const { return static_cast<bool>(_shareCompletionCallback); }

    void sharerDidComplete() override;
    void sharerDidFail(const std::string& error) override;
    void sharerDidCancel() override;

private:
    FacebookDelegateIOS() = default;

    void answer(bool result);

    std::function<void(bool)> _shareCompletionCallback;
};
