/*
 * Registers the one application object, runs its launch hook and hands the frames to the
 * display-link caller. Language questions pass through one chain: the environment gives a locale,
 * which becomes an identifier, then a lower-case code, then an enum value. Nothing of this is
 * cached, so each question reads the environment again. The device kind comes from the screen
 * query, and a URL is opened by a separate process that a detached thread waits for.
 */
#include "platform/Application.h"

#include "base/Macros.h"
#include "platform/Device.h"
#include "platform/ENDirectorCaller.h"
#include "platform/HeapPolicy.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <utility>

// POSIX leaves this declaration to the program; it is passed on so that the opener runs in this
// process's environment.
extern char** environ;

namespace engine {
namespace {

Application* s_sharedApplication = nullptr;

std::string lowercase(std::string text)
{
    // The lambda takes unsigned char because tolower is undefined for the negative values that
    // non-ASCII bytes can have as plain char.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// "zh_TW.UTF-8@euro" -> "zh-TW".
std::string identifierFromLocale(std::string locale)
{
    // With neither mark present the search gives npos and the whole text is kept.
    locale = locale.substr(0, locale.find_first_of(".@"));
    std::replace(locale.begin(), locale.end(), '_', '-');
    return locale;
}

// The first non-empty entry of the colon-separated list wins: ":de:en" gives "de". An unset list,
// or one with empty entries only, leaves the choice to the single-locale variables, where an empty
// value counts as unset.
std::string firstEnvironmentLanguage()
{
    if (const char* list = std::getenv("LANGUAGE"))
    {
        std::string languages(list);
        std::size_t start = 0;
        while (start <= languages.size())
        {
            // Clamped to the size because npos + 1 would wrap to 0 and start the scan over,
            // without end for an empty last entry.
            const std::size_t end = std::min(languages.find(':', start), languages.size());
            std::string entry = languages.substr(start, end - start);
            if (!entry.empty())
                return entry;
            start = end + 1;
        }
    }
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
    {
        const char* value = std::getenv(name);
        if (value != nullptr && value[0] != '\0')
            return value;
    }
    return std::string();
}

} // namespace

Application::Application()
{
    ENGINE_ASSERT(s_sharedApplication == nullptr && "there is one application object");
    s_sharedApplication = this;
    HeapPolicy::apply();
}

Application::~Application()
{
    if (s_sharedApplication == this)
        s_sharedApplication = nullptr;
}

Application* Application::getInstance()
{
    return s_sharedApplication;
}

int Application::run()
{
    if (applicationDidFinishLaunching())
        ENDirectorCaller::sharedDirectorCaller()->startMainLoop();
    return 0;
}

void Application::setAnimationInterval(double interval)
{
    ENDirectorCaller::sharedDirectorCaller()->setAnimationInterval(interval);
}

std::string Application::preferredLanguageIdentifier()
{
    // The encoding is cut off before the comparison, so "C.UTF-8" also counts as "C" and gives
    // "en".
    const std::string identifier = identifierFromLocale(firstEnvironmentLanguage());
    if (identifier.empty() || identifier == "C" || identifier == "POSIX")
        return "en";
    return identifier;
}

std::string Application::languageCodeForIdentifier(const std::string& identifier)
{
    return lowercase(identifier.substr(0, identifier.find('-')));
}

PlatformLanguage Application::languageForIdentifier(const std::string& identifier)
{
    const std::string code = languageCodeForIdentifier(identifier);
    if (code == "zh")
    {
        // Script and region are both looked for, in lower case: "zh-Hant" and "zh-TW" are
        // traditional, while "zh-CN" holds none of the marks and is simplified.
        const std::string whole = lowercase(identifier);
        for (const char* traditional : {"hant", "hk", "tw", "mo"})
        {
            if (whole.find(traditional) != std::string::npos)
                return PlatformLanguage::CHINESE_TRADITIONAL;
        }
        return PlatformLanguage::CHINESE_SIMPLIFIED;
    }

    static const std::pair<const char*, PlatformLanguage> kLanguages[] = {
        {"en", PlatformLanguage::ENGLISH},    {"fr", PlatformLanguage::FRENCH},
        {"it", PlatformLanguage::ITALIAN},    {"de", PlatformLanguage::GERMAN},
        {"es", PlatformLanguage::SPANISH},    {"nl", PlatformLanguage::DUTCH},
        {"ru", PlatformLanguage::RUSSIAN},    {"ko", PlatformLanguage::KOREAN},
        {"ja", PlatformLanguage::JAPANESE},   {"hu", PlatformLanguage::HUNGARIAN},
        {"pt", PlatformLanguage::PORTUGUESE}, {"ar", PlatformLanguage::ARABIC},
        {"nb", PlatformLanguage::NORWEGIAN_BOKMAL}, {"pl", PlatformLanguage::POLISH},
        {"tr", PlatformLanguage::TURKISH},
    };
    for (const auto& language : kLanguages)
    {
        if (code == language.first)
            return language.second;
    }
    return PlatformLanguage::ENGLISH;
}

PlatformLanguage Application::getCurrentLanguage()
{
    return languageForIdentifier(preferredLanguageIdentifier());
}

const char* Application::getCurrentLanguageCode()
{
    static char code[3] = {};
    const std::string language = languageCodeForIdentifier(preferredLanguageIdentifier());
    // Both places are written, with zeros after a shorter code, so nothing of an earlier answer
    // remains.
    std::strncpy(code, language.c_str(), 2);
    code[2] = '\0';
    return code;
}

TargetPlatform Application::getTargetPlatform()
{
    const ScreenInfo screen = queryScreen();
    // A screen that does not answer the idiom counts as a phone.
    if (screen.answersIdiom && screen.idiom == kUserInterfaceIdiomPad)
        return TargetPlatform::IPAD;
    return TargetPlatform::IPHONE;
}

bool Application::openURL(const std::string& url)
{
    if (url.empty())
        return false;
    // Only texts with a scheme name a URL the desktop can hand to a program.
    const std::size_t colon = url.find(':');
    // The leading letter also keeps a text such as "-x:y" from reaching the opener as an option.
    if (colon == std::string::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(url[0])))
        return false;

    std::string opener = "xdg-open";
    // The URL is one argument with no shell in between, so spaces and quotes in it need no
    // escaping.
    char* argv[] = {opener.data(), const_cast<char*>(url.c_str()), nullptr};
    pid_t child = 0;
    // Success means only that the opener was started: its exit status is collected below but not
    // reported to the caller.
    if (posix_spawnp(&child, opener.c_str(), nullptr, nullptr, argv, environ) != 0)
        return false;
    // The opener may take its time (or stay for the browser's life): the main loop must not
    // wait for it, yet its end must be collected so that it leaves no zombie behind.
    std::thread([child] {
        int status = 0;
        // A signal may interrupt the wait before the child ends; only then is it repeated.
        while (waitpid(child, &status, 0) < 0 && errno == EINTR)
        {
        }
    }).detach();
    return true;
}

} // namespace engine
