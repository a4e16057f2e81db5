#pragma once

#include <functional>
#include <string>

// Sharing a picture to the short-message network.
class ITwitter
{
public:
    virtual ~ITwitter() = default;

    // `fileName` names a picture in the documents directory. `completion` runs at most once:
    // true when the message was sent, false when it was cancelled or could not be; never when
    // the platform offers no way to send it.
    virtual void sharePhoto(const std::string& fileName, std::function<void(bool)> completion) = 0;
};
