#pragma once

#include "base/Ref.h"
#include "ui/ListView.h"
#include "ui/PageView.h"
#include "ui/ScrollView.h"

#include <vector>

// Records the events of the scrolling views in the order they arrive: the listener's selector
// writes 'L' entries, the callback 'C' entries.
class ViewEventRecorder : public engine::Ref
{
public:
    struct Entry
    {
        char from;
        engine::Ref* sender;
        int type;
    };

    void listen(engine::ui::ScrollView* view)
    {
        view->addEventListener(this, static_cast<engine::ui::ScrollView::EventSelector>(&ViewEventRecorder::onScroll));
        view->addEventListener([this](engine::Ref* sender, engine::ui::ScrollView::EventType type) {
            entries.push_back({'C', sender, static_cast<int>(type)});
        });
    }
    void listenSelection(engine::ui::ListView* view)
    {
        view->addSelectionListener(this,
                                   static_cast<engine::ui::ListView::SelectionSelector>(&ViewEventRecorder::onSelect));
        view->addSelectionListener([this](engine::Ref* sender, engine::ui::ListView::EventType type) {
            entries.push_back({'C', sender, static_cast<int>(type)});
        });
    }
    void listen(engine::ui::PageView* view)
    {
        view->addEventListener(this, static_cast<engine::ui::PageView::EventSelector>(&ViewEventRecorder::onTurn));
        view->addEventListener([this](engine::Ref* sender, engine::ui::PageView::EventType type) {
            entries.push_back({'C', sender, static_cast<int>(type)});
        });
    }

    // The types of one source, in order.
    template <class EventType>
    std::vector<EventType> types(char from = 'L') const
    {
        std::vector<EventType> out;
        for (const Entry& entry : entries)
        {
            if (entry.from == from)
                out.push_back(static_cast<EventType>(entry.type));
        }
        return out;
    }

    std::vector<Entry> entries;

private:
    void onScroll(engine::Ref* sender, engine::ui::ScrollView::EventType type)
    {
        entries.push_back({'L', sender, static_cast<int>(type)});
    }
    void onSelect(engine::Ref* sender, engine::ui::ListView::EventType type)
    {
        entries.push_back({'L', sender, static_cast<int>(type)});
    }
    void onTurn(engine::Ref* sender, engine::ui::PageView::EventType type)
    {
        entries.push_back({'L', sender, static_cast<int>(type)});
    }
};
