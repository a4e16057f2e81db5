#pragma once

#include <functional>
#include <string>

// Handing a picture to the picture network's application.
class IInstagram
{
public:
    virtual ~IInstagram() = default;

    virtual bool isInstagramInstalled() = 0;
    // `fileName` names a ".jpg" or ".png" picture in the documents directory. The hand-over
    // reports nothing: `completion` is never called.
    virtual void sharePhoto(const std::string& fileName, std::function<void(bool)> completion) = 0;
};
