#pragma once

#include <set>
#include <string>
#include <vector>

class AdServiceDelegateIOS;

namespace engine {
class Node;
}

// The rewarded-video platform of this desktop build: started once at launch with its privacy
// flags, it reports its configuration loaded, loads a video a moment after it is asked, shows a
// full-screen placeholder for a few seconds, then validates a reward named "Random" and closes.
// Every step can be scripted to fail. Its notifications go to the one delegate set, when they
// happen; timing follows the director's scheduler. Main thread only.
class LocalAdService
{
public:
    struct Privacy
    {
        int subjectToGDPR = 2;
        int consentGiven = 1;
        int ageRestrictedUser = 2;
    };
    // One privacy value as it was set, in order: "subjectToGDPR", "consentGiven" or
    // "ageRestrictedUser".
    struct PrivacyChange
    {
        std::string name;
        int value;
        bool operator==(const PrivacyChange& other) const { return name == other.name && value == other.value; }
    };
    struct Script
    {
        bool failConfiguration = false;
        bool failLoad = false;
        bool failDisplay = false;
        bool failRewardValidation = false;
    };

    static constexpr float kConfigurationDelay = 0.5f;
    static constexpr float kLoadDelay = 1.0f;
    static constexpr float kShowDuration = 3.0f;
    static constexpr int kRewardValue = 1;
    static const char* const kRewardName;

    static LocalAdService* sharedInstance();
    static LocalAdService* existingInstance() { return spInstance; }
    static void destroyInstance();

    // A second start is ignored.
    void start(const std::string& applicationId, const std::string& clientKey, const Privacy& privacy);
    bool isStarted() const { return mbStarted; }
    bool isConfigured() const { return mbConfigured; }

    // Not owned. A delegate set after the configuration has loaded is told so on the next frame.
    void setDelegate(AdServiceDelegateIOS* delegate);
    AdServiceDelegateIOS* getDelegate() const { return mpDelegate; }

    void setSubjectToGDPR(int value);
    void setAgeRestrictedUser(int value);
    const Privacy& getPrivacy() const { return mPrivacy; }
    const std::vector<PrivacyChange>& getPrivacyChanges() const { return mvPrivacyChanges; }

    void loadRewardedVideo(const std::string& tag);
    void showRewardedVideo(const std::string& tag);

    // The mediation SDK's own debug screen: the placeholder for a few seconds, unless an ad
    // already covers the screen. Every request is counted.
    void presentDebugScreen();
    int getDebugScreenRequests() const { return miDebugScreenRequests; }

    void setScript(const Script& script) { mScript = script; }
    bool isShowing() const { return mpPlaceholder != nullptr; }
    engine::Node* getPlaceholder() const { return mpPlaceholder; }

private:
    LocalAdService() = default;
    ~LocalAdService();

    void schedule(float delay, const std::string& key, void (LocalAdService::*step)(const std::string&),
                  const std::string& tag);
    void finishConfiguration(const std::string&);
    void tellConfigured(const std::string&);
    void finishLoad(const std::string& tag);
    void finishShow(const std::string& tag);
    void removePlaceholder();
    void closeDebugScreen(const std::string&);
    // Over the running scene, taking every touch; nothing without a scene.
    void showPlaceholder(const char* text);

    static LocalAdService* spInstance;

    bool mbStarted = false;
    bool mbConfigured = false;
    AdServiceDelegateIOS* mpDelegate = nullptr;
    Privacy mPrivacy;
    std::vector<PrivacyChange> mvPrivacyChanges;
    std::set<std::string> mLoadedTags;
    Script mScript;
    engine::Node* mpPlaceholder = nullptr; // retained while shown
    unsigned mNextKey = 0;
    int miDebugScreenRequests = 0;
};
