// Turns the scene into a DrawList: boxes from the camera's view, then each canvas in order.
#include <algorithm>

#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/mesh.h"
#include "platform/ui.h"

namespace rs {

namespace {

ScreenRect toScreen(const UiRect& r, float scale, int screenHeight) {
    return {r.min.x * scale, static_cast<float>(screenHeight) - r.max.y * scale, r.size().x * scale,
            r.size().y * scale};
}

void addQuad(DrawList& list, ScreenRect rect, Color color, std::string sprite = {},
             PicturePtr picture = nullptr) {
    DrawUiItem item;
    item.kind = DrawUiItem::Kind::Quad;
    item.quad = {rect, color, std::move(sprite), std::move(picture)};
    list.ui.push_back(std::move(item));
}

void addWidgets(DrawList& list, const Object& o, float scale, int screenHeight) {
    auto* rect = o.getComponent<RectTransform>();
    if (!rect) return;
    ScreenRect screen = toScreen(rect->canvasRect(), scale, screenHeight);
    if (auto* image = o.getComponent<Image>(); image && image->enabled && image->color.a > 0)
        addQuad(list, screen, image->color, image->sprite, image->picture);
    if (auto* slider = o.getComponent<Slider>(); slider && slider->enabled) {
        addQuad(list, screen, slider->backColor, "round");
        float span = slider->maxValue - slider->minValue;
        float share = span != 0 ? (slider->value() - slider->minValue) / span : 0;
        ScreenRect fill = screen;
        fill.w *= std::clamp(share, 0.0f, 1.0f);
        if (fill.w > 0) addQuad(list, fill, slider->fillColor, "round");
    }
    if (auto* bar = o.getComponent<Scrollbar>(); bar && bar->enabled) {
        ScreenRect handle = screen;
        handle.w = screen.w * bar->size();
        handle.x = screen.x + (screen.w - handle.w) * std::clamp(bar->value, 0.0f, 1.0f);
        addQuad(list, handle, {1, 1, 1, 0.8f}, "round");
    }
    if (auto* text = o.getComponent<Text>(); text && text->enabled && !text->text.empty()) {
        DrawUiItem item;
        item.kind = DrawUiItem::Kind::Text;
        float fontScale = o.transform().localScale.y;
        for (Object* p = o.parent(); p && !p->getComponent<Canvas>(); p = p->parent())
            fontScale *= p->transform().localScale.y;
        item.text = {screen, text->text, text->color, text->fontSize * scale * fontScale,
                     text->alignment};
        list.ui.push_back(std::move(item));
    }
}

void addTree(DrawList& list, const Object& o, float scale, int screenHeight) {
    if (!o.activeSelf() || o.pendingRemoval()) return;
    addWidgets(list, o, scale, screenHeight);
    for (Object* child : o.children()) addTree(list, *child, scale, screenHeight);
}

}  // namespace

void Engine::buildDrawList(DrawList& list) const {
    list.boxes.clear();
    list.ui.clear();
    list.screenWidth = screenWidth_;
    list.screenHeight = screenHeight_;
    if (Camera* cam = camera()) {
        list.viewProjection = cam->viewProjection(screenWidth_, screenHeight_);
        list.clearColor = cam->background;
    }
    std::vector<Canvas*> canvases;
    for (auto& o : scene_->objects_) {
        if (o->pendingRemoval() || !o->activeInHierarchy()) continue;
        if (auto* canvas = o->getComponent<Canvas>(); canvas && canvas->enabled) {
            canvases.push_back(canvas);
            continue;
        }
        auto* mesh = o->getComponent<BoxMesh>();
        if (!mesh || !mesh->enabled) continue;
        Mat4 model = o->transform().localToWorld() * Mat4::trs(mesh->center, {}, mesh->size);
        list.boxes.push_back({model, mesh->color});
    }
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    for (Canvas* canvas : canvases) {
        float scale = canvas->scaleFactor(screenWidth_, screenHeight_);
        addTree(list, canvas->object(), scale, screenHeight_);
    }
}

}  // namespace rs
