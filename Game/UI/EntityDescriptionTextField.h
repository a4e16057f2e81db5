#pragma once

#include "UI/ScrollableTextField.h"

#include <functional>
#include <optional>
#include <string>

class BaseEntity;

// The scrollable description of a building, worker, tool, castle or resource, with the facts of
// the entity that the player weighs: the experience a building gives, what a worker changes in
// turning pieces into resources or into the next piece, a tool's name, a castle's bonus.
//
// Users: build it with `create`, then call `SetEntity` to show another entity in the same field
// (the field only rebuilds when the entity changes). The key suffix picks the text: the entity's
// name key followed by it.
class EntityDescriptionTextField : public ScrollableTextField
{
public:
    static constexpr const char* kDefaultSuffix = "_DESC";
    static constexpr int kPlainTextWorker = 2012;

    // What the field asks of the kingdom map, which is built above it; unset: the map never runs.
    struct Hooks
    {
        // The castle tax interval in seconds of the kingdom map, when it is the running scene.
        std::function<std::optional<int>()> getRunningKingdomTaxInterval;
    };
    static void SetHooks(Hooks hooks);
    static const Hooks& GetHooks();

    // `showToolName` puts a tool's name above its text. Null when the field cannot be made.
    static EntityDescriptionTextField* create(BaseEntity* entity, const engine::Size& viewSize, bool showToolName,
                                              const std::string& keySuffix = kDefaultSuffix);

    void SetEntity(BaseEntity* entity);
    BaseEntity* GetEntity() const { return mpEntity; }
    const std::string& GetKeySuffix() const { return msKeySuffix; }
    // How many times the text was built for the table (the measurement included).
    int GetBuildCount() const { return miBuildCount; }

    engine::Node* CreateTextNode() override;

private:
    EntityDescriptionTextField() = default;
    void AddWorkerLine(engine::Node* content, class EntityDefinition* worker, float textWidth) const;
    void AddCastleLines(engine::Node* content, class CastleEntityDefinition* castle, float textWidth) const;

    BaseEntity* mpEntity = nullptr; // not owned
    bool mbShowToolName = false;
    std::string msKeySuffix = kDefaultSuffix;
    int miBuildCount = 0;
};
