#pragma once

#include <cstdint>
#include <string>

namespace engine {

// The platform's language numbers; the game's localisation relies on these exact values.
enum class PlatformLanguage : std::int32_t
{
    ENGLISH = 0,
    CHINESE_SIMPLIFIED = 1,
    CHINESE_TRADITIONAL = 2,
    FRENCH = 3,
    ITALIAN = 4,
    GERMAN = 5,
    SPANISH = 6,
    DUTCH = 7,
    RUSSIAN = 8,
    KOREAN = 9,
    JAPANESE = 10,
    HUNGARIAN = 11,
    PORTUGUESE = 12,
    ARABIC = 13,
    NORWEGIAN_BOKMAL = 14,
    POLISH = 15,
    TURKISH = 16,
};

enum class TargetPlatform : std::int32_t
{
    IPHONE = 4,
    IPAD = 5,
};

// What the game's application delegate implements and the engine asks of the application.
class ApplicationProtocol
{
public:
    virtual ~ApplicationProtocol() = default;

    // False ends the launch: no frames are run.
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;

    virtual void setAnimationInterval(double interval) = 0;
    virtual PlatformLanguage getCurrentLanguage() = 0;
    virtual const char* getCurrentLanguageCode() = 0;
    virtual TargetPlatform getTargetPlatform() = 0;
    virtual bool openURL(const std::string& url) = 0;
    virtual void applicationScreenSizeChanged(int width, int height) = 0;
};

} // namespace engine
