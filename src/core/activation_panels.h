// The queue of reward panels in the menu: one shown at a time, in the order they were queued.
#pragma once

#include <string_view>
#include <vector>

#include "platform/component.h"

namespace rs {

class ActivationPanels : public ComponentOf<ActivationPanels> {
public:
    static constexpr std::string_view kTypeName = "ActivationPanels";
    static constexpr std::size_t kSlots = 10;

    // The queue's slots; an empty handle is a free slot. Only the first occupied one is shown.
    std::vector<Ref<Object>> panels = std::vector<Ref<Object>>(kSlots);

    // Queues `panel` in the first free slot and shows the queue's first panel. With every slot
    // taken the panel is not queued (false).
    bool AddPanel(Object& panel);
    // Shows the panel of the first occupied slot.
    void OnPanel();
    // Frees the first slot holding a panel named `namePanel`, then shows the next panel.
    void OffPanel(std::string_view namePanel);
    // No slot is occupied.
    bool CheckArray() const;

    void fields(FieldVisitor& v) override { v.field("panels", panels); }
};

}  // namespace rs
