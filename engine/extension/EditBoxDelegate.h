#pragma once

#include <string>

namespace engine::extension {

class EditBox;

// Implemented by the owner of an edit box; every callback is optional.
class EditBoxDelegate
{
public:
    virtual ~EditBoxDelegate() = default;

    virtual void editBoxEditingDidBegin(EditBox*) {}
    virtual void editBoxEditingDidEnd(EditBox*) {}
    virtual void editBoxTextChanged(EditBox*, const std::string&) {}
    virtual void editBoxReturn(EditBox*) {}
};

} // namespace engine::extension
