#pragma once

#include "scene/Node.h"

#include <memory>

namespace testsupport {

// An invisible child that goes only when its parent is destroyed: a weak look at whether a node
// (a scene left behind, say) still lives, which holds no reference to it.
class EndMark : public engine::Node
{
public:
    // The answer turns true when `parent` is destroyed.
    static std::shared_ptr<bool> Attach(engine::Node* parent)
    {
        auto gone = std::make_shared<bool>(false);
        auto* mark = new EndMark(gone);
        mark->init();
        mark->setVisible(false);
        parent->addChild(mark);
        mark->release();
        return gone;
    }
    ~EndMark() override { *mGone = true; }

private:
    explicit EndMark(std::shared_ptr<bool> gone) : mGone(std::move(gone)) {}

    std::shared_ptr<bool> mGone;
};

} // namespace testsupport
