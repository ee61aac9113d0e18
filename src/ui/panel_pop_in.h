// A panel that pops in each time it is shown: it grows from nothing to its full size, and takes
// no taps until it has.
#pragma once

#include "platform/component.h"

namespace rs {

class PanelPopIn : public ComponentOf<PanelPopIn> {
public:
    static constexpr std::string_view kTypeName = "PanelPopIn";

    float duration = 0.25f;  // seconds from nothing to full size

    void enabledChanged(bool active) override;
    void awake() override { enabledChanged(true); }
    void update() override;
    // At full size and shown: what is on it may be tapped.
    bool settled() const;

    void fields(FieldVisitor& v) override;

private:
    float elapsed_ = 0;
};

// Whether a tap on `object` may act: it is shown and no panel it sits on is still popping in.
bool settledForTaps(const Object& object);

}  // namespace rs
