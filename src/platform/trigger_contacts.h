// Which trigger volumes overlap which colliders, kept from one fixed step to the next.
//
// Nothing is looked at unless it was reported: the scene lists every object whose placement, state
// or colliders changed (see Object::placementChanged), and a step looks only at the colliders on
// those objects and below them. A pair of colliders neither of which changed keeps its overlap.
// Colliders that changed lately (the scrolling map moves at every step) are kept together, in
// order along z (the track runs along z), and swept against each other in one pass; those that
// have stood still for a while stand in strips along x, where a changed collider is tested only
// against those whose span along z meets its own. So colliders that stand still cost nothing at
// all, and a step allocates nothing once the scene's lists have settled.
#pragma once

#include <climits>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/collider.h"
#include "platform/object_list.h"
#include "platform/world_box_cache.h"

namespace rs {

class Object;

class TriggerContacts {
public:
    using Contact = std::pair<BoxCollider*, BoxCollider*>;  // the trigger first

    // Takes the colliders that came to the scene since the last call: they are looked at in the
    // next step.
    void follow(std::vector<BoxCollider*>& came);
    // A collider leaves the scene (the sweep at the end of a frame is about to free it, or its
    // object moves to another scene): its overlaps are forgotten at once, untold, and nothing
    // here points at it any more, so that a tap before the next frame never looks at it.
    void forget(const BoxCollider& box);
    // A new scene: nothing overlaps any more, and nobody is told.
    void clear();
    // The objects the scene reported: the colliders on them and below them are looked at again
    // in the next step. Call after `follow` has seen the scene's current colliders.
    // `version` is the scene's (ObjectList::version): while it stands, the colliders found below
    // an object are remembered, so that an object reported at every step (the scrolling map) is
    // walked once per change of the scene's objects.
    void noteChanged(const std::vector<Object*>& objects, unsigned long long version);

    // Brings the overlaps up to date. Then, until a collider is forgotten, `leaving()` holds the
    // overlaps that ended, in the order they were found, and `entering()` the new ones, in
    // creation order of their colliders.
    void step();
    const std::vector<Contact>& leaving() const { return leaving_; }
    const std::vector<Contact>& entering() const { return entering_; }

    // The collider's world box as the last step computed it, if nothing reported since can have
    // changed it (the same box worldBox() gives now); else null.
    const WorldBox* cachedBox(const BoxCollider& box) const;
    // The live collider a ray from `origin` meets first, among the boxes `takes` accepts (of
    // two at the same distance, the one made first): what has not moved since the last step is
    // found through the strips, without a look at anything the ray passes far from.
    using BoxTest = bool (*)(const WorldBox&);
    BoxCollider* firstOnRay(Vec3 origin, Vec3 direction, const ObjectList& scene,
                            BoxTest takes) const;

private:
    // Strips along x, kBandWidth wide; a box reaching over more than kMaxBands of them (or out
    // to where they are not counted) stands in the one wide strip, which every test looks at.
    static constexpr float kBandWidth = 128;
    static constexpr int kMaxBands = 4;
    static constexpr int kWide = INT_MIN;
    // Steps a collider must stand still before it goes from the moving ones to the strips: one
    // that moves every other step would otherwise go back and forth.
    static constexpr unsigned long long kSettle = 8;

    // The strips a collider stands in, from..to; none when from > to.
    struct Bands {
        int from = 1, to = 0;
        bool empty() const { return from > to; }
        bool has(int key) const { return from <= key && key <= to; }
    };
    // Where a collider stands in creation order: its object's serial, then its place among the
    // components attached to the object (past a million of them on one object, they tie).
    using Order = std::uint64_t;
    static Order orderOf(const BoxCollider& box);
    // Where an entry's bounds are kept: nowhere (not eligible, or its box is not finite), with
    // the colliders that moved lately, or in the strips.
    enum class Place : std::uint8_t { kNowhere, kMoving, kStrips };
    struct Entry {
        BoxCollider* box = nullptr;  // none: a free slot
        WorldBox world;
        WorldBoxCache placed;  // world's makings, so that a box that only moved costs little
        Bands bands;           // the strips its box reaches over
        Place place = Place::kNowhere;
        unsigned long long changedAt = 0;  // the step that last found it changed
        bool eligible = false;
        bool trigger = false;
        bool dirty = false;  // to be looked at in the next step
    };
    // An entry's bounds, kept in a strip in order of their lowest z.
    struct Span {
        float minZ, maxZ, minX, maxX, minY, maxY;
        std::uint32_t entry;
        bool trigger;  // the entry's, at hand where the sweeps look
    };
    struct Band {
        int key = 0;
        float longestZ = 0;    // no span in the strip is longer along z
        Vec3 lowest, highest;  // bounds of all its spans
        std::vector<Span> spans;
    };
    // Slots in entries_, the trigger first (two triggers in creation order).
    struct Pair {
        std::uint32_t first, second;
        auto operator<=>(const Pair&) const = default;
    };

    static bool eligible(const BoxCollider& box);
    void add(BoxCollider& box);
    void forgetWalks();
    bool before(std::uint32_t a, std::uint32_t b) const { return orders_[a] < orders_[b]; }
    bool before(Pair a, Pair b) const;
    static Bands bandsOf(const WorldBox& box);
    void mark(BoxCollider& box);
    bool refresh();
    void placeChanged();
    void settleStill();
    void touch(Bands bands);
    Band& bandAt(int key);
    void rebuild(Band& band);
    void rebuildMoving();
    void settle(Band& band);
    static void sortByLowestZ(std::vector<Span>& spans);
    void boundStrips();
    void testChanged();
    void sweepMoving();
    void testAgainstStrips(std::uint32_t moving);
    void testIn(const Band& band, std::uint32_t index);
    // The first span in a strip whose lowest z is not below `z`.
    static const Span* firstReaching(const std::vector<Span>& spans, float z);
    void found(std::uint32_t a, std::uint32_t b);
    void collectChanges();
    Span spanOf(std::uint32_t index) const;

    std::vector<Entry> entries_;
    // By slot, beside the entries, so that the sorts and scans read nothing else.
    std::vector<Order> orders_;
    std::vector<std::uint8_t> changedFlag_;  // changed in this step
    std::vector<std::uint32_t> free_;
    std::vector<Band> bands_;  // by key; the wide strip first when there is one
    // The colliders that moved lately, in order of their lowest z (its key and bounds mean
    // nothing).
    Band moving_;
    unsigned long long steps_ = 0;
    unsigned long long settleAt_ = ~0ull;  // the step when the first moving one has stood long
    std::vector<int> touched_;
    std::vector<std::uint32_t> joiningStrips_, joiningMoving_;
    std::vector<Pair> pairs_, next_;
    std::vector<Pair> found_, merged_;  // found in this step; kept and found together
    // The last step's found pairs as they were found, and in creation order; the order stands
    // until a slot changes hands.
    std::vector<Pair> foundAsBefore_, foundSorted_;
    bool sortedStands_ = false;
    // The pairs kept at the last step that merged; while they and the found ones stand, the
    // overlaps held are that merge.
    std::vector<Pair> keptBefore_;
    bool mergedStands_ = false;
    // Bounds of every span in the strips, worked out again whenever a strip is.
    Vec3 stripsLowest_, stripsHighest_;
    std::vector<Pair> gone_, came_;
    std::vector<std::uint32_t> dirty_, changed_;
    mutable std::vector<const Object*> walk_;
    // The colliders on and below objects walked since the scene's objects last changed.
    struct Walked {
        const Object* root = nullptr;
        std::vector<BoxCollider*> boxes;
    };
    const std::vector<BoxCollider*>& collidersOnAndBelow(Object& root);
    // The first walkedCount_ are current; the rest keep storage, and nothing else.
    std::vector<Walked> walked_;
    std::size_t walkedCount_ = 0;
    unsigned long long walkedVersion_ = ~0ull;
    std::vector<Contact> leaving_, entering_;
};

}  // namespace rs
