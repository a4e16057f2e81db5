/*
 * Plays a rewarded-video platform with timers and a coloured layer. Starting, loading and showing
 * each put a step on the director's scheduler, and that step later reports to the delegate: the
 * configuration first, then a load that marks its tag, then the end of a show that used the mark
 * up. One placeholder serves both the ads and the debug screen, so while either is up the other is
 * refused. Scripted failures of the timed steps are read when the step runs, not when it was asked
 * for.
 */
#include "Online/LocalAdService.h"

#include "Online/AdServiceDelegateIOS.h"

#include "base/Log.h"
#include "base/Scheduler.h"
#include "director/Director.h"
#include "events/EventDispatcher.h"
#include "events/EventListenerTouchOneByOne.h"
#include "scene/LayerColor.h"
#include "scene/Scene.h"
#include "text/Label.h"

#include <climits>

namespace {

const engine::Color4B kPlaceholderColour(16, 16, 24, 255);
const engine::Color3B kPlaceholderTextColour(255, 255, 255);
const char* const kPlaceholderText = "Rewarded video";
const char* const kDebugScreenText = "Ad mediation debug screen";

engine::Scheduler* scheduler()
{
    engine::Director* director = engine::Director::getInstance();
    return director != nullptr ? director->getScheduler() : nullptr;
}

} // namespace

LocalAdService* LocalAdService::spInstance = nullptr;
const char* const LocalAdService::kRewardName = "Random";

LocalAdService* LocalAdService::sharedInstance()
{
    if (spInstance == nullptr)
        spInstance = new LocalAdService();
    return spInstance;
}

// Clearing the pointer lets sharedInstance make a fresh service, which has to be started and given
// its delegate again.
void LocalAdService::destroyInstance()
{
    delete spInstance;
    spInstance = nullptr;
}

LocalAdService::~LocalAdService()
{
    // The timers hold a bare pointer to this object, so they must go before it does.
    if (engine::Scheduler* timers = scheduler())
        timers->unscheduleAllForTarget(this);
    removePlaceholder();
}

void LocalAdService::start(const std::string& applicationId, const std::string&, const Privacy& privacy)
{
    if (mbStarted)
        return;
    // Stays set even if the configuration fails later, so calling start again does not retry it.
    mbStarted = true;
    mPrivacy = privacy;
    mvPrivacyChanges.push_back({"subjectToGDPR", privacy.subjectToGDPR});
    mvPrivacyChanges.push_back({"consentGiven", privacy.consentGiven});
    mvPrivacyChanges.push_back({"ageRestrictedUser", privacy.ageRestrictedUser});
    engine::log("LocalAdService::start %s", applicationId.c_str());
    schedule(kConfigurationDelay, "configuration", &LocalAdService::finishConfiguration, std::string());
}

void LocalAdService::setDelegate(AdServiceDelegateIOS* delegate)
{
    mpDelegate = delegate;
    // Goes through the scheduler so the delegate is not called from inside its own registration. A
    // delegate set earlier needs nothing here: finishConfiguration tells it.
    if (delegate != nullptr && mbConfigured)
        schedule(0.0f, "configured", &LocalAdService::tellConfigured, std::string());
}

void LocalAdService::setSubjectToGDPR(int value)
{
    mPrivacy.subjectToGDPR = value;
    // Recorded even when the value is unchanged, so the list holds the calls and not just the
    // differences.
    mvPrivacyChanges.push_back({"subjectToGDPR", value});
}

void LocalAdService::setAgeRestrictedUser(int value)
{
    mPrivacy.ageRestrictedUser = value;
    mvPrivacyChanges.push_back({"ageRestrictedUser", value});
}

void LocalAdService::loadRewardedVideo(const std::string& tag)
{
    // The running number keeps the keys apart: two loads of "a" become "load a 0" and "load a 1",
    // each with its own timer and its own answer.
    schedule(kLoadDelay, "load " + tag + " " + std::to_string(mNextKey++), &LocalAdService::finishLoad, tag);
}

void LocalAdService::showRewardedVideo(const std::string& tag)
{
    if (mpDelegate == nullptr)
        return;
    // A refused show leaves a loaded tag loaded, so it can be tried again. The debug screen counts
    // as showing too.
    if (mScript.failDisplay || mLoadedTags.count(tag) == 0 || isShowing())
    {
        const std::string error = isShowing() ? "another ad is showing" : "no ad loaded";
        // A scripted failure carries no error text, which lets the delegate's handling of a null
        // error be tried.
        mpDelegate->adRequestFailed(tag, mScript.failDisplay ? nullptr : &error);
        return;
    }
    // One load pays for one show. Loaded tags form a set, so loading a tag twice before showing it
    // still allows a single show.
    mLoadedTags.erase(tag);
    mpDelegate->adWillDisplay(tag);

    showPlaceholder(kPlaceholderText);
    mpDelegate->adDidDisplay(tag);
    // Scheduled even when no scene was running and no placeholder went up; the reward and the
    // closing still follow.
    schedule(kShowDuration, "show " + tag, &LocalAdService::finishShow, tag);
}

void LocalAdService::presentDebugScreen()
{
    ++miDebugScreenRequests;
    engine::log("LocalAdService::presentDebugScreen");
    // The request has been counted by now, whether or not the screen can appear.
    if (isShowing())
        return;
    showPlaceholder(kDebugScreenText);
    schedule(kShowDuration, "debug screen", &LocalAdService::closeDebugScreen, std::string());
}

void LocalAdService::closeDebugScreen(const std::string&)
{
    removePlaceholder();
}

void LocalAdService::showPlaceholder(const char* text)
{
    engine::Director* director = engine::Director::getInstance();
    engine::Scene* running = director != nullptr ? director->getRunningScene() : nullptr;
    if (running != nullptr)
    {
        const engine::Size size = director->getWinSize();
        engine::LayerColor* layer = engine::LayerColor::create(kPlaceholderColour, size.width, size.height);
        engine::Label* label = engine::Label::createWithSystemFont(text, "DejaVu Sans", 40, engine::Size::ZERO,
                                                                   engine::TextHAlignment::CENTER,
                                                                   engine::TextVAlignment::CENTER);
        if (label != nullptr)
        {
            label->setColor(kPlaceholderTextColour);
            label->setPosition(engine::Vec2(size.width / 2, size.height / 2));
            layer->addChild(label);
        }
        // The video takes the whole screen: nothing under it hears a touch.
        auto* listener = engine::EventListenerTouchOneByOne::create();
        // Claiming the touch in onTouchBegan and consuming it are both needed to keep it from
        // listeners further down; the very low priority number puts this one ahead of them.
        listener->setConsumesTouches(true);
        listener->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
        director->getEventDispatcher()->addListenerWithFixedPriority(listener, INT_MIN + 1);
        // Kept on the layer so that removePlaceholder can find the listener again.
        layer->setUserObject(listener);
        running->addChild(layer, INT_MAX);
        // A reference of our own: if the scene goes away and drops its children, mpPlaceholder
        // still points to a live layer.
        layer->retain();
        mpPlaceholder = layer;
    }
}

void LocalAdService::schedule(float delay, const std::string& key, void (LocalAdService::*step)(const std::string&),
                              const std::string& tag)
{
    engine::Scheduler* timers = scheduler();
    if (timers == nullptr)
        return;
    // Zero repeats, so the step runs once after the delay. The tag is copied into the closure
    // because the caller's string may be gone by then. This object is the target, which is how the
    // destructor finds its timers.
    timers->scheduleKey([this, step, tag](float) { (this->*step)(tag); }, this, 0.0f, 0, delay, false, key);
}

void LocalAdService::finishConfiguration(const std::string&)
{
    if (mScript.failConfiguration)
    {
        if (mpDelegate != nullptr)
            mpDelegate->configurationFailed(nullptr);
        // mbConfigured stays false, so later loads fail as well.
        return;
    }
    mbConfigured = true;
    tellConfigured(std::string());
}

void LocalAdService::tellConfigured(const std::string&)
{
    if (mpDelegate != nullptr)
        mpDelegate->configurationLoaded();
}

void LocalAdService::finishLoad(const std::string& tag)
{
    // A load asked for together with start succeeds, as the configuration takes 0.5 seconds and
    // the load 1. Without a configuration the load fails with a null error instead of "no fill".
    if (mScript.failLoad || !mbConfigured)
    {
        const std::string error = "no fill";
        if (mpDelegate != nullptr)
            mpDelegate->adRequestFailed(tag, mbConfigured ? &error : nullptr);
        return;
    }
    mLoadedTags.insert(tag);
    if (mpDelegate != nullptr)
        mpDelegate->adRequestLoaded(tag);
}

void LocalAdService::finishShow(const std::string& tag)
{
    // Taken down before the delegate hears anything, so its handlers find isShowing false and may
    // show the next loaded ad. It comes down even without a delegate.
    removePlaceholder();
    if (mpDelegate == nullptr)
        return;
    if (mScript.failRewardValidation)
        mpDelegate->rewardValidationFailed(tag, kRewardName);
    else
        mpDelegate->rewardValidated(tag, kRewardName, kRewardValue);
    // Sent after the reward's outcome, whether that was validated or refused.
    mpDelegate->adClosed(tag);
}

void LocalAdService::removePlaceholder()
{
    if (mpPlaceholder == nullptr)
        return;
    engine::Director* director = engine::Director::getInstance();
    // The listener has a fixed priority and is not tied to the layer's life: left registered, it
    // would go on swallowing touches after the layer has gone.
    if (auto* listener = dynamic_cast<engine::EventListenerTouchOneByOne*>(mpPlaceholder->getUserObject()))
        if (director != nullptr)
            director->getEventDispatcher()->removeListener(listener);
    mpPlaceholder->removeFromParent();
    mpPlaceholder->release();
    mpPlaceholder = nullptr;
}
