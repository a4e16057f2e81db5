#pragma once

#include "platform/ApplicationProtocol.h"

#include <string>

namespace engine {

// The one application object, made by constructing the game's delegate (a subclass). It runs
// the launch hook, starts the display-link caller and answers platform questions. Main thread.
class Application : public ApplicationProtocol
{
public:
    // Null before the delegate is constructed and after it is destroyed.
    static Application* getInstance();

    ~Application() override;

    // The launch hook, then the display-link caller when the hook answered true; always 0.
    int run();

    // The display-link caller ticks every trunc(interval x 60) refreshes of a 60 Hz display.
    void setAnimationInterval(double interval) override;
    // From the environment's preferred-language list (LANGUAGE, then LC_ALL, LC_MESSAGES, LANG).
    PlatformLanguage getCurrentLanguage() override;
    // The preferred language's first two letters; the buffer is overwritten by every call.
    const char* getCurrentLanguageCode() override;
    TargetPlatform getTargetPlatform() override;
    // False for an empty text or one the desktop cannot open; otherwise starts xdg-open with it
    // and returns without waiting for the opener.
    bool openURL(const std::string& url) override;
    void applicationScreenSizeChanged(int width, int height) override {}

    // The first preferred language as an identifier such as "zh-Hant-TW"; "en" without one.
    static std::string preferredLanguageIdentifier();
    static PlatformLanguage languageForIdentifier(const std::string& identifier);
    static std::string languageCodeForIdentifier(const std::string& identifier);

protected:
    Application();
};

} // namespace engine
