// Which trigger volumes overlap which colliders, kept from one fixed step to the next.
//
// Nothing is looked at unless it was reported: the scene lists every object whose placement, state
// or colliders changed (see Object::placementChanged), and a step looks only at the colliders on
// those objects and below them. A pair of colliders neither of which changed keeps its overlap; a
// changed collider is tested only against those in the same strips along x (the track runs along
// z) whose span along z meets its own. So colliders that stand still cost nothing at all, and a
// step allocates nothing once the scene's lists have settled.
#pragma once

#include <climits>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/collider.h"
#include "platform/ref.h"
#include "platform/world_box_cache.h"

namespace rs {

class Object;

class TriggerContacts {
public:
    using Contact = std::pair<BoxCollider*, BoxCollider*>;  // the trigger first

    // The scene's colliders in creation order, after they came or went: what was known about
    // the ones still there is kept, and the overlaps of the ones that went are forgotten.
    void adopt(const std::vector<BoxCollider*>& colliders);
    // A new scene: nothing overlaps any more, and nobody is told.
    void clear();
    // The objects the scene reported: the colliders on them and below them are looked at again
    // in the next step. Call after `adopt` has seen the scene's current colliders.
    void noteChanged(const std::vector<Object*>& objects);

    // Brings the overlaps up to date. Then `leaving()` holds the overlaps that ended, in the order
    // they were found, and `entering()` the new ones, in creation order of their colliders.
    void step();
    const std::vector<Contact>& leaving() const { return leaving_; }
    const std::vector<Contact>& entering() const { return entering_; }

private:
    // Strips along x, kBandWidth wide; a box reaching over more than kMaxBands of them (or out
    // to where they are not counted) stands in the one wide strip, which every test looks at.
    static constexpr float kBandWidth = 128;
    static constexpr int kMaxBands = 4;
    static constexpr int kWide = INT_MIN;

    // The strips a collider stands in, from..to; none when from > to.
    struct Bands {
        int from = 1, to = 0;
        bool empty() const { return from > to; }
        bool has(int key) const { return from <= key && key <= to; }
    };
    struct Entry {
        Ref<BoxCollider> handle;  // tells whether the collider is still there when lists change
        BoxCollider* box = nullptr;
        WorldBox world;
        WorldBoxCache placed;  // world's makings, so that a box that only moved costs little
        Bands bands, bandsBefore;
        bool eligible = false;
        bool trigger = false;
        bool changed = false;  // in this step
        bool dirty = false;    // to be looked at in the next step
    };
    // An entry's bounds, kept in a strip in order of their lowest z.
    struct Span {
        float minZ, maxZ, minX, maxX, minY, maxY;
        std::uint32_t entry;
    };
    struct Band {
        int key = 0;
        float longestZ = 0;  // no span in the strip is longer along z
        std::vector<Span> spans;
    };
    // Indices into entries_, the trigger first (two triggers in creation order).
    struct Pair {
        std::uint32_t first, second;
        auto operator<=>(const Pair&) const = default;
    };

    static bool eligible(const BoxCollider& box);
    static Bands bandsOf(const WorldBox& box);
    void mark(BoxCollider& box);
    bool refresh();
    void placeChanged();
    void touch(Bands bands);
    Band& bandAt(int key);
    void rebuild(Band& band);
    void testChanged();
    void testAgainstOthers(std::uint32_t changed);
    void testIn(const Band& band, std::uint32_t index);
    void collectChanges();
    static Pair unordered(Pair pair);
    Span spanOf(std::uint32_t index) const;

    std::vector<Entry> entries_, spare_;
    std::vector<Band> bands_;  // by key; the wide strip first when there is one
    std::vector<int> touched_;
    std::vector<Pair> pairs_, next_;
    std::vector<Pair> keysBefore_, keysNow_;
    std::vector<std::uint32_t> dirty_, changed_;
    std::vector<Object*> walk_;
    std::vector<int> remap_;
    std::vector<Contact> leaving_, entering_;
};

}  // namespace rs
