// A panel that pops in each time it is shown: it grows from nothing to its full size, and takes
// no taps until it has. Asked to go, it shrinks back to nothing the same way, its backdrop fading
// with it, and only then is the panel hidden; it takes no taps while it shrinks either.
#pragma once

#include "platform/component.h"

namespace rs {

class Image;

class PanelPopIn : public ComponentOf<PanelPopIn> {
public:
    static constexpr std::string_view kTypeName = "PanelPopIn";

    float duration = 0.25f;  // seconds from nothing to full size, and back

    void enabledChanged(bool active) override;
    void awake() override { enabledChanged(true); }
    void update() override;
    // At full size and shown, and not going: what is on it may be tapped.
    bool settled() const;
    // Shrinks to nothing, then hides `panel` (this object or one of its parents). An Image on
    // `panel` (its backdrop) fades out meanwhile and has its alpha back once the panel is hidden.
    void shrinkAway(Object& panel);
    bool shrinking() const { return shrinking_; }
    // Shrinking, and `panel` is what it hides once it has.
    bool hidesWhenGone(const Object& panel) const;

    void fields(FieldVisitor& v) override;

private:
    void popIn();
    void shrink();
    void endShrink();

    float elapsed_ = 0;
    bool shrinking_ = false;
    float shrinkFrom_ = 1;  // the size it started shrinking from
    Ref<Object> hideWhenGone_;
    Ref<Image> backdrop_;
    float backdropAlpha_ = 0;
};

// Whether a PanelPopIn on `panel` or under it is shrinking away to hide it: the panel is on the
// screen but going.
bool shrinkingAway(const Object& panel);

// Whether a tap on `object` may act: it is shown and no panel it sits on is still popping in or
// shrinking away.
bool settledForTaps(const Object& object);

}  // namespace rs
