// Turns the scene into a DrawList: boxes from the camera's view, then each canvas in order.
#include <algorithm>
#include <array>
#include <cmath>

#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/light.h"
#include "platform/material.h"
#include "platform/mesh.h"
#include "platform/sky.h"
#include "platform/ui.h"

namespace rs {

namespace {

ScreenRect toScreen(const UiRect& r, float scale, int screenHeight) {
    return {r.min.x * scale, static_cast<float>(screenHeight) - r.max.y * scale, r.size().x * scale,
            r.size().y * scale};
}

// The clip volume of a view: a box wholly beyond one of its sides cannot show.
class ViewVolume {
public:
    explicit ViewVolume(const Mat4& viewProjection) {
        auto row = [&](int r) {
            return std::array<float, 4>{
                viewProjection.m[0][size_t(r)], viewProjection.m[1][size_t(r)],
                viewProjection.m[2][size_t(r)], viewProjection.m[3][size_t(r)]};
        };
        auto w = row(3);
        for (int axis = 0; axis < 3; ++axis) {
            auto a = row(axis);
            for (int k = 0; k < 4; ++k) {
                planes_[size_t(axis * 2)][size_t(k)] = w[size_t(k)] + a[size_t(k)];
                planes_[size_t(axis * 2 + 1)][size_t(k)] = w[size_t(k)] - a[size_t(k)];
            }
        }
        for (std::size_t i = 0; i < planes_.size(); ++i)
            reach_[i] = length(Vec3{planes_[i][0], planes_[i][1], planes_[i][2]});
    }

    // The radius of a sphere around the unit cube under `model`, about its centre.
    static float radiusOf(const Mat4& model) {
        float radius = 0;
        for (int c = 0; c < 3; ++c)
            radius +=
                length(Vec3{model.m[size_t(c)][0], model.m[size_t(c)][1], model.m[size_t(c)][2]});
        return radius * 0.5f;
    }

    // True only when every corner of the unit cube under `model` is clearly outside one side,
    // with room to spare for rounding: the window would skip such a box anyway. `radius` is
    // radiusOf(model).
    bool surelyOutside(const Mat4& model, float radius) const {
        Vec3 centre{model.m[3][0], model.m[3][1], model.m[3][2]};
        float far = length(centre) + radius;
        for (std::size_t i = 0; i < planes_.size(); ++i) {
            const auto& p = planes_[i];
            float reach = reach_[i];
            float at = p[0] * centre.x + p[1] * centre.y + p[2] * centre.z + p[3];
            float slack = 1e-3f * (reach * far + std::abs(p[3]));
            if (at + radius * reach + slack < 0) return true;
        }
        return false;
    }

private:
    std::array<std::array<float, 4>, 6> planes_{};
    std::array<float, 6> reach_{};  // length of each plane's normal
};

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

void addText(UiWriter& list, const Object& o, const Text& text, ScreenRect screen, float scale) {
    float fontScale = o.transform().localScale().y;
    for (Object* p = o.parent(); p && !p->getComponent<Canvas>(); p = p->parent())
        fontScale *= p->transform().localScale().y;
    float pixelSize = text.fontSize * scale * fontScale;
    if (auto* outline = o.getComponent<Outline>(); outline && outline->enabled())
        addOutline(list, text, *outline, screen, pixelSize, outline->width * scale * fontScale);
    addTextItem(list, text, screen, text.color, pixelSize);
}

void addWidgets(UiWriter& list, const Object& o, float scale, int screenHeight) {
    auto* rect = o.getComponent<RectTransform>();
    if (!rect) return;
    ScreenRect screen = toScreen(rect->canvasRect(), scale, screenHeight);
    if (auto* image = o.getComponent<Image>(); image && image->enabled() && image->color.a > 0)
        addQuad(list, screen, image->color, image->sprite, image->picture);
    if (auto* slider = o.getComponent<Slider>(); slider && slider->enabled()) {
        addQuad(list, screen, slider->backColor, "round");
        float span = slider->maxValue - slider->minValue;
        float share = span != 0 ? (slider->value() - slider->minValue) / span : 0;
        ScreenRect fill = screen;
        fill.w *= std::clamp(share, 0.0f, 1.0f);
        if (fill.w > 0) addQuad(list, fill, slider->fillColor, "round");
    }
    if (auto* bar = o.getComponent<Scrollbar>(); bar && bar->enabled()) {
        ScreenRect handle = screen;
        handle.w = screen.w * bar->size();
        handle.x = screen.x + (screen.w - handle.w) * std::clamp(bar->value, 0.0f, 1.0f);
        addQuad(list, handle, {1, 1, 1, 0.8f}, "round");
    }
    if (auto* text = o.getComponent<Text>(); text && text->enabled() && !text->text.empty())
        addText(list, o, *text, screen, scale);
}

void addTree(UiWriter& list, const Object& o, float scale, int screenHeight) {
    if (!o.activeSelf() || o.pendingRemoval()) return;
    addWidgets(list, o, scale, screenHeight);
    for (Object* child : o.children()) addTree(list, *child, scale, screenHeight);
}

// A disc on the dome at `elevation` and `azimuth` (degrees; azimuth 0 is straight along +z),
// placed on screen as the camera sees it; false when it is below the horizon or behind.
bool discOnDome(const Camera& cam, float elevation, float azimuth, float share, int width,
                int height, ScreenRect& disc) {
    if (elevation < -4) return false;
    float e = elevation * kDegToRad, a = azimuth * kDegToRad;
    Vec3 way{std::sin(a) * std::cos(e), std::sin(e), std::cos(a) * std::cos(e)};
    Vec2 at;
    if (!cam.worldToScreen(cam.object().transform().position() + way * (cam.farPlane * 0.5f), width,
                           height, at))
        return false;
    float size = share * static_cast<float>(std::min(width, height));
    disc = {at.x - size / 2, at.y - size / 2, size, size};
    return true;
}

// The sun climbs to 17 degrees at noon and sets as dusk begins; it crosses from a little right of
// straight ahead at dawn to a little left at dusk, so a tall narrow view still sees it. The moon
// keeps the opposite side of the turn.
void placeDiscs(const Camera& cam, float turn, DrawSky& sky, int width, int height) {
    auto elevationAt = [](float t) { return 20 * std::cos(t * kDegToRad) - 3; };
    auto azimuthAt = [](float t) {
        float wrapped = t > 180 ? t - 360 : t;
        return -wrapped * 0.2f;
    };
    sky.sunShown =
        discOnDome(cam, elevationAt(turn), azimuthAt(turn), 0.13f, width, height, sky.sunDisc);
    float opposite = turn >= 180 ? turn - 180 : turn + 180;
    sky.moonShown = discOnDome(cam, elevationAt(opposite), azimuthAt(opposite), 0.08f, width,
                               height, sky.moonDisc);
}

void addSky(DrawList& list, const Sky& sky, const Camera& cam, int width, int height) {
    const Light* sun = sky.sun.get();
    float turn = sky.turn();
    list.sky = sky.look(turn, sun ? sun->intensity : 1);
    if (auto* material = sky.object().getComponent<Material>()) {
        list.sky.texture = material->texture;
        float offset = material->mainTextureOffset.x;
        list.sky.textureOffset = offset - std::floor(offset);
    }
    // The horizon straight ahead, far out at eye height.
    Vec3 ahead = cam.object().transform().rotation().rotate({0, 0, 1});
    Vec3 flat = normalized(Vec3{ahead.x, 0, ahead.z});
    Vec2 at;
    Vec3 eye = cam.object().transform().position();
    list.sky.horizonY = cam.worldToScreen(eye + flat * (cam.farPlane * 0.9f), width, height, at)
                            ? at.y
                            : static_cast<float>(height);
    placeDiscs(cam, turn, list.sky, width, height);
}

void addLight(DrawList& list, const Light& light) {
    if (light.kind == Light::Kind::Directional) {
        list.lightDirection = light.direction();
        list.lightIntensity = light.intensity;
        return;
    }
    if (light.intensity <= 0 || light.range <= 0) return;
    list.lights.push_back(
        {light.object().transform().position(), light.color, light.intensity, light.range});
}

template <class T>
bool take(Component& c, T*& slot) {
    if (slot || !c.is<T>()) return false;
    slot = static_cast<T*>(&c);
    return true;
}

}  // namespace

void Engine::listDrawn() const {
    if (drawnScene_ == scene_.get() && drawnVersion_ == scene_->version()) return;
    drawnScene_ = scene_.get();
    drawnVersion_ = scene_->version();
    drawn_.clear();
    for (auto& o : scene_->objects_) {
        // The first of each kind, as getComponent would find them, in one pass.
        Drawn d{o.get(), nullptr, nullptr, nullptr, nullptr};
        for (const auto& c : o->components())
            if (!take(*c, d.mesh) && !take(*c, d.light) && !take(*c, d.canvas)) take(*c, d.sky);
        if (d.canvas || d.light || d.sky || d.mesh) drawn_.push_back(d);
    }
}

const Mat4& Engine::drawWorld(const Object& o) const {
    // Each object's matrix once per list: children reuse their parent's. Across lists, only what
    // moved (itself or above it) is computed again.
    if (o.drawStamp_ == drawStamp_) return o.drawWorld_;
    const Object* parent = o.parent();
    const Mat4* parentWorld = parent ? &drawWorld(*parent) : nullptr;
    unsigned long long parentVersion = parent ? parent->drawVersion_ : 0;
    const Transform& t = o.transform();
    bool localMoved = o.drawVersion_ == 0 || o.drawLocalVersion_ != t.version();
    if (localMoved) {
        o.drawLocal_ = Mat4::trs(t.localPosition(), t.localRotation(), t.localScale());
        o.drawLocalVersion_ = t.version();
    }
    if (localMoved || o.drawParent_ != parent || o.drawParentVersion_ != parentVersion) {
        o.drawWorld_ = parentWorld ? *parentWorld * o.drawLocal_ : o.drawLocal_;
        o.drawVersion_ = ++drawVersions_;
        o.drawParent_ = parent;
        o.drawParentVersion_ = parentVersion;
    }
    o.drawStamp_ = drawStamp_;
    return o.drawWorld_;
}

const Mat4& Engine::drawBox(const Object& o, const BoxMesh& mesh, float& radius) const {
    const Mat4& world = drawWorld(o);
    bool reshaped = o.drawBoxVersion_ == 0 || !sameBits(o.drawBoxCenter_, mesh.center) ||
                    !sameBits(o.drawBoxSize_, mesh.size);
    if (reshaped) {
        o.drawBoxLocal_ = Mat4::trs(mesh.center, {}, mesh.size);
        o.drawBoxCenter_ = mesh.center;
        o.drawBoxSize_ = mesh.size;
    }
    if (reshaped || o.drawBoxVersion_ != o.drawVersion_) {
        o.drawBox_ = world * o.drawBoxLocal_;
        o.drawBoxRadius_ = ViewVolume::radiusOf(o.drawBox_);
        o.drawBoxVersion_ = o.drawVersion_;
    }
    radius = o.drawBoxRadius_;
    return o.drawBox_;
}

void Engine::buildDrawList(DrawList& list) const {
    ++drawStamp_;
    list.boxes.clear();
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
    for (const Drawn& parts : drawn_) {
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
            if (!sun || !sunFound) addLight(list, *light);
            sunFound = sunFound || sun;
        }
        if (!sky)
            if (Sky* found = parts.sky; found && found->enabled()) sky = found;
        BoxMesh* mesh = parts.mesh;
        if (!mesh || !mesh->enabled()) continue;
        float radius = 0;
        const Mat4& model = drawBox(*o, *mesh, radius);
        if (view.surelyOutside(model, radius)) continue;
        DrawBox box{model, mesh->color};
        box.glow = mesh->glow;
        box.glowColor = mesh->color;
        // A lamp glows with the light it carries, fully from intensity 1 up.
        if (light && light->enabled() && light->kind == Light::Kind::Point &&
            light->intensity > 0) {
            box.glow = std::min(1.0f, light->intensity);
            box.glowColor = light->color;
        }
        list.boxes.push_back(box);
    }
    if (sky && cam) addSky(list, *sky, *cam, screenWidth_, screenHeight_);
    // By sorting order, keeping scene order among equals (an insertion sort: a handful of canvases,
    // and no buffer to allocate).
    for (std::size_t i = 1; i < canvases.size(); ++i)
        for (std::size_t j = i; j > 0 && canvases[j]->sortingOrder < canvases[j - 1]->sortingOrder;
             --j)
            std::swap(canvases[j], canvases[j - 1]);
    UiWriter ui(list.ui);
    for (Canvas* canvas : canvases) {
        float scale = canvas->scaleFactor(screenWidth_, screenHeight_);
        addTree(ui, canvas->object(), scale, screenHeight_);
    }
    ui.finish();
}

}  // namespace rs
