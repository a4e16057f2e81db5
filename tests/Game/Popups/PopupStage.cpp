/*
 * Sets up and dismantles the world a popup test runs in, and lets tests observe results through
 * dispatched events and the saved settings. The demo pack's configuration is loaded once per
 * suite, while the view, managers, popup factory and scene are built afresh for each test.
 * TearDown drops the director and its scene first and then undoes the rest in the reverse of the
 * creation order, so that later pieces go while the earlier ones still exist.
 */
#include "PopupStage.h"

#include "App/Loading.h"
#include "Config/Config.h"
#include "Config/DialogDefinition.h"
#include "Foundation/ActionIntBoolData.h"
#include "Foundation/AudioManager.h"
#include "Foundation/CloudSaveManager.h"
#include "Foundation/DisplayDialogData.h"
#include "Foundation/LocalisationManager.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/Settings.h"
#include "Online/SocialManager.h"
#include "Progress/Profile.h"

#include "base/AutoreleasePool.h"
#include "base/AutoreleasePoolManager.h"
#include "base/Log.h"
#include "director/Director.h"
#include "events/EventDispatcher.h"
#include "events/EventTouch.h"
#include "events/Touch.h"
#include "platform/ENEAGLView.h"
#include "platform/FileUtilsApple.h"
#include "platform/MessageBox.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramStateCache.h"
#include "renderer/GLStateCache.h"
#include "renderer/Renderer.h"
#include "scene/SpriteFrameCache.h"
#include "support/BareScene.h"
#include "support/DemoPackConfig.h"
#include "support/DemoPackView.h"
#include "support/DirectorView.h"
#include "support/ReadySave.h"
#include "support/RunningScene.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cmath>

void PopupStage::SetUpTestSuite()
{
    testsupport::loadDemoPackConfig();
}

void PopupStage::TearDownTestSuite()
{
    testsupport::unloadDemoPackConfig();
}

void PopupStage::SetUp()
{
    _view = testsupport::openDemoPackView(kWidth, kHeight, _documents.path());
    // A failed ASSERT leaves SetUp at once. The test body is then skipped, but TearDown still
    // runs, so it can meet a half-built stage.
    ASSERT_NE(_view, nullptr);
    MRWEventManager::Create();
    Settings::Create();
    Settings::GetInstance()->meCoppaMode = 1; // the terms were answered
    LocalisationManager::Create();
    _sounds = menusupport::SoundRecorder::install();
    Profile::Create();
    SocialManager::create();
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Atlases/gui.plist");
    _popups = std::make_unique<menusupport::MenuPopups>();
    _scene = testsupport::BareScene::create();
    ASSERT_NE(_scene, nullptr);
    support::runScene(_scene);
}

void PopupStage::TearDown()
{
    if (engine::Director* director = engine::Director::getInstance())
        director->purgeDirector();
    // No further frame will drain the pool, so objects waiting for their release are let go here,
    // before the managers are destroyed.
    engine::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
    // The callbacks capture this stage and were registered as raw pointers, so they go while the
    // event manager still exists.
    _listeners.clear();
    _popups.reset();
    SocialManager::destroy();
    Profile::Destroy();
    AudioManager::Destroy();
    LocalisationManager::Destroy();
    Settings::Destroy();
    MRWEventManager::Destroy();
    testsupport::closeDemoPackView(_view);
}

std::string PopupStage::savedSettings()
{
    return CloudSaveManager::GetInstance()->readSettings(Settings::kEntryName);
}

void PopupStage::recordEvents(int type)
{
    auto listener = std::make_unique<MRWEventListenerFunctional>([this](MRWEventListenerFunctional*, const MRWEvent& event) {
        std::string describe;
        // The payload is put into words during the dispatch: a value of 3 with its flag set gives
        // "3 true", a dialog without a definition gives "dialog -1 owner ...", and other payloads
        // leave the text empty.
        if (const auto* pair = dynamic_cast<const ActionIntBoolData*>(event.GetData()))
            describe = std::to_string(pair->miValue) + (pair->mbFlag ? " true" : " false");
        if (const auto* dialog = dynamic_cast<const DisplayDialogData*>(event.GetData()))
            describe = "dialog " + std::to_string(dialog->mpDialogDefinition != nullptr ? dialog->mpDialogDefinition->miId : -1) +
                       " owner " + std::to_string(dialog->miOwner);
        _events.push_back({event.GetType(), event.GetData(), describe});
        return false;
    });
    registerForEvent(listener.get(), type);
    // Moving the unique_ptr leaves the listener at the same address, so the pointer registered
    // above stays valid.
    _listeners.push_back(std::move(listener));
}

// NaN stands for unparsable text, a root that is not an object, a missing key and a value that is
// neither flag nor number. It equals nothing, itself included, so absence has to be tested with
// std::isnan.
double PopupStage::savedSetting(const char* key)
{
    rapidjson::Document document;
    document.Parse(savedSettings().c_str());
    // HasMember has to come before the lookup below, since rapidjson's operator[] asserts on a
    // missing key.
    if (document.HasParseError() || !document.IsObject() || !document.HasMember(key))
        return std::nan("");
    const rapidjson::Value& value = document[key];
    if (value.IsBool())
        return value.GetBool() ? 1 : 0;
    return value.IsNumber() ? value.GetDouble() : std::nan("");
}
