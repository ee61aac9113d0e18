// The frame loop, scene changes, template copies and the delivery of taps and triggers.
#include "platform/engine.h"

#include <algorithm>
#include <cmath>

#include "platform/animation.h"
#include "platform/camera.h"
#include "platform/collider.h"
#include "platform/ui.h"

namespace rs {

namespace {

class NoAds : public AdsService {
public:
    void configure(const std::string&, const std::string&, const std::string&) override {}
    void initialize(Done done) override { done(false, "no ads service"); }
    void loadRewardedVideo(Done done) override { done(false, "no ads service"); }
    void showRewardedVideo(std::function<void(ShowResult)> done) override {
        done(ShowResult::Failed);
    }
};

class NoAnalytics : public AnalyticsService {
public:
    void customEvent(const std::string&) override {}
};

}  // namespace

std::string_view showResultName(AdsService::ShowResult result) {
    switch (result) {
        case AdsService::ShowResult::Failed:
            return "Failed";
        case AdsService::ShowResult::Skipped:
            return "Skipped";
        case AdsService::ShowResult::Finished:
            return "Finished";
    }
    return "Failed";
}

void Engine::post(double delaySeconds, std::function<void()> callback) {
    posted_.push_back({time_.time + delaySeconds, postedCount_++, std::move(callback)});
}

void Engine::runPosted() {
    // Callbacks may post more; those wait for a later frame.
    std::vector<Posted> due;
    for (auto it = posted_.begin(); it != posted_.end();) {
        if (it->due <= time_.time + 1e-9) {
            due.push_back(std::move(*it));
            it = posted_.erase(it);
        } else {
            ++it;
        }
    }
    std::sort(due.begin(), due.end(), [](const Posted& a, const Posted& b) {
        return a.due < b.due || (a.due == b.due && a.order < b.order);
    });
    for (Posted& p : due) p.callback();
}

Engine::Engine(EngineServices services)
    : services_(services),
      silence_(std::make_unique<SilentAudio>()),
      audio_(services.audio ? services.audio : silence_.get()),
      offlineGames_(std::make_unique<RecordingGamesService>()),
      games_(services.games ? services.games : offlineGames_.get()),
      noAds_(std::make_unique<NoAds>()),
      ads_(services.ads ? services.ads : noAds_.get()),
      noAnalytics_(std::make_unique<NoAnalytics>()),
      analytics_(services.analytics ? services.analytics : noAnalytics_.get()),
      scene_(std::make_unique<Scene>(this, "")) {}

Engine::~Engine() {
    // Components may touch the engine as they go, so the scene goes while it still stands.
    scene_.reset();
}

void Engine::registerScene(std::string name, SceneBuilder builder) {
    sceneBuilders_[std::move(name)] = std::move(builder);
}

void Engine::loadScene(std::string_view name) {
    if (!hasScene(name)) {
        log().error("Scene \"" + std::string(name) + "\" does not exist");
        return;
    }
    // The first request of a frame is the one carried out.
    if (!pendingScene_) pendingScene_ = std::string(name);
}

bool Engine::holdSceneChange() {
    if (sceneChangeUnderWay()) return false;
    sceneChangeHeld_ = true;
    return true;
}

bool Engine::loadSceneNow(std::string_view name) {
    if (!hasScene(name)) {
        log().error("Scene \"" + std::string(name) + "\" does not exist");
        return false;
    }
    carryOutSceneLoad(std::string(name));
    return true;
}

void Engine::publishStatics(std::string typeName, StaticFields fields) {
    statics_[std::move(typeName)] = std::move(fields);
}

const Engine::StaticFields* Engine::statics(std::string_view typeName) const {
    auto it = statics_.find(typeName);
    return it == statics_.end() ? nullptr : &it->second;
}

void Engine::setScreenSize(int width, int height) {
    screenWidth_ = std::max(1, width);
    screenHeight_ = std::max(1, height);
}

Camera* Engine::camera() const {
    // The scene's first active camera, looked for again only once objects came or went or it
    // stopped being active.
    Camera* cached = camera_.get();
    if (cached && cameraVersion_ == scene_->version() && cached->object().activeInHierarchy())
        return cached;
    cached = scene_->findComponent<Camera>();
    camera_ = cached;
    cameraVersion_ = scene_->version();
    return cached;
}

// ---- Template copies ------------------------------------------------------------------------

namespace {

// Points handles at parts of the original tree to the same parts of the copy.
class CopyRemapper : public RefVisitor {
public:
    explicit CopyRemapper(Engine::CopyPairs& pairs) : pairs_(pairs) { clear(); }
    // The copies may be gone before the scratch is used again.
    ~CopyRemapper() { clear(); }
    CopyRemapper(const CopyRemapper&) = delete;
    CopyRemapper& operator=(const CopyRemapper&) = delete;
    void addObject(const Object& from, Object& to) { pairs_.objects.emplace_back(&from, &to); }
    void addComponent(const Component& from, Component& to) {
        pairs_.components.emplace_back(&from, &to);
        pairs_.copies.push_back(&to);
    }
    // The copied components, in the order they were copied.
    template <class Call>
    void forEachCopy(Call call) {
        for (Component* to : pairs_.copies) call(*to);
    }
    // Once the tree is copied: lookups from here on.
    void seal() {
        byFrom(pairs_.objects);
        byFrom(pairs_.components);
    }

    using RefVisitor::field;
    void field(std::string_view, AnyRef& ref) override {
        if (Component* c = ref.component()) {
            if (Component* to = find(pairs_.components, c)) ref.retarget(to);
        } else if (Object* o = ref.object()) {
            if (Object* to = find(pairs_.objects, o)) ref.retarget(to);
        }
    }

private:
    void clear() {
        pairs_.objects.clear();
        pairs_.components.clear();
        pairs_.copies.clear();
    }
    template <class T>
    static void byFrom(std::vector<std::pair<const T*, T*>>& pairs) {
        std::sort(pairs.begin(), pairs.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
    }
    template <class T>
    static T* find(const std::vector<std::pair<const T*, T*>>& pairs, const T* from) {
        auto it = std::lower_bound(pairs.begin(), pairs.end(), from,
                                   [](const auto& pair, const T* key) { return pair.first < key; });
        return it != pairs.end() && it->first == from ? it->second : nullptr;
    }

    Engine::CopyPairs& pairs_;
};

void copyTree(const Object& original, Object& copy, CopyRemapper& remap) {
    remap.addObject(original, copy);
    copy.tag = original.tag;
    copy.transform().setLocalPosition(original.transform().localPosition());
    copy.transform().setLocalRotation(original.transform().localRotation());
    copy.transform().setLocalScale(original.transform().localScale());
    for (auto& component : original.components()) {
        Component& cloned = copy.attach(component->clone());
        remap.addComponent(*component, cloned);
    }
    for (Object* child : original.children()) {
        Object& childCopy = copy.createChild(child->name);
        copyTree(*child, childCopy, remap);
        if (!child->activeSelf()) childCopy.setActive(false);
    }
}

}  // namespace

Object& Engine::instantiate(const Object& original, Object* parent) {
    // Built as a unit: nothing wakes until every handle points where it should.
    bool wasBuilding = scene_->building_;
    scene_->building_ = true;
    Object& root = scene_->create(original.name, parent);
    {
        // The engine's scratch pairs, unless a copy is already using them.
        CopyPairs own;
        bool nested = copying_;
        copying_ = true;
        CopyRemapper remap(nested ? own : copyPairs_);
        copyTree(original, root, remap);
        if (!original.activeSelf()) root.setActive(false);
        remap.seal();
        remap.forEachCopy([&remap](Component& c) { c.fields(remap); });
        copying_ = nested;
    }
    scene_->building_ = wasBuilding;
    if (!wasBuilding) awakeTree(root);
    return root;
}

Object& Engine::instantiate(const Object& original, Vec3 position, Quat rotation, Object* parent) {
    bool wasBuilding = scene_->building_;
    scene_->building_ = true;
    Object& root = instantiate(original, parent);
    root.transform().setPosition(position);
    root.transform().setRotation(rotation);
    scene_->building_ = wasBuilding;
    if (!wasBuilding) awakeTree(root);
    return root;
}

void Engine::awakeIfActive(Component& component) {
    if (component.awoken_ || !component.object_->activeInHierarchy()) return;
    component.awoken_ = true;
    component.lastActive_ = component.isActiveAndEnabled();
    component.awake();
}

void Engine::awakeTree(Object& root) {
    std::vector<Component*> pending;
    std::vector<Object*> stack{&root};
    while (!stack.empty()) {
        Object* o = stack.back();
        stack.pop_back();
        for (auto& c : o->components_) pending.push_back(c.get());
        for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(*it);
    }
    for (Component* c : pending) awakeIfActive(*c);
}

void Engine::activeChanged(Object& root) {
    awakeTree(root);
    std::vector<Object*> stack{&root};
    while (!stack.empty()) {
        Object* o = stack.back();
        stack.pop_back();
        for (auto& c : o->components_) {
            bool now = c->isActiveAndEnabled();
            if (now == c->lastActive_ || !c->awoken_) continue;
            c->lastActive_ = now;
            // Sequences end with their component's object going inactive.
            if (!now) c->stopAllSequences();
            c->enabledChanged(now);
        }
        for (Object* child : o->children_) stack.push_back(child);
    }
}

// ---- The frame ------------------------------------------------------------------------------

void Engine::frame(double deltaTime, const FrameInput& input) {
    time_.deltaTime = deltaTime;
    time_.time += deltaTime;
    ++time_.frameCount;
    startPending();
    runFixedSteps();
    dispatchInput(input);
    runPosted();
    forEachActive(kUpdate, [](Component& c) { c.update(); });
    stepSequences();
    tweens_.step(deltaTime);
    forEachActive(kLateUpdate, [](Component& c) { c.lateUpdate(); });
    forEachActive(kGui, [](Component& c) { c.gui(); });
    endOfFrame();
    store().betweenFrames(deltaTime);
}

void Engine::refreshLive() {
    if (live_.scene == scene_.get() && live_.version == scene_->version()) {
        if (live_.momentsStale) listMoments();
        return;
    }
    live_.scene = scene_.get();
    live_.version = scene_->version();
    // The scene keeps its behaviours and tells which colliders came and went: nothing here
    // looks at every object.
    live_.behaviours = scene_->behaviours();
    live_.unstarted.clear();
    for (Component* c : live_.behaviours)
        if (!c->started_) live_.unstarted.push_back(c);
    contacts_.follow(scene_->collidersCame());
    listMoments();
    live_.holdersStale = true;
}

void Engine::dropLive() {
    live_.version = ~0ull;
    live_.behaviours.clear();
    for (auto& list : live_.moments) list.clear();
    live_.unstarted.clear();
    live_.holders.clear();
    live_.momentsStale = live_.holdersStale = true;
}

void Engine::listMoments() {
    live_.momentsStale = false;
    static constexpr unsigned char kIdle[kMoments] = {Component::kIdleFixed, Component::kIdleUpdate,
                                                      Component::kIdleLate, Component::kIdleGui};
    for (int m = 0; m < kMoments; ++m) {
        std::vector<Component*>& list = live_.moments[m];
        list.clear();
        for (Component* c : live_.behaviours)
            if (!(c->idle_ & kIdle[m])) list.push_back(c);
    }
}

bool Engine::callable(const Component& c) {
    return c.enabled() && !c.pendingRemoval_ && !c.object_->pendingRemoval_ &&
           c.object_->activeInHierarchy();
}

template <class Call>
void Engine::forEachActive(int moment, Call call) {
    refreshLive();
    // Components created during the pass wait for the next frame: the list is not rebuilt
    // until the pass is over, and removals only happen at the end of the frame.
    const std::vector<Component*>& list = live_.moments[moment];
    const unsigned char idle = static_cast<unsigned char>(1 << moment);
    std::size_t count = list.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component& c = *list[i];
        if (!c.started_ || !callable(c)) continue;
        call(c);
        // A class without this moment: left out of the list from the next pass on.
        if (c.idle_ & idle) live_.momentsStale = true;
    }
}

void Engine::startPending() {
    // A start may create objects; they start in this same pass, before their first update.
    unsigned long long seen;
    do {
        refreshLive();
        seen = scene_->version();
        std::vector<Component*>& pending = starting_;
        pending.clear();
        for (Component* c : live_.unstarted)
            if (!c->started_ && c->awoken_ && callable(*c)) pending.push_back(c);
        if (pending.empty()) continue;
        for (Component* c : pending) {
            if (c->started_ || !callable(*c)) continue;
            c->started_ = true;
            c->start();
        }
        std::erase_if(live_.unstarted, [](const Component* c) { return c->started_; });
    } while (seen != scene_->version());
    starting_.clear();
}

void Engine::runFixedSteps() {
    time_.fixedAccumulator += time_.deltaTime;
    int steps = 0;
    while (time_.fixedAccumulator >= time_.fixedDeltaTime - 1e-9 && steps < 8) {
        time_.fixedAccumulator -= time_.fixedDeltaTime;
        ++steps;
        forEachActive(kFixedUpdate, [](Component& c) { c.fixedUpdate(); });
        detectTriggers();
    }
    // A long stall does not replay its whole backlog.
    if (steps == 8) time_.fixedAccumulator = 0;
}

namespace {

void tellBoth(BoxCollider& a, BoxCollider& b, bool entering) {
    auto tell = [entering](Object& target, BoxCollider& other) {
        auto& components = target.components();
        for (std::size_t i = 0; i < components.size(); ++i) {
            Component& c = *components[i];
            if (!c.isActiveAndEnabled()) continue;
            entering ? c.triggerEnter(other) : c.triggerLeave(other);
        }
    };
    tell(a.object(), b);
    tell(b.object(), a);
}

}  // namespace

void Engine::detectTriggers() {
    refreshLive();
    // What was reported since the last step; what the callbacks below report waits for the next.
    contacts_.noteChanged(scene_->changedObjects(), scene_->version());
    scene_->forgetChanges();
    contacts_.step();
    for (auto [trigger, other] : contacts_.leaving()) tellBoth(*trigger, *other, false);
    for (auto [trigger, other] : contacts_.entering()) tellBoth(*trigger, *other, true);
}

void Engine::stepSequences() {
    refreshLive();
    std::vector<Component*>& list = live_.holders;
    if (live_.holdersStale) {
        live_.holdersStale = false;
        list.clear();
        for (Component* c : live_.behaviours)
            if (!c->sequences_.empty()) list.push_back(c);
    }
    // Sequences begun during the pass wait for the next frame, as they would have anyway: a
    // sequence has taken its step for the frame it began in.
    std::size_t count = list.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component& c = *list[i];
        // By index: a step may start further sequences on the same component.
        for (std::size_t k = 0; k < c.sequences_.size(); ++k) {
            Sequence& s = c.sequences_[k];
            if (s.cancelled() || s.done() || !s.due(time_.time, time_.frameCount)) continue;
            if (!c.isActiveAndEnabled()) continue;
            c.sequences_[k].step(time_.frameCount, time_.deltaTime);
        }
    }
    for (std::size_t i = 0; i < count; ++i) {
        auto& sequences = list[i]->sequences_;
        if (!sequences.empty())
            std::erase_if(sequences, [](Sequence& s) { return s.done() || s.cancelled(); });
    }
    // Those left with none are looked at again only once they begin another.
    if (!live_.holdersStale)
        std::erase_if(list, [](const Component* c) { return c->sequences_.empty(); });
}

void Engine::endOfFrame() {
    scene_->sweep();
    if (live_.version != scene_->version()) dropLive();
    if (pendingScene_) {
        std::string name = std::move(*pendingScene_);
        pendingScene_.reset();
        carryOutSceneLoad(name);
    }
}

void Engine::carryOutSceneLoad(const std::string& name) {
    // Nothing overlaps in the new scene; the colliders leaving with the old one need not be
    // forgotten one by one.
    contacts_.clear();
    auto next = std::make_unique<Scene>(this, name);
    // Survivors move over whole, keeping their order, components and running sequences.
    std::vector<Object*> moving;
    for (auto& o : scene_->objects_)
        if (!o->pendingRemoval_ && o->survivesSceneChange()) moving.push_back(o.get());
    for (Object* o : moving) next->adopt(scene_->release(*o));
    for (auto& o : scene_->objects_) o->destroy();
    scene_->sweep();
    scene_ = std::move(next);
    // A new scene may reuse the old one's address, and come to the same version as it builds.
    live_ = LiveLists{};
    drawnScene_ = nullptr;
    camera_.reset();
    tweens_.clear();
    pressed_.reset();
    hovered_.reset();
    dragging_.reset();
    dragCandidate_.reset();
    tapArea_.reset();

    scene_->building_ = true;
    sceneBuilders_[name](*this, *scene_);
    scene_->building_ = false;
    std::vector<Object*> roots;
    for (auto& o : scene_->objects_)
        if (!o->parent()) roots.push_back(o.get());
    for (Object* root : roots) awakeTree(*root);
    for (std::size_t i = 0; i < scene_->objects_.size(); ++i) {
        Object& o = *scene_->objects_[i];
        for (std::size_t j = 0; j < o.components_.size(); ++j) {
            Component& c = *o.components_[j];
            if (c.awoken_ && !c.pendingRemoval_) c.sceneLoaded();
        }
    }
    store().checkpoint();
}

// ---- Taps -----------------------------------------------------------------------------------

namespace {

struct UiHit {
    Object* object = nullptr;
    int order = 0;
    long long rank = -1;
    bool absorbed = false;  // in the way, but appearing or going away
};

Vec2 toCanvas(Vec2 screen, float scale, int screenHeight) {
    return {screen.x / scale, (static_cast<float>(screenHeight) - screen.y) / scale};
}

bool takesTaps(const Object& o) {
    if (auto* image = o.getComponent<Image>(); image && image->raycastTarget && image->enabled())
        return true;
    if (auto* text = o.getComponent<Text>(); text && text->raycastTarget && text->enabled())
        return true;
    return false;
}

// An animation that changes an object's size or opacity: while it plays, the object and
// everything on it is appearing or going away, and takes no tap.
bool inTransition(const Object& o) {
    auto* animation = o.getComponent<Animation>();
    if (!animation || !animation->isPlaying()) return false;
    const AnimationClip* clip = animation->clip(animation->current());
    if (!clip) return false;
    for (const AnimationTrack& track : clip->tracks)
        if (track.property != AnimationTrack::Property::Position) return true;
    return false;
}

bool scaledToNothing(const Object& o) {
    constexpr float kNothing = 1e-3f;
    const Vec3& s = o.transform().localScale();
    return std::abs(s.x) < kNothing || std::abs(s.y) < kNothing;
}

// Inside a list only the part within the list's view is seen, and only that part takes taps.
bool outsideItsList(const Object& o, Vec2 canvasPoint) {
    for (const Object* p = o.parent(); p; p = p->parent()) {
        if (!p->getComponent<ScrollView>()) continue;
        auto* view = p->getComponent<RectTransform>();
        if (view && !view->canvasRect().contains(canvasPoint)) return true;
    }
    return false;
}

enum class TapStand { Takes, Absorbs, Absent };

// What an element under a tap does with it. Scaled to nothing, it is not there for the player
// and the tap goes to what lies behind; popping in, shrinking away or fading with its panel, it
// is in the way but takes nothing.
TapStand standFor(const Object& element) {
    TapStand stand = TapStand::Takes;
    for (const Object* o = &element; o; o = o->parent()) {
        if (scaledToNothing(*o)) return TapStand::Absent;
        if (inTransition(*o)) stand = TapStand::Absorbs;
    }
    return stand;
}

bool solidFor3dTaps(const WorldBox& world) {
    constexpr float kNothing = 1e-4f;
    return world.half.x > kNothing && world.half.y > kNothing && world.half.z > kNothing;
}

}  // namespace

Object* Engine::hitTest(Vec2 screen) const {
    // The scene is on its way out: the player is leaving it.
    if (sceneChangeUnderWay()) return nullptr;
    // Interface first: the last drawn element under the point, on the highest canvas.
    UiHit best;
    for (Object* o : scene_->rectObjects()) {
        long long rank = o->serial();  // in creation order, like the objects
        if (o->pendingRemoval_ || !o->activeInHierarchy() || !takesTaps(*o)) continue;
        if (Object* modal = modal_.get(); modal && o != modal && !o->isDescendantOf(*modal))
            continue;
        auto* rect = o->getComponent<RectTransform>();
        Canvas* canvas = rect ? rect->canvas() : nullptr;
        if (!canvas || !canvas->isActiveAndEnabled()) continue;
        float scale = canvas->scaleFactor(screenWidth_, screenHeight_);
        Vec2 point = toCanvas(screen, scale, screenHeight_);
        if (!rect->canvasRect().contains(point) || outsideItsList(*o, point)) continue;
        TapStand stand = standFor(*o);
        if (stand == TapStand::Absent) continue;
        if (!best.object || canvas->sortingOrder > best.order ||
            (canvas->sortingOrder == best.order && rank > best.rank))
            best = {o, canvas->sortingOrder, rank, stand == TapStand::Absorbs};
    }
    if (best.object || modal_) return best.absorbed ? nullptr : best.object;

    Camera* cam = camera();
    if (!cam) return nullptr;
    Vec3 origin, direction;
    cam->screenRay(screen, screenWidth_, screenHeight_, origin, direction);
    // The trigger contacts know where every collider stands.
    BoxCollider* nearest = contacts_.firstOnRay(origin, direction, *scene_, solidFor3dTaps);
    return nearest ? &nearest->object() : nullptr;
}

std::optional<Vec2> Engine::tapPoint(const Object& object) const {
    if (auto* rect = object.getComponent<RectTransform>()) {
        Canvas* canvas = rect->canvas();
        float scale = canvas ? canvas->scaleFactor(screenWidth_, screenHeight_) : 1;
        Vec2 c = rect->canvasRect().center();
        return Vec2{c.x * scale, static_cast<float>(screenHeight_) - c.y * scale};
    }
    Camera* cam = camera();
    auto* box = object.getComponent<BoxCollider>();
    if (!cam || !box) return std::nullopt;
    Vec2 screen;
    if (!cam->worldToScreen(box->worldBox().center, screenWidth_, screenHeight_, screen)) {
        return std::nullopt;
    }
    return screen;
}

namespace {

template <class Call>
void tellObject(Object* target, Call call) {
    if (!target) return;
    auto& components = target->components();
    for (std::size_t i = 0; i < components.size(); ++i) {
        Component& c = *components[i];
        if (c.isActiveAndEnabled()) call(c);
    }
}

}  // namespace

Vec2 Engine::canvasPoint(const Object& under, Vec2 screen) const {
    Canvas* canvas = under.getComponentInParent<Canvas>();
    float scale = canvas ? canvas->scaleFactor(screenWidth_, screenHeight_) : 1;
    return toCanvas(screen, scale, screenHeight_);
}

namespace {

// The scroll view and its content both hear when a drag begins and ends.
template <class Call>
void tellDragListeners(ScrollView& view, Call call) {
    tellObject(&view.object(), call);
    if (RectTransform* content = view.content.get();
        content && &content->object() != &view.object())
        tellObject(&content->object(), call);
}

}  // namespace

void Engine::pointerPress(Vec2 screen) {
    Object* hit = hitTest(screen);
    pressed_ = hit;
    clickEligible_ = true;
    pressPoint_ = screen;
    dragCandidate_.reset();
    if (!hit) return;
    // A press over a list stops its glide; it becomes a drag only once the pointer moves on.
    if (auto* view = hit->getComponentInParent<ScrollView>(); view && view->isActiveAndEnabled()) {
        view->stopMovement();
        dragCandidate_ = view;
    }
    tellObject(hit, [](Component& c) { c.press(); });
}

void Engine::beginDrag(ScrollView& view, Vec2 screen) {
    dragging_ = &view;
    dragCandidate_.reset();
    clickEligible_ = false;  // a press that turned into a drag clicks nothing
    view.beginDrag(canvasPoint(view.object(), pressPoint_));
    tellDragListeners(view, [](Component& c) { c.dragBegin(); });
    if (ScrollView* still = dragging_.get()) still->drag(canvasPoint(still->object(), screen));
}

void Engine::pointerMove(Vec2 screen) {
    Object* hit = hitTest(screen);
    if (hit != hovered_.get()) {
        tellObject(hovered_.get(), [](Component& c) { c.pointerLeave(); });
        hovered_ = hit;
        tellObject(hit, [](Component& c) { c.pointerEnter(); });
    }
    if (ScrollView* candidate = dragCandidate_.get()) {
        Vec2 moved = screen - pressPoint_;
        if (candidate->isActiveAndEnabled() &&
            moved.x * moved.x + moved.y * moved.y >= dragThreshold * dragThreshold)
            beginDrag(*candidate, screen);
        return;
    }
    if (ScrollView* view = dragging_.get()) view->drag(canvasPoint(view->object(), screen));
}

void Engine::pointerRelease(Vec2 screen) {
    dragCandidate_.reset();
    if (ScrollView* view = dragging_.get()) {
        dragging_.reset();
        view->endDrag();
        tellDragListeners(*view, [](Component& c) { c.dragEnd(); });
    }
    Object* pressed = pressed_.get();
    pressed_.reset();
    if (!pressed) return;
    bool over = clickEligible_ && hitTest(screen) == pressed;
    tellObject(pressed, [](Component& c) { c.release(); });
    if (over) tellObject(pressed, [](Component& c) { c.click(); });
}

void Engine::dispatchInput(const FrameInput& input) {
    backDown_ = input.backDown;
    if (input.backDown) backHeld_ = true;
    if (input.backUp) backHeld_ = false;
    for (const PointerEvent& e : input.pointer) {
        switch (e.kind) {
            case PointerEvent::Kind::Press:
                pointerPress(e.screen);
                break;
            case PointerEvent::Kind::Move:
                pointerMove(e.screen);
                break;
            case PointerEvent::Kind::Release:
                pointerRelease(e.screen);
                break;
        }
    }
    Object* area = tapArea_.get();
    if (area && area->activeInHierarchy()) {
        auto* box = area->getComponent<BoxCollider>();
        bool takes = box && box->live() && !modal_ && !sceneChangeUnderWay();
        if (input.tapAreaPress && takes) tellObject(area, [](Component& c) { c.press(); });
        if (input.tapAreaRelease && takes) {
            tellObject(area, [](Component& c) { c.release(); });
            tellObject(area, [](Component& c) { c.click(); });
        }
    }
}

}  // namespace rs
