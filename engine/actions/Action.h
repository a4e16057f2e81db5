#pragma once

#include "actions/Clonable.h"
#include "base/Ref.h"

#include <string>

namespace engine {

class Node;

// A change applied to one node over time; the action manager steps it once per frame.
class Action : public Ref, public Clonable
{
public:
    static constexpr int INVALID_TAG = -1;

    ~Action() override = default;

    virtual std::string getDescription() const;
    Action* clone() const override = 0;
    virtual Action* reverse() const = 0;
    virtual bool isDone() const;
    virtual void startWithTarget(Node* target);
    // Overrides end by calling this one: it clears the target.
    virtual void stop();
    virtual void step(float dt);
    // `t` is the fraction of the action's duration, 0 to 1.
    virtual void update(float t);

    int getTag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }
    Node* getTarget() const { return _target; }
    Node* getOwnerTarget() const { return _ownerTarget; }

protected:
    Action() = default;

    Node* _ownerTarget = nullptr; // not retained; the manager files the action under it
    Node* _target = nullptr;      // not retained; null once stopped
    int _tag = INVALID_TAG;
};

} // namespace engine
