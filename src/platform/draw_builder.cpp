// Turns the scene into a DrawList: boxes from the camera's view, then each canvas in order.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/light.h"
#include "platform/material.h"
#include "platform/mesh.h"
#include "platform/sky.h"
#include "platform/ui.h"
#include "platform/view_volume.h"

namespace rs {

namespace {

ScreenRect toScreen(const UiRect& r, float scale, int screenHeight) {
    return {r.min.x * scale, static_cast<float>(screenHeight) - r.max.y * scale, r.size().x * scale,
            r.size().y * scale};
}

// Writes the interface items over last frame's, so their texts keep their storage.
class UiWriter {
public:
    explicit UiWriter(std::vector<DrawUiItem>& items) : items_(items) {}
    DrawUiItem& next(DrawUiItem::Kind kind) {
        if (used_ == items_.size()) items_.emplace_back();
        DrawUiItem& item = items_[used_++];
        item.kind = kind;
        return item;
    }
    void finish() { items_.resize(used_); }

private:
    std::vector<DrawUiItem>& items_;
    std::size_t used_ = 0;
};

void addQuad(UiWriter& ui, ScreenRect rect, Color color, const std::string& sprite = {},
             const PicturePtr& picture = nullptr) {
    DrawQuad& quad = ui.next(DrawUiItem::Kind::Quad).quad;
    quad.rect = rect;
    quad.color = color;
    quad.sprite = sprite;
    quad.picture = picture;
}

void addTextItem(UiWriter& list, const Text& text, ScreenRect rect, Color color, float pixelSize) {
    DrawUiItem& item = list.next(DrawUiItem::Kind::Text);
    item.quad.picture = nullptr;  // no picture is kept alive by a text's slot
    item.text.rect = rect;
    item.text.text = text.text;
    item.text.color = color;
    item.text.pixelSize = pixelSize;
    item.text.align = text.alignment;
}

// The rim: the text again in the outline's colour, shifted each way around it, under the text.
// The copies overlap, so each is fainter than the rim they make together, which is as opaque as
// the text times the outline's own alpha.
void addOutline(UiWriter& list, const Text& text, const Outline& outline, ScreenRect rect,
                float pixelSize, float shift) {
    constexpr int kCopies = 8;
    constexpr float kDiagonal = 0.7071068f;
    constexpr Vec2 kWays[kCopies] = {
        {1, 0},  {kDiagonal, kDiagonal},   {0, 1},  {-kDiagonal, kDiagonal},
        {-1, 0}, {-kDiagonal, -kDiagonal}, {0, -1}, {kDiagonal, -kDiagonal}};
    float together = std::clamp(outline.color.a * text.color.a, 0.0f, 1.0f);
    if (together <= 0 || shift <= 0) return;
    Color color = outline.color;
    color.a = 1 - std::pow(1 - together, 1.0f / kCopies);
    for (Vec2 way : kWays) {
        ScreenRect at = rect;
        at.x += way.x * shift;
        at.y += way.y * shift;
        addTextItem(list, text, at, color, pixelSize);
    }
}

// The heights of the scales above an object in the walk down from its canvas, the nearest first,
// up to the nearest object with a canvas (not counted).
struct ScaleChain {
    float y;
    const ScaleChain* up;
};

// A text is scaled by its object and every one above it below its canvas.
float fontScaleOf(const Object& o, const ScaleChain* above, bool aboveKnown) {
    float fontScale = o.transform().localScale().y;
    if (aboveKnown) {
        for (; above; above = above->up) fontScale *= above->y;
        return fontScale;
    }
    for (Object* p = o.parent(); p && !p->getComponent<Canvas>(); p = p->parent())
        fontScale *= p->transform().localScale().y;
    return fontScale;
}

void addText(UiWriter& list, const Text& text, const Outline* outline, ScreenRect screen,
             float scale, float fontScale) {
    float pixelSize = text.fontSize * scale * fontScale;
    if (outline && outline->enabled())
        addOutline(list, text, *outline, screen, pixelSize, outline->width * scale * fontScale);
    addTextItem(list, text, screen, text.color, pixelSize);
}

// An interface object's rectangle as the walk down from its canvas finds it: RectTransform's own
// steps, which canvasRect takes from the object up, here taken once for each ancestor.
struct RectFrame {
    UiRect unscaled;
    bool scaled = false;  // by its own scale, about its pivot
    Vec2 pivotPoint;
    Vec3 scale;
    const RectFrame* outer = nullptr;  // the next one up that scales it, if any
};

Vec2 toCanvas(const RectFrame* frame, Vec2 point) {
    for (; frame; frame = frame->outer)
        if (frame->scaled)
            point = RectTransform::scaledAbout(point, frame->pivotPoint, frame->scale);
    return point;
}

// `parent` is the frame of the object's parent when that has a rectangle. Made where it stays:
// a copy would read its figures back in larger pieces than they were written in, and wait.
void makeFrame(RectFrame& frame, const Object& o, const RectTransform& rect, bool canvas,
               const RectFrame* parent) {
    if (!parent || canvas) {
        frame.unscaled = rect.unscaledRect();
    } else {
        frame.unscaled = rect.anchoredIn(parent->unscaled);
        frame.outer = parent;
    }
    frame.scale = o.transform().localScale();
    frame.scaled = frame.scale.x != 1 || frame.scale.y != 1;
    if (frame.scaled) frame.pivotPoint = rect.pivotPointIn(frame.unscaled);
}

UiRect canvasRectOf(const RectFrame& frame) {
    Vec2 a = toCanvas(&frame, frame.unscaled.min), b = toCanvas(&frame, frame.unscaled.max);
    return {{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)}};
}

// The widgets of `widgets[i]` and of its subtree, in painting order; `parent` is the frame of its
// parent when that has a rectangle; `above` the scales above it, when the walk knows them.
template <class Widget>
void addWidgets(UiWriter& list, const std::vector<Widget>& widgets, std::size_t i, float scale,
                int screenHeight, const RectFrame* parent, const ScaleChain* above = nullptr,
                bool aboveKnown = false) {
    const Widget& w = widgets[i];
    const Object& o = *w.object;
    if (!o.activeSelf() || o.pendingRemoval()) return;
    RectFrame frame;
    if (w.rect) {
        makeFrame(frame, o, *w.rect, w.canvas, parent);
        ScreenRect screen = toScreen(canvasRectOf(frame), scale, screenHeight);
        if (auto* image = w.image; image && image->enabled() && image->color.a > 0)
            addQuad(list, screen, image->color, image->sprite, image->picture);
        if (auto* slider = w.slider; slider && slider->enabled()) {
            addQuad(list, screen, slider->backColor, "round");
            float span = slider->maxValue - slider->minValue;
            float share = span != 0 ? (slider->value() - slider->minValue) / span : 0;
            ScreenRect fill = screen;
            fill.w *= std::clamp(share, 0.0f, 1.0f);
            if (fill.w > 0) addQuad(list, fill, slider->fillColor, "round");
        }
        if (auto* bar = w.scrollbar; bar && bar->enabled()) {
            ScreenRect handle = screen;
            handle.w = screen.w * bar->size();
            handle.x = screen.x + (screen.w - handle.w) * std::clamp(bar->value, 0.0f, 1.0f);
            addQuad(list, handle, {1, 1, 1, 0.8f}, "round");
        }
        if (auto* text = w.text; text && text->enabled() && !text->text.empty())
            addText(list, *text, w.outline, screen, scale, fontScaleOf(o, above, aboveKnown));
    }
    // Below a canvas the scales start again.
    ScaleChain mine{o.transform().localScale().y, above};
    for (std::size_t child = i + 1; child < w.end; child = widgets[child].end)
        addWidgets(list, widgets, child, scale, screenHeight, w.rect ? &frame : nullptr,
                   w.canvas ? nullptr : &mine, true);
}

// The camera as this frame's list sees it: its view, worked out once, and where it stands.
struct Eye {
    const Camera& camera;
    const Mat4& viewProjection;
    Vec3 position;
    int width, height;

    bool toScreen(Vec3 world, Vec2& at) const {
        return Camera::project(viewProjection, world, width, height, at);
    }
};

// A disc on the dome at `elevation` and `azimuth` (degrees; azimuth 0 is straight along +z),
// placed on screen as the camera sees it; false when it is below the horizon or behind.
bool discOnDome(const Eye& eye, float elevation, float azimuth, float share, ScreenRect& disc) {
    if (elevation < -4) return false;
    float e = elevation * kDegToRad, a = azimuth * kDegToRad;
    Vec3 way{std::sin(a) * std::cos(e), std::sin(e), std::cos(a) * std::cos(e)};
    Vec2 at;
    if (!eye.toScreen(eye.position + way * (eye.camera.farPlane * 0.5f), at)) return false;
    float size = share * static_cast<float>(std::min(eye.width, eye.height));
    disc = {at.x - size / 2, at.y - size / 2, size, size};
    return true;
}

// The sun climbs to 17 degrees at noon and sets as dusk begins; it crosses from a little right of
// straight ahead at dawn to a little left at dusk, so a tall narrow view still sees it. The moon
// keeps the opposite side of the turn.
void placeDiscs(const Eye& eye, float turn, DrawSky& sky) {
    auto elevationAt = [](float t) { return 20 * std::cos(t * kDegToRad) - 3; };
    auto azimuthAt = [](float t) {
        float wrapped = t > 180 ? t - 360 : t;
        return -wrapped * 0.2f;
    };
    sky.sunShown = discOnDome(eye, elevationAt(turn), azimuthAt(turn), 0.13f, sky.sunDisc);
    float opposite = turn >= 180 ? turn - 180 : turn + 180;
    sky.moonShown =
        discOnDome(eye, elevationAt(opposite), azimuthAt(opposite), 0.08f, sky.moonDisc);
}

void addSky(DrawList& list, const Sky& sky, const Eye& eye) {
    const Light* sun = sky.sun.get();
    float turn = sky.turn();
    list.sky = sky.look(turn, sun ? sun->intensity : 1);
    if (auto* material = sky.object().getComponent<Material>()) {
        list.sky.texture = material->texture;
        float offset = material->mainTextureOffset.x;
        list.sky.textureOffset = offset - std::floor(offset);
    }
    // The horizon straight ahead, far out at eye height.
    Vec3 ahead = eye.camera.object().transform().rotation().rotate({0, 0, 1});
    Vec3 flat = normalized(Vec3{ahead.x, 0, ahead.z});
    Vec2 at;
    list.sky.horizonY = eye.toScreen(eye.position + flat * (eye.camera.farPlane * 0.9f), at)
                            ? at.y
                            : static_cast<float>(eye.height);
    placeDiscs(eye, turn, list.sky);
}

void addLight(DrawList& list, const Light& light, DrawnPlace& place) {
    if (light.kind == Light::Kind::Directional) {
        list.lightDirection = light.direction();
        list.lightIntensity = light.intensity;
        return;
    }
    if (light.intensity <= 0 || light.range <= 0) return;
    DrawLight& lit = list.lights.emplace_back();  // written in place, as the frames above
    lit.position = place.of(light.object());
    lit.color = light.color;
    lit.intensity = light.intensity;
    lit.range = light.range;
}

template <class T>
bool take(Component& c, T*& slot) {
    if (slot || !c.is<T>()) return false;
    slot = static_cast<T*>(&c);
    return true;
}

// The first bit set (or, with `clear`, not set) in `words` from bit `from` on; past the end, the
// number of bits.
std::size_t firstFrom(const std::vector<std::uint64_t>& words, std::size_t from, bool clear) {
    std::size_t word = from / 64;
    if (word >= words.size()) return words.size() * 64;
    std::uint64_t bits = (clear ? ~words[word] : words[word]) & (~std::uint64_t(0) << (from % 64));
    while (!bits) {
        if (++word == words.size()) return words.size() * 64;
        bits = clear ? ~words[word] : words[word];
    }
    return word * 64 + std::size_t(__builtin_ctzll(bits));
}

int bitsSet(std::uint64_t v) {
    // By halves, quarters and bytes: the processors the game is built for have no one step for it.
    v -= (v >> 1) & 0x5555555555555555;
    v = (v & 0x3333333333333333) + ((v >> 2) & 0x3333333333333333);
    v = (v + (v >> 4)) & 0x0f0f0f0f0f0f0f0f;
    return int((v * 0x0101010101010101) >> 56);
}

// How many bits are set in `words` before each bit asked for, asked in order.
class BitsBefore {
public:
    explicit BitsBefore(const std::vector<std::uint64_t>& words) : words_(words) {}
    std::size_t operator()(std::size_t at) {
        for (; word_ < at / 64; ++word_) counted_ += std::size_t(bitsSet(words_[word_]));
        std::uint64_t below = (std::uint64_t(1) << (at % 64)) - 1;
        return counted_ + std::size_t(bitsSet(words_[word_] & below));
    }

private:
    const std::vector<std::uint64_t>& words_;
    std::size_t word_ = 0, counted_ = 0;
};

}  // namespace

void Engine::listWidgets(const Object& o) const {
    std::size_t at = drawnWidgets_.size();
    DrawnWidget w{&o, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, false, 0};
    Canvas* canvas = nullptr;
    // The first of each kind, as getComponent would find them.
    for (const auto& c : o.components())
        take(*c, w.rect) || take(*c, w.image) || take(*c, w.slider) || take(*c, w.scrollbar) ||
            take(*c, w.text) || take(*c, w.outline) || take(*c, canvas);
    w.canvas = canvas != nullptr;
    drawnWidgets_.push_back(w);
    for (const Object* child : o.children()) listWidgets(*child);
    drawnWidgets_[at].end = drawnWidgets_.size();
}

void Engine::listDrawn() const {
    bool sameScene = drawnScene_ == scene_.get();
    if (sameScene && drawnVersion_ == scene_->version()) return;
    const auto& objects = scene_->objects_;
    // Objects made and objects gone since, and nothing else: those listed stay as they were, in
    // their order, and the new ones stand after them (the scene is in creation order). In a run
    // the map lays blocks ahead and clears those behind.
    bool keptInOrder = sameScene && scene_->firstReshaped() > drawnLastSerial_ &&
                       (scene_->removals() == drawnRemovals_ || dropGoneDrawn());
    drawnScene_ = scene_.get();
    drawnVersion_ = scene_->version();
    std::size_t from = 0, boxesBefore = drawKept_.boxes.size();
    if (keptInOrder) {
        from = objects.size();
        while (from > 0 && objects[from - 1]->serial() > drawnLastSerial_) --from;
    } else {
        drawn_.clear();
        drawKept_.startListing(sameScene);
        drawKept_.places.clear();
    }
    for (std::size_t i = from, count = objects.size(); i < count; ++i) {
        // Hundreds of objects, each with its components apart from it in memory: each is asked
        // for a few objects ahead, its components a little later, so that few reads wait.
        if (i + 8 < count) __builtin_prefetch(objects[i + 8].get());
        if (i + 4 < count)
            if (const auto& ahead = objects[i + 4]->components(); !ahead.empty())
                __builtin_prefetch(ahead.data());
        if (i + 2 < count)
            for (const auto& c : objects[i + 2]->components()) __builtin_prefetch(c.get());
        const auto& o = objects[i];
        // The first of each kind, as getComponent would find them, in one pass.
        Drawn d{o.get(), nullptr, nullptr, nullptr};
        BoxMesh* mesh = nullptr;
        for (const auto& c : o->components())
            if (!take(*c, mesh) && !take(*c, d.light) && !take(*c, d.canvas)) take(*c, d.sky);
        if (d.canvas || d.light || d.sky) drawn_.push_back(d);
        if (mesh) addDrawnBox(*o, *mesh, d.light, d.canvas);
    }
    if (keptInOrder)
        extendDrawNodes(boxesBefore);
    else
        finishDrawNodes();
    if (!objects.empty())
        drawnLastSerial_ = objects.back()->serial();
    else if (!keptInOrder)
        drawnLastSerial_ = -1;
    drawnRemovals_ = scene_->removals();
    scene_->forgetReshaped();
    scene_->recordMoves();
    drawKept_.places.resize(drawn_.size());
    drawnWidgets_.clear();
    drawnTrees_.clear();
    for (const Drawn& d : drawn_)
        if (d.canvas) {
            drawnTrees_.emplace_back(d.canvas, drawnWidgets_.size());
            listWidgets(*d.object);
        }
}

// The boxes in view go over in runs, as they stand in the kept list, copied over what the list
// held before, which is then cut to length, and their translations after them; a lamp then glows
// with the light it carries, fully from intensity 1 up. Which boxes are in view is worked out
// first, 64 to a word, so that the copying turns only where a run ends. When the list is this
// engine's last and nothing but where the boxes are has changed since (a run: the map and the
// train move), only the translations are written, and the boxes from the first that came into
// view or left it.
void Engine::addBoxesInView(DrawList& list, const ViewVolume& view) const {
    DrawKept& kept = drawKept_;
    view.markOutside(kept.spheres.data(), kept.outsideBits.data(), kept.spheres.size() * 8);
    for (std::size_t w = 0; w < kept.inViewBits.size(); ++w)
        kept.inViewBits[w] = kept.shownBits[w] & ~kept.outsideBits[w];
    // The list holds this engine's last boxes up to the first whose being in view changed.
    std::size_t sameUpTo = 0;
    if (!kept.listedChanged && kept.madeLast(list) &&
        kept.inViewBefore.size() == kept.inViewBits.size()) {
        std::size_t w = 0, words = kept.inViewBits.size();
        while (w < words && kept.inViewBits[w] == kept.inViewBefore[w]) ++w;
        sameUpTo =
            w == words
                ? kept.boxes.size()
                : w * 64 + std::size_t(__builtin_ctzll(kept.inViewBits[w] ^ kept.inViewBefore[w]));
    }
    if (sameUpTo < kept.boxes.size())
        copyBoxesInView(list, sameUpTo, BitsBefore(kept.inViewBits)(sameUpTo));
    writePlacesInView(list);
    BitsBefore inViewBefore(kept.inViewBits);
    for (int at : kept.lamps) {  // in order
        auto i = std::size_t(at);
        if (!(kept.inViewBits[i / 64] >> (i % 64) & 1)) continue;
        const Light* light = kept.boxesKept[i].light;
        bool lit = light->enabled() && light->kind == Light::Kind::Point && light->intensity > 0;
        DrawBox& lamp = list.boxes[inViewBefore(i)];
        lamp.glow = lit ? std::min(1.0f, light->intensity) : kept.listed[i].glow;
        lamp.glowColor = lit ? light->color : kept.listed[i].glowColor;
    }
    kept.inViewBefore = kept.inViewBits;
    kept.listedChanged = false;
    kept.markMade(list);
}

void Engine::copyBoxesInView(DrawList& list, std::size_t fromBox, std::size_t copied) const {
    const DrawKept& kept = drawKept_;
    static_assert(std::is_trivially_copyable_v<DrawBox>);
    for (std::size_t from = firstFrom(kept.inViewBits, fromBox, false), count = kept.boxes.size();
         from < count; from = firstFrom(kept.inViewBits, from, false)) {
        std::size_t to = std::min(firstFrom(kept.inViewBits, from, true), count);
        if (list.boxes.size() < copied + (to - from)) list.boxes.resize(copied + (to - from));
        std::memcpy(list.boxes.data() + copied, kept.listed.data() + from,
                    (to - from) * sizeof(DrawBox));
        copied += to - from;
        from = to;
    }
    list.boxes.resize(copied);
}

void Engine::writePlacesInView(DrawList& list) const {
    const DrawKept& kept = drawKept_;
    DrawBox* out = list.boxes.data();
    for (std::size_t w = 0; w < kept.inViewBits.size(); ++w)
        for (std::uint64_t bits = kept.inViewBits[w]; bits; bits &= bits - 1) {
            std::size_t i = w * 64 + std::size_t(__builtin_ctzll(bits));
            (out++)->model.m[3] = kept.translations[i];
        }
}

void Engine::buildDrawListAfresh(DrawList& list) const {
    drawnScene_ = nullptr;  // nothing kept is taken
    buildDrawList(list);
}

// Everything a list calls is worked into it in one piece: a run has hundreds of boxes, each
// passing through the matrices' bookkeeping and the view's test, and calls between them would
// cost as much as the work, the view's sides read back each time.
[[gnu::flatten]] void Engine::buildDrawList(DrawList& list) const {
    list.lights.clear();
    list.sky = {};
    list.lightIntensity = 1;
    list.screenWidth = screenWidth_;
    list.screenHeight = screenHeight_;
    Camera* cam = camera();
    if (cam) {
        list.viewProjection = cam->viewProjection(screenWidth_, screenHeight_);
        list.clearColor = cam->background;
    }
    ViewVolume view(list.viewProjection);
    std::vector<Canvas*>& canvases = drawCanvases_;
    canvases.clear();
    const Sky* sky = nullptr;
    bool sunFound = false;
    listDrawn();
    for (std::size_t i = 0, count = drawn_.size(); i < count; ++i) {
        const Drawn& parts = drawn_[i];
        const Object* o = parts.object;
        if (o->pendingRemoval() || !o->activeInHierarchy()) continue;
        if (Canvas* canvas = parts.canvas; canvas && canvas->enabled()) {
            canvases.push_back(canvas);
            continue;
        }
        Light* light = parts.light;
        if (light && light->enabled()) {
            // The first sun lights the world; any further one is ignored.
            bool sun = light->kind == Light::Kind::Directional;
            if (!sun || !sunFound) addLight(list, *light, drawKept_.places[i]);
            sunFound = sunFound || sun;
        }
        if (!sky)
            if (Sky* found = parts.sky; found && found->enabled()) sky = found;
    }
    if (sky && cam)
        addSky(list, *sky,
               {*cam, list.viewProjection, cam->object().transform().position(), screenWidth_,
                screenHeight_});
    // By sorting order, keeping scene order among equals (an insertion sort: a handful of canvases,
    // and no buffer to allocate).
    for (std::size_t i = 1; i < canvases.size(); ++i)
        for (std::size_t j = i; j > 0 && canvases[j]->sortingOrder < canvases[j - 1]->sortingOrder;
             --j)
            std::swap(canvases[j], canvases[j - 1]);
    UiWriter ui(list.ui);
    for (Canvas* canvas : canvases) {
        float scale = canvas->scaleFactor(screenWidth_, screenHeight_);
        for (const auto& [listed, start] : drawnTrees_)
            if (listed == canvas) {
                addWidgets(ui, drawnWidgets_, start, scale, screenHeight_, nullptr);
                break;
            }
    }
    ui.finish();
    updateDrawNodes();
    addBoxesInView(list, view);
}

}  // namespace rs
