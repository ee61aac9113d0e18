// The engine: game time, the current scene, templates, input, and the order of a frame's moments.
//
// One frame, in this order:
//   1. Time advances by the frame's duration.
//   2. Start: every active component that has not started yet starts (so a component added
//      during the previous frame starts before its first update).
//   3. Fixed steps, as many as the accumulated time needs (0.02 s each): fixedUpdate on every
//      active component, then trigger enter and leave from the colliders' overlaps.
//   4. Input: the back key's state for the frame; the pointer's events in order: a press (over
//      a scroll view it stops the list's glide), moves (past the drag threshold a press over a
//      scroll view becomes a drag: dragBegin to the view and its content, the list follows the
//      pointer, and the press will click nothing), a release (dragEnd, release, and click when
//      still over the pressed object). Then the answers of outside services whose time has come.
//      A tap reaches only what a player could see taking it (see hitTest), and nothing while the
//      scene is being left.
//   5. update on every active component.
//   6. Timed sequences whose wait has passed take their next step. Then tweens carry their
//      objects on by the frame's duration; those that arrive call back, in starting order.
//   7. lateUpdate on every active component (scroll views glide here).
//   8. The GUI pass.
//   9. End of frame: objects and components marked for removal go; a requested scene change is
//      carried out (old objects go except survivors, the new scene is built, every component is
//      created, then sceneLoaded runs on every live component; they start in the next frame).
//  10. Between frames: the settings store's housekeeping (retrying a save that could not be
//      opened or written, folding back a journal that has grown long).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/audio_backend.h"
#include "platform/date_time.h"
#include "platform/draw_kept.h"
#include "platform/draw_list.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/object_list.h"
#include "platform/picture.h"
#include "platform/random.h"
#include "platform/services.h"
#include "platform/settings_store.h"
#include "platform/templates.h"
#include "platform/trigger_contacts.h"
#include "platform/tween.h"

namespace rs {

class BoxCollider;
class BoxMesh;
class Camera;
class Canvas;
class Image;
class Light;
class Outline;
class RectTransform;
class ScrollView;
class ViewVolume;
class Scrollbar;
class Sky;
class Slider;
class Text;

struct GameTime {
    double deltaTime = 0;
    double fixedDeltaTime = 0.02;
    double time = 0;  // game time since start
    long long frameCount = 0;
    double fixedAccumulator = 0;
};

// What the running platform offers besides the engine itself.
struct EngineServices {
    SettingsStore* store = nullptr;         // required
    AudioBackend* audio = nullptr;          // null: silence
    Log* log = nullptr;                     // required
    GamesService* games = nullptr;          // null: a stand-in that only records submissions
    AdsService* ads = nullptr;              // null: no videos (loading fails)
    AnalyticsService* analytics = nullptr;  // null: events go nowhere
};

class Engine {
public:
    using SceneBuilder = std::function<void(Engine&, Scene&)>;
    using StaticFields = std::function<void(FieldVisitor&)>;

    explicit Engine(EngineServices services);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    Log& log() { return *services_.log; }
    SettingsStore& store() { return *services_.store; }
    AudioBackend& audio() { return *audio_; }
    GamesService& games() { return *games_; }
    AdsService& ads() { return *ads_; }
    AnalyticsService& analytics() { return *analytics_; }
    // Runs `callback` on the main thread in the first frame at least `delaySeconds` from now.
    void post(double delaySeconds, std::function<void()> callback);

    // A screen shown over the game (a leaderboard, a video): while it is up, taps reach only the
    // interface below `root` and the back key is its alone.
    void setModal(Object* root) { modal_ = root; }
    Object* modal() const { return modal_.get(); }
    bool modalBackKeyDown() const { return backDown_ && modal_; }
    Random& random() { return random_; }
    const GameTime& time() const { return time_; }
    const double* clock() const { return &time_.time; }
    DateTime localNow() const { return clock_.now(time_.time); }
    void setLocalDate(const DateTime& moment) { clock_.override(moment, time_.time); }

    // Scenes by exact name.
    void registerScene(std::string name, SceneBuilder builder);
    bool hasScene(std::string_view name) const {
        return sceneBuilders_.count(std::string(name)) > 0;
    }
    // Carried out at the end of the frame. An unknown name logs an error and changes nothing.
    void loadScene(std::string_view name);
    // Carried out now: for start-up and tests, between frames.
    bool loadSceneNow(std::string_view name);
    // One change of scene at a time. A delayed change holds the scene from the start of its
    // fade-out until it loads the next one: false when another change holds it already. While a
    // change is under way no tap reaches the scene being left.
    bool holdSceneChange();
    void releaseSceneChange() { sceneChangeHeld_ = false; }
    bool sceneChangeUnderWay() const { return sceneChangeHeld_ || pendingScene_.has_value(); }
    Scene& scene() { return *scene_; }
    const Scene& scene() const { return *scene_; }
    TemplateLibrary& templates() { return templates_; }
    // Pictures made while the game runs, kept across scenes.
    PictureLibrary& pictures() { return pictures_; }
    // Eased moves of objects; a scene change ends them all.
    Tweens& tweens() { return tweens_; }

    // A copy of a template (or of any object tree) in the current scene.
    Object& instantiate(const Object& original, Object* parent = nullptr);
    Object& instantiate(const Object& original, Vec3 position, Quat rotation,
                        Object* parent = nullptr);

    // Advances one frame of `deltaTime` seconds with this frame's input.
    void frame(double deltaTime, const FrameInput& input = {});

    // The screen the scene is shown on, in pixels.
    void setScreenSize(int width, int height);
    int screenWidth() const { return screenWidth_; }
    int screenHeight() const { return screenHeight_; }
    Camera* camera() const;

    // The back key, as components read it during the frame.
    bool backKeyDown() const { return backDown_ && !modal_; }
    bool backKeyHeld() const { return backHeld_ && !modal_; }

    // Tap targets: interface elements in front of the world. Nothing hidden or scaled to nothing
    // takes a tap; an element popping in, shrinking or fading through an animation stops it and
    // takes nothing.
    Object* hitTest(Vec2 screen) const;
    // Screen centre of what a tap on this object would hit, if it is on screen.
    std::optional<Vec2> tapPoint(const Object& object) const;
    // The object the current tap went down on, until it is released.
    Object* pressedObject() const { return pressed_.get(); }
    // Pixels a press over a scroll view must move before it becomes a drag of the list.
    float dragThreshold = 10;
    // The object set as the run's tap area (Space taps it).
    void setTapArea(Object* object) { tapArea_ = object; }

    // What the frame shows.
    void buildDrawList(DrawList& list) const;
    // The same, as if no list had been built before: what every kept part must come to.
    void buildDrawListAfresh(DrawList& list) const;

    // Frame pacing the game asks for; the window front end reads them.
    int targetFrameRate = -1;
    int vSyncCount = 1;

    // Static fields of game components, published by component type name.
    void publishStatics(std::string typeName, StaticFields fields);
    const StaticFields* statics(std::string_view typeName) const;

    // A component began a sequence: the engine looks for sequences to step there too.
    void sequencesBegan() { live_.holdersStale = true; }

    // What each part of an original became in its copy (the scratch of instantiate).
    struct CopyPairs {
        std::vector<std::pair<const Object*, Object*>> objects;
        std::vector<std::pair<const Component*, Component*>> components;
        std::vector<Component*> copies;  // in the order they were made
    };

    // Live objects in the current scene.
    std::size_t liveObjectCount() const { return scene_->objects().size(); }
    long long nextSerial() { return ++serial_; }

private:
    friend class Object;
    friend class ObjectList;

    void startPending();
    void runFixedSteps();
    void detectTriggers();
    void dispatchInput(const FrameInput& input);
    void pointerPress(Vec2 screen);
    void pointerRelease(Vec2 screen);
    void pointerMove(Vec2 screen);
    void beginDrag(ScrollView& view, Vec2 screen);
    Vec2 canvasPoint(const Object& under, Vec2 screen) const;
    template <class Call>
    void forEachActive(int moment, Call call);
    // The scene's behaviours and colliders in creation order, rebuilt when the scene changes.
    void refreshLive();
    // The lists name components that may have gone: they are made again before their next use.
    void dropLive();
    void listMoments();
    // A collider of the scene goes (freed by the sweep, or moved to the next scene).
    void colliderLeaving(const BoxCollider& box) { contacts_.forget(box); }
    // An object leaves `list` (it goes, or moves to another list): the display list forgets it
    // at once, so that it never reads it again, and takes the rest on without listing them anew.
    void objectLeaving(const ObjectList& list, const Object& object);
    static bool callable(const Component& component);
    void stepSequences();
    void endOfFrame();
    void carryOutSceneLoad(const std::string& name);
    void awakeTree(Object& root);
    void awakeIfActive(Component& component);
    void activeChanged(Object& root);

    EngineServices services_;
    std::unique_ptr<AudioBackend> silence_;
    AudioBackend* audio_;
    std::unique_ptr<GamesService> offlineGames_;
    GamesService* games_;
    std::unique_ptr<AdsService> noAds_;
    AdsService* ads_;
    std::unique_ptr<AnalyticsService> noAnalytics_;
    AnalyticsService* analytics_;
    struct Posted {
        double due;
        long long order;
        std::function<void()> callback;
    };
    std::vector<Posted> posted_;
    long long postedCount_ = 0;
    Ref<Object> modal_;
    void runPosted();
    Random random_;
    LocalClock clock_;
    GameTime time_;
    std::map<std::string, SceneBuilder> sceneBuilders_;
    std::map<std::string, StaticFields, std::less<>> statics_;
    std::unique_ptr<Scene> scene_;
    TemplateLibrary templates_{this};
    PictureLibrary pictures_;
    Tweens tweens_;
    std::optional<std::string> pendingScene_;
    bool sceneChangeHeld_ = false;
    long long serial_ = 0;
    int screenWidth_ = 540, screenHeight_ = 960;
    bool backDown_ = false, backHeld_ = false;
    Ref<Object> pressed_;
    Ref<Object> hovered_;
    Ref<ScrollView> dragCandidate_;  // pressed over, not yet moved past the threshold
    Ref<ScrollView> dragging_;
    Vec2 pressPoint_;
    bool clickEligible_ = true;
    Ref<Object> tapArea_;
    TriggerContacts contacts_;
    mutable Ref<Camera> camera_;
    mutable unsigned long long cameraVersion_ = 0;
    mutable std::vector<Canvas*> drawCanvases_;
    // The scene's objects that carry something the display list shows, in scene order with what
    // they carry, listed again only when objects or components came or went.
    struct Drawn {
        Object* object;
        Canvas* canvas;
        Light* light;
        Sky* sky;
    };
    // What the display list keeps from one list to the next.
    mutable DrawKept drawKept_;
    // The nodes and boxes are listed afresh with the drawn objects (after
    // DrawKept::startListing), each taking what it kept in the lists before.
    void finishDrawNodes() const;
    // Or made longer by the boxes of objects made since (those gone already dropped), after the
    // `boxesBefore` there were.
    void extendDrawNodes(std::size_t boxesBefore) const;
    void listLamps(std::size_t from) const;
    // The drawn objects less those gone, as they stood; false, changing nothing, when one left
    // stands below one gone.
    bool dropGoneDrawn() const;
    // The node of `object`, its parent's listed before it.
    int drawNodeOf(const Object& object) const;
    void addDrawnBox(const Object& object, const BoxMesh& mesh, const Light* light,
                     const Canvas* canvas) const;
    // Every node's world matrix and every shown box's for this list, and their centres.
    void updateDrawNodes() const;
    void changeDrawNode(std::size_t at) const;
    // What each box shows, read again when the scene's appearance changed.
    void readDrawnBoxes() const;
    void changeDrawnBox(std::size_t at) const;
    Mat4 drawWorldOf(std::size_t node) const;
    void addBoxesInView(DrawList& list, const ViewVolume& view) const;
    // The boxes in view from `fromBox` on, into the list from its `copied`th on.
    void copyBoxesInView(DrawList& list, std::size_t fromBox, std::size_t copied) const;
    void writePlacesInView(DrawList& list) const;
    // Each canvas's tree as the interface is painted, an object after its parent, listed with
    // the drawn objects: what each object shows, and where its subtree ends.
    struct DrawnWidget {
        const Object* object;
        RectTransform* rect;
        Image* image;
        Slider* slider;
        Scrollbar* scrollbar;
        Text* text;
        Outline* outline;
        bool canvas;
        std::size_t end;
    };
    void listWidgets(const Object& object) const;
    mutable std::vector<DrawnWidget> drawnWidgets_;
    mutable std::vector<std::pair<const Canvas*, std::size_t>> drawnTrees_;  // where each starts
    void listDrawn() const;
    mutable std::vector<Drawn> drawn_;
    mutable const Scene* drawnScene_ = nullptr;
    mutable unsigned long long drawnVersion_ = 0;
    // The serial of the last of the scene's objects listed, and the count of objects gone then
    // (see ObjectList::removals).
    mutable long long drawnLastSerial_ = -1;
    mutable unsigned long long drawnRemovals_ = 0;
    // The every-frame moments, as indices into LiveLists::moments.
    enum Moment { kFixedUpdate, kUpdate, kLateUpdate, kGui, kMoments };
    struct LiveLists {
        const Scene* scene = nullptr;
        unsigned long long version = ~0ull;
        std::vector<Component*> behaviours;
        // Per moment, the behaviours that may have it (those whose class has it not are left
        // out once found out), in creation order.
        std::vector<Component*> moments[kMoments];
        bool momentsStale = true;
        std::vector<Component*> unstarted;  // behaviours not started at the last listing
        std::vector<Component*> holders;    // behaviours with sequences, in creation order
        bool holdersStale = true;
    } live_;
    std::vector<Component*> starting_;  // scratch of startPending
    CopyPairs copyPairs_;
    bool copying_ = false;
};

}  // namespace rs
