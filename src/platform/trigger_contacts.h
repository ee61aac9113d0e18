// Which trigger volumes overlap which colliders, kept from one fixed step to the next.
//
// Each collider's world box is cached with the placements it was computed from (its own and its
// parents'); a collider whose placements, size and state are unchanged is not computed again, and
// a pair of colliders neither of which changed keeps its overlap. A changed collider is tested
// only against those whose span along z (where the track runs) meets its own. So a step costs a
// look at every collider plus the tests of the changed ones, and allocates nothing once the
// scene's lists have settled.
#pragma once

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/collider.h"
#include "platform/ref.h"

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

    // Brings the overlaps up to date. Then `leaving()` holds the overlaps that ended, in the order
    // they were found, and `entering()` the new ones, in creation order of their colliders.
    void step();
    const std::vector<Contact>& leaving() const { return leaving_; }
    const std::vector<Contact>& entering() const { return entering_; }

private:
    // An object's own placement, as a world box was computed from it.
    struct Placement {
        const Object* object = nullptr;
        Vec3 position;
        Quat rotation;
        Vec3 scale;
    };
    static constexpr int kChainDepth = 6;  // deeper colliders are computed again at every step

    struct Entry {
        Ref<BoxCollider> handle;  // tells whether the collider is still there when lists change
        BoxCollider* box = nullptr;
        WorldBox world;
        Vec3 center, size;
        std::array<Placement, kChainDepth> chain;
        int depth = -1;  // placements in `chain`; -1: none recorded
        bool eligible = false;
        bool trigger = false;
        bool changed = false;
    };
    // An entry's bounds, kept in order of their lowest z; absent (ineligible) ones sort last.
    struct Span {
        float minZ, maxZ, minX, maxX, minY, maxY;
        std::uint32_t entry;
    };
    // Indices into entries_, the trigger first (two triggers in creation order).
    struct Pair {
        std::uint32_t first, second;
        auto operator<=>(const Pair&) const = default;
    };

    static bool eligible(const BoxCollider& box);
    static bool placementsMatch(const Entry& entry);
    static void record(Entry& entry);
    bool refresh();
    void sortSpans();
    void testChanged();
    void testAgainstOthers(std::uint32_t changed);
    void collectChanges();
    static Pair unordered(Pair pair);
    Span spanOf(std::uint32_t index) const;

    std::vector<Entry> entries_, spare_;
    std::vector<Span> spans_, spareSpans_;
    std::vector<std::uint32_t> spanOf_;  // where each entry's span stands in spans_
    float longestZ_ = 0;  // no eligible span is longer along z (it may be an overestimate)
    std::vector<Pair> pairs_, next_;
    std::vector<Pair> keysBefore_, keysNow_;
    std::vector<std::uint32_t> changed_;
    std::vector<int> remap_;
    std::vector<bool> keptScratch_;
    std::vector<Contact> leaving_, entering_;
};

}  // namespace rs
