// Interface widgets: a canvas scaled to the screen, rectangles with anchors, and what they show.
#pragma once

#include <string>

#include "platform/component.h"
#include "platform/draw_list.h"
#include "platform/math.h"

namespace rs {

// A rectangle in canvas units, y up, origin at the canvas's lower left.
struct UiRect {
    Vec2 min, max;
    Vec2 size() const { return max - min; }
    Vec2 center() const { return (min + max) * 0.5f; }
    bool contains(Vec2 p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
    }
};

// The root of an interface: its reference resolution is scaled to fit the window.
class Canvas : public ComponentOf<Canvas> {
public:
    static constexpr std::string_view kTypeName = "Canvas";
    bool passive() const override { return true; }
    Vec2 referenceResolution{1080, 1920};
    int sortingOrder = 0;  // higher draws later, on top, and takes taps first

    // Canvas units to screen pixels.
    float scaleFactor(int screenWidth, int screenHeight) const;
    void fields(FieldVisitor& v) override { v.field("sortingOrder", sortingOrder); }
};

class RectTransform : public ComponentOf<RectTransform> {
public:
    static constexpr std::string_view kTypeName = "RectTransform";
    bool passive() const override { return true; }

    Vec2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 offsetMin{-50, -50}, offsetMax{50, 50};  // lower-left and upper-right offsets

    Vec2 sizeDelta() const { return offsetMax - offsetMin; }
    void setSizeDelta(Vec2 size);
    Vec2 anchoredPosition() const;
    void setAnchoredPosition(Vec2 position);
    // Anchors and offsets at once: a box of `size` whose pivot sits `position` from the anchor.
    void place(Vec2 anchor, Vec2 position, Vec2 size, Vec2 pivotAt = {0.5f, 0.5f});
    // Stretched over the parent, inset by the given offsets.
    void stretch(Vec2 lowerLeft = {0, 0}, Vec2 upperRight = {0, 0});

    // Position of the pivot relative to the parent's pivot, in canvas units (x, y).
    Vec2 localPosition() const;
    void setLocalPosition(Vec2 position);

    // The rectangle in canvas units, with the scale of this object and its interface parents.
    UiRect canvasRect() const;
    RectTransform* parentRect() const;
    Canvas* canvas() const;

    void fields(FieldVisitor& v) override;

    UiRect unscaledRect() const;
    // The rectangle this one's anchors and offsets make inside its parent's unscaled `parent`.
    UiRect anchoredIn(const UiRect& parent) const;
    // Its pivot's point in its unscaled rectangle `unscaled`: what its own scale is about.
    Vec2 pivotPointIn(const UiRect& unscaled) const;
    static Vec2 scaledAbout(Vec2 point, Vec2 pivotPoint, Vec3 scale);

private:
    Vec2 mapToCanvas(Vec2 point) const;
};

class Image : public ComponentOf<Image> {
public:
    static constexpr std::string_view kTypeName = "Image";
    bool passive() const override { return true; }
    Color color;
    std::string sprite;  // a named procedural sprite; empty: a plain fill
    PicturePtr picture;  // a picture made at run time, shown whole instead of the sprite
    bool raycastTarget = true;
    void fields(FieldVisitor& v) override {
        v.field("sprite", sprite);
        v.field("alpha", color.a);
        v.field("raycastTarget", raycastTarget);
    }
};

class Text : public ComponentOf<Text> {
public:
    static constexpr std::string_view kTypeName = "Text";
    bool passive() const override { return true; }
    std::string text;
    Color color{0, 0, 0, 1};
    float fontSize = 40;  // canvas units
    TextAlign alignment = TextAlign::MiddleCenter;
    bool raycastTarget = false;
    void fields(FieldVisitor& v) override {
        v.field("text", text);
        v.field("fontSize", fontSize);
        v.field("alpha", color.a);
    }
};

// A dark (or light) rim around the letters of the Text on the same object, so that it reads over
// any background. It fades with the text: the rim is as opaque as the text times its own alpha.
class Outline : public ComponentOf<Outline> {
public:
    static constexpr std::string_view kTypeName = "Outline";
    bool passive() const override { return true; }
    Color color{0, 0, 0, 1};
    float width = 4;  // canvas units at the text's own scale
    void fields(FieldVisitor& v) override {
        v.field("width", width);
        v.field("alpha", color.a);
    }
};

class Slider : public ComponentOf<Slider> {
public:
    static constexpr std::string_view kTypeName = "Slider";
    bool passive() const override { return true; }
    float minValue = 0, maxValue = 1;
    float value() const { return value_; }
    void setValue(float v);
    Color fillColor{0.3f, 0.8f, 0.3f, 1};
    Color backColor{0.2f, 0.2f, 0.2f, 0.6f};
    void fields(FieldVisitor& v) override;

private:
    float value_ = 0;
};

class Scrollbar : public ComponentOf<Scrollbar> {
public:
    static constexpr std::string_view kTypeName = "Scrollbar";
    bool passive() const override { return true; }
    float value = 0;  // 0..1
    float size() const { return size_; }
    void setSize(float s);
    void fields(FieldVisitor& v) override {
        v.field("value", value);
        v.field("size", size_);
    }

private:
    float size_ = 0.2f;
};

// Drags its content along x and/or y, keeps gliding with inertia after a release.
//
// The engine drives it: a press over the view stops any glide, and once the pointer has moved
// past the drag threshold the drag begins (the press then clicks nothing). While dragging, the
// content follows the pointer; each frame's movement feeds the velocity that the content keeps
// gliding with after the release, slowing by `decelerationRate`. The view's own rectangle is
// the viewport; with `movement` Elastic or Clamped the content cannot be left outside it.
class ScrollView : public ComponentOf<ScrollView> {
public:
    static constexpr std::string_view kTypeName = "ScrollView";
    enum class Movement { Unrestricted, Elastic, Clamped };

    Ref<RectTransform> content;
    bool horizontal = true, vertical = false;
    bool inertia = true;
    Movement movement = Movement::Unrestricted;
    float elasticity = 0.1f;          // seconds an elastic content takes to come back
    float decelerationRate = 0.135f;  // share of the velocity left after one second
    Vec2 velocity;                    // canvas units per second
    bool dragging() const { return dragging_; }

    // The engine calls these as a press over the view turns into a drag, moves and ends.
    void stopMovement() { velocity = {}; }
    void beginDrag(Vec2 canvasPoint);
    void drag(Vec2 canvasPoint);
    void endDrag();

    // How far the content must move to lie within the viewport (zero when it does).
    Vec2 outOfBounds() const;

    void lateUpdate() override;
    void fields(FieldVisitor& v) override;

private:
    Vec2 allowedAxes(Vec2 delta) const;

    bool dragging_ = false;
    Vec2 dragStartPoint_, dragStartContent_;
    Vec2 previousContent_;
    bool hasPrevious_ = false;
};

}  // namespace rs
