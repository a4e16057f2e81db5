#pragma once

namespace engine::extension {

class ScrollView;

// Told after every content-offset change and every zoom.
class ScrollViewDelegate
{
public:
    virtual ~ScrollViewDelegate() = default;

    virtual void scrollViewDidScroll(ScrollView*) {}
    virtual void scrollViewDidZoom(ScrollView*) {}
};

} // namespace engine::extension
