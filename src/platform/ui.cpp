// Interface layout: anchors and offsets resolved up to the canvas.
#include "platform/ui.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"
#include "platform/object.h"

namespace rs {

// Takes the smaller of the two ratios so that the whole reference area fits: a 1080x1920 reference
// on a 540x1200 screen gives min(0.5, 0.625) = 0.5. A reference without a positive size gives 1
// instead of dividing by zero.
float Canvas::scaleFactor(int screenWidth, int screenHeight) const {
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
    return std::min(static_cast<float>(screenWidth) / referenceResolution.x,
                    static_cast<float>(screenHeight) / referenceResolution.y);
}

void RectTransform::setSizeDelta(Vec2 size) {
    // Read before the offsets change, since the position is derived from them; the pivot point
    // thus stays put while the edges move around it.
    Vec2 position = anchoredPosition();
    offsetMin = position - Vec2{size.x * pivot.x, size.y * pivot.y};
    offsetMax = offsetMin + size;
}

Vec2 RectTransform::anchoredPosition() const {
    Vec2 size = sizeDelta();
    return offsetMin + Vec2{size.x * pivot.x, size.y * pivot.y};
}

void RectTransform::setAnchoredPosition(Vec2 position) {
    // Both offsets move by the same amount, so the size is untouched.
    Vec2 delta = position - anchoredPosition();
    offsetMin = offsetMin + delta;
    offsetMax = offsetMax + delta;
}

void RectTransform::place(Vec2 anchor, Vec2 position, Vec2 size, Vec2 pivotAt) {
    // With both anchors on one point the parent's size adds nothing, so `size` is the rectangle's
    // real size. The pivot must be set before offsetMin, which is worked out from it.
    anchorMin = anchorMax = anchor;
    pivot = pivotAt;
    offsetMin = position - Vec2{size.x * pivot.x, size.y * pivot.y};
    offsetMax = offsetMin + size;
}

void RectTransform::stretch(Vec2 lowerLeft, Vec2 upperRight) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    offsetMin = lowerLeft;
    // Added to the parent's upper right corner, so an inset there takes negative values.
    offsetMax = upperRight;
}

// Only the direct parent is asked: below an object that has no RectTransform, a rectangle counts
// as a root and spans the screen.
RectTransform* RectTransform::parentRect() const {
    Object* parent = object().parent();
    return parent ? parent->getComponent<RectTransform>() : nullptr;
}

Canvas* RectTransform::canvas() const {
    return object().getComponentInParent<Canvas>();
}

namespace {

// Without an engine a 1080x1920 screen is assumed, and without a canvas a scale of 1.
Vec2 screenSizeInCanvasUnits(const RectTransform& rect) {
    Canvas* canvas = rect.canvas();
    Engine* engine = rect.object().engine();
    float w = engine ? static_cast<float>(engine->screenWidth()) : 1080;
    float h = engine ? static_cast<float>(engine->screenHeight()) : 1920;
    float scale = canvas ? canvas->scaleFactor(static_cast<int>(w), static_cast<int>(h)) : 1;
    return {w / scale, h / scale};
}

}  // namespace

// The rectangle before any scale: the canvas object itself spans the whole screen.
UiRect RectTransform::unscaledRect() const {
    RectTransform* parent = parentRect();
    if (!parent || object().getComponent<Canvas>()) {
        return {{0, 0}, screenSizeInCanvasUnits(*this)};
    }
    // Worked out anew up to the root at each call, so a change to any ancestor shows at once, at a
    // cost that grows with depth.
    return anchoredIn(parent->unscaledRect());
}

UiRect RectTransform::anchoredIn(const UiRect& p) const {
    Vec2 ps = p.size();
    UiRect out;
    // Along x, a parent from 0 to 200 with both anchors at 0.5 and offsets -50 and 50 gives 50 to
    // 150.
    out.min = p.min + Vec2{anchorMin.x * ps.x, anchorMin.y * ps.y} + offsetMin;
    out.max = p.min + Vec2{anchorMax.x * ps.x, anchorMax.y * ps.y} + offsetMax;
    return out;
}

Vec2 RectTransform::pivotPointIn(const UiRect& r) const {
    return r.min + Vec2{r.size().x * pivot.x, r.size().y * pivot.y};
}

Vec2 RectTransform::scaledAbout(Vec2 point, Vec2 pivotPoint, Vec3 scale) {
    return pivotPoint +
           Vec2{(point.x - pivotPoint.x) * scale.x, (point.y - pivotPoint.y) * scale.y};
}

// A point of this rectangle's unscaled frame, scaled about each pivot up to the canvas: a
// scaled panel shrinks with everything on it.
Vec2 RectTransform::mapToCanvas(Vec2 point) const {
    Vec3 scale = object().transform().localScale();
    Vec2 mapped = point;
    // Skipping a scale of 1 saves walking up the parents for the rectangle.
    if (scale.x != 1 || scale.y != 1)
        mapped = scaledAbout(point, pivotPointIn(unscaledRect()), scale);
    RectTransform* parent = parentRect();
    // Checked after the scaling, so the canvas object's own scale still counts.
    if (!parent || object().getComponent<Canvas>()) return mapped;
    return parent->mapToCanvas(mapped);
}

UiRect RectTransform::canvasRect() const {
    UiRect r = unscaledRect();
    Vec2 a = mapToCanvas(r.min), b = mapToCanvas(r.max);
    // A negative scale swaps the corners, so they are sorted again.
    return {{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)}};
}

Vec2 RectTransform::localPosition() const {
    RectTransform* parent = parentRect();
    if (!parent) return anchoredPosition();
    UiRect p = parent->unscaledRect();
    Vec2 ps = p.size();
    // The point between the anchors at the pivot's share, which anchoredPosition is measured from.
    // With a parent 200 wide, its pivot at 0.5, both anchors at 0 and an anchored x of 30, the
    // result is (0 - 0.5) * 200 + 30 = -70.
    Vec2 anchorRef{anchorMin.x + (anchorMax.x - anchorMin.x) * pivot.x,
                   anchorMin.y + (anchorMax.y - anchorMin.y) * pivot.y};
    Vec2 fromParentPivot{(anchorRef.x - parent->pivot.x) * ps.x,
                         (anchorRef.y - parent->pivot.y) * ps.y};
    return fromParentPivot + anchoredPosition();
}

void RectTransform::setLocalPosition(Vec2 position) {
    // The two positions differ by an amount that doesn't depend on the offsets, so shifting one by
    // the missing distance brings the other exactly to `position`.
    setAnchoredPosition(anchoredPosition() + (position - localPosition()));
}

void RectTransform::fields(FieldVisitor& v) {
    Vec3 anchored{anchoredPosition().x, anchoredPosition().y, 0};
    Vec3 size{sizeDelta().x, sizeDelta().y, 0};
    Vec3 lower{offsetMin.x, offsetMin.y, 0}, upper{offsetMax.x, offsetMax.y, 0};
    v.field("anchoredPosition", anchored);
    v.field("sizeDelta", size);
    v.field("offsetMin", lower);
    v.field("offsetMax", upper);
}

void Slider::setValue(float v) {
    // The limits are sorted because std::clamp needs the lower one first; a slider running from 10
    // down to 0 works too.
    value_ = std::clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue));
}

void Slider::fields(FieldVisitor& v) {
    v.field("minValue", minValue);
    v.field("maxValue", maxValue);
    float current = value_;
    v.field("value", current);
    // Goes through setValue after both limits were visited, so the value is clamped to the limits
    // as they now stand.
    setValue(current);
}

void Scrollbar::setSize(float s) {
    size_ = std::clamp(s, 0.0f, 1.0f);
}

Vec2 ScrollView::allowedAxes(Vec2 delta) const {
    return {horizontal ? delta.x : 0, vertical ? delta.y : 0};
}

namespace {

// Pulling past an edge moves the content less and less, never more than the view's size.
float rubber(float overStretch, float viewSize) {
    if (viewSize <= 0) return 0;
    float sign = overStretch < 0 ? -1.0f : 1.0f;
    // Pulling 100 past the edge of a view 1000 long gives about 52, and pulling 1000 gives about
    // 355.
    return (1 - 1 / (std::abs(overStretch) * 0.55f / viewSize + 1)) * viewSize * sign;
}

// The shift that brings [lo, hi] inside [viewLo, viewHi]; a content smaller than the view is
// held at the view's `start` edge.
float shiftInto(float lo, float hi, float viewLo, float viewHi, bool startAtHigh) {
    if (hi - lo <= viewHi - viewLo) return startAtHigh ? viewHi - hi : viewLo - lo;
    // Here the content is longer than the view, so at most one end can leave a gap: 50 to 1250 in
    // a view from 0 to 1000 shifts by -50.
    if (lo > viewLo) return viewLo - lo;
    if (hi < viewHi) return viewHi - hi;
    return 0;
}

}  // namespace

Vec2 ScrollView::outOfBounds() const {
    auto* view = object().getComponent<RectTransform>();
    if (!content || !view) return {};
    UiRect c = content->canvasRect(), v = view->canvasRect();
    // A list starts at the top and at the left.
    Vec2 shift{shiftInto(c.min.x, c.max.x, v.min.x, v.max.x, false),
               shiftInto(c.min.y, c.max.y, v.min.y, v.max.y, true)};
    return allowedAxes(shift);
}

void ScrollView::beginDrag(Vec2 canvasPoint) {
    dragging_ = true;
    dragStartPoint_ = canvasPoint;
    // Each drag is measured from this start, not from the previous call, so the edge's resistance
    // never builds up on itself.
    dragStartContent_ = content ? content->anchoredPosition() : Vec2{};
    velocity = {};
}

void ScrollView::drag(Vec2 canvasPoint) {
    if (!dragging_ || !content) return;
    Vec2 target = dragStartContent_ + allowedAxes(canvasPoint - dragStartPoint_);
    // Placed at the raw target first, because outOfBounds measures the content where it stands.
    content->setAnchoredPosition(target);
    if (movement == Movement::Unrestricted) return;
    Vec2 shift = outOfBounds();
    if (shift.x == 0 && shift.y == 0) return;
    if (movement == Movement::Clamped) {
        content->setAnchoredPosition(target + shift);
        return;
    }
    auto* view = object().getComponent<RectTransform>();
    Vec2 viewSize = view ? view->canvasRect().size() : Vec2{};
    // Target plus shift is the edge itself. The shift points back inside, so subtracting its
    // rubber value leaves the content a little way out on the pulled side.
    content->setAnchoredPosition({target.x + shift.x - rubber(shift.x, viewSize.x),
                                  target.y + shift.y - rubber(shift.y, viewSize.y)});
}

void ScrollView::endDrag() {
    // The velocity is kept, and lateUpdate coasts on from it.
    dragging_ = false;
}

void ScrollView::lateUpdate() {
    if (!content) return;
    float dt = static_cast<float>(engine().time().deltaTime);
    Vec2 position = content->anchoredPosition();
    if (dragging_) {
        // The velocity follows the frames' movement, smoothed over about a tenth of a second.
        if (inertia && dt > 0 && hasPrevious_) {
            Vec2 now = (position - previousContent_) * (1.0f / dt);
            // A frame of 0.016 s closes 0.16 of the gap; the cap keeps frames longer than 0.1 s
            // from overshooting.
            velocity = velocity + (now - velocity) * std::min(1.0f, dt * 10);
        }
    } else {
        Vec2 shift = movement == Movement::Unrestricted ? Vec2{} : outOfBounds();
        // The axes are handled apart, so one can spring back while the other coasts.
        for (int axis = 0; axis < 2; ++axis) {
            float& v = axis == 0 ? velocity.x : velocity.y;
            float& p = axis == 0 ? position.x : position.y;
            float off = axis == 0 ? shift.x : shift.y;
            if (movement == Movement::Elastic && off != 0) {
                // Springs back: most of the way within `elasticity` seconds, without overshoot.
                float t = elasticity > 0 ? std::min(1.0f, dt / elasticity) : 1.0f;
                // With an elasticity of 0.1, a frame of 0.02 s covers a fifth of what is left: 50
                // out becomes 40.
                p += off * t;
                v = 0;
            } else if (inertia) {
                // Raising the rate to the frame's duration makes the slowdown the same at any
                // frame rate. The cutoff below ends a coast that would otherwise only fade.
                v *= std::pow(decelerationRate, dt);
                if (std::abs(v) < 1) v = 0;
                p += v * dt;
            } else {
                v = 0;
            }
        }
        content->setAnchoredPosition(position);
        if (movement == Movement::Clamped) {
            // Measured again after the move; only an axis that ran past its edge loses its
            // velocity.
            Vec2 back = outOfBounds();
            if (back.x != 0) velocity.x = 0;
            if (back.y != 0) velocity.y = 0;
            content->setAnchoredPosition(position + back);
        }
    }
    // Read back after any correction and stored on idle frames too, so a drag's first frame has a
    // position to measure from.
    previousContent_ = content->anchoredPosition();
    hasPrevious_ = true;
}

void ScrollView::fields(FieldVisitor& v) {
    v.field("content", content);
    // The visitor gets copies of the velocity and the drag state, and neither is read back.
    Vec3 vel{velocity.x, velocity.y, 0};
    v.field("velocity", vel);
    v.field("inertia", inertia);
    bool isDragging = dragging_;
    v.field("dragging", isDragging);
}

}  // namespace rs
