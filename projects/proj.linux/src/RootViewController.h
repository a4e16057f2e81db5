#pragma once

namespace engine {
class ENEAGLView;
}

// Holds the drawing view for as long as the application shows it.
class RootViewController
{
public:
    RootViewController() = default;
    RootViewController(const RootViewController&) = delete;
    RootViewController& operator=(const RootViewController&) = delete;
    ~RootViewController();

    // Retains the view; releases the one before.
    void setView(engine::ENEAGLView* view);
    engine::ENEAGLView* getView() const { return _view; }

private:
    engine::ENEAGLView* _view = nullptr; // retained
};
