// Overlaps of trigger volumes kept between fixed steps, tested again only where something changed.
#include "platform/trigger_contacts.h"

#include <algorithm>
#include <limits>

#include "platform/object.h"

namespace rs {

namespace {

constexpr float kAbsent = std::numeric_limits<float>::infinity();

bool samePlacement(const Vec3& a, const Vec3& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

bool samePlacement(const Quat& a, const Quat& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

}  // namespace

bool TriggerContacts::eligible(const BoxCollider& box) {
    // What live() and a removal still to come say, read in place: this runs for every collider.
    const Object& o = *box.object_;
    return box.enabled && !box.pendingRemoval_ && o.activeInHierarchy() && !o.pendingRemoval();
}

bool TriggerContacts::placementsMatch(const Entry& entry) {
    const BoxCollider& box = *entry.box;
    if (entry.depth < 0 || !samePlacement(entry.center, box.center) ||
        !samePlacement(entry.size, box.size))
        return false;
    const Object* o = &box.object();
    for (int level = 0; level < entry.depth; ++level, o = o->parent()) {
        const Placement& p = entry.chain[static_cast<std::size_t>(level)];
        const Transform& t = o->transform();
        if (p.object != o || !samePlacement(p.position, t.localPosition()) ||
            !samePlacement(p.rotation, t.localRotation()) ||
            !samePlacement(p.scale, t.localScale()))
            return false;
    }
    return o == nullptr;
}

void TriggerContacts::record(Entry& entry) {
    const BoxCollider& box = *entry.box;
    entry.world = box.worldBox();
    entry.center = box.center;
    entry.size = box.size;
    int level = 0;
    const Object* o = &box.object();
    for (; o && level < kChainDepth; ++level, o = o->parent()) {
        const Transform& t = o->transform();
        entry.chain[static_cast<std::size_t>(level)] = {o, t.localPosition(), t.localRotation(),
                                                        t.localScale()};
    }
    // Too deep to compare cheaply: computed again at every step.
    entry.depth = o ? -1 : level;
}

TriggerContacts::Span TriggerContacts::spanOf(std::uint32_t index) const {
    const Entry& e = entries_[index];
    if (!e.eligible) return {kAbsent, kAbsent, 0, 0, 0, 0, index};
    const WorldBox& w = e.world;
    return {w.aabbMin.z, w.aabbMax.z, w.aabbMin.x, w.aabbMax.x, w.aabbMin.y, w.aabbMax.y, index};
}

void TriggerContacts::clear() {
    entries_.clear();
    spans_.clear();
    spanOf_.clear();
    pairs_.clear();
    leaving_.clear();
    entering_.clear();
    longestZ_ = 0;
}

void TriggerContacts::adopt(const std::vector<BoxCollider*>& colliders) {
    // Colliders leave the lists only by going away, and keep their order: match them in step.
    spare_.clear();
    remap_.assign(entries_.size(), -1);
    std::size_t k = 0;
    for (BoxCollider* box : colliders) {
        while (k < entries_.size() && entries_[k].handle.empty()) ++k;
        if (k < entries_.size() && entries_[k].box == box) {
            remap_[k] = static_cast<int>(spare_.size());
            spare_.push_back(std::move(entries_[k++]));
        } else {
            Entry fresh;
            fresh.handle = box;
            fresh.box = box;
            spare_.push_back(std::move(fresh));
        }
    }
    entries_.swap(spare_);

    // The overlaps of colliders that went away are forgotten: there is no one left to tell.
    next_.clear();
    for (Pair p : pairs_) {
        int first = remap_[p.first], second = remap_[p.second];
        if (first >= 0 && second >= 0)
            next_.push_back(
                {static_cast<std::uint32_t>(first), static_cast<std::uint32_t>(second)});
    }
    pairs_.swap(next_);

    // The spans keep their order; new colliders join at the end until they have a box.
    spareSpans_.clear();
    longestZ_ = 0;
    for (const Span& s : spans_) {
        int to = remap_[s.entry];
        if (to < 0) continue;
        Span moved = s;
        moved.entry = static_cast<std::uint32_t>(to);
        if (moved.minZ != kAbsent) longestZ_ = std::max(longestZ_, moved.maxZ - moved.minZ);
        spareSpans_.push_back(moved);
    }
    spans_.swap(spareSpans_);
    std::vector<bool>& kept = keptScratch_;
    kept.assign(entries_.size(), false);
    for (const Span& s : spans_) kept[s.entry] = true;
    for (std::uint32_t i = 0; i < entries_.size(); ++i)
        if (!kept[i]) spans_.push_back({kAbsent, kAbsent, 0, 0, 0, 0, i});
    spanOf_.resize(entries_.size());
    for (std::uint32_t at = 0; at < spans_.size(); ++at) spanOf_[spans_[at].entry] = at;
}

bool TriggerContacts::refresh() {
    changed_.clear();
    for (std::uint32_t i = 0; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        e.changed = false;
        if (!eligible(*e.box)) {
            if (e.eligible) {
                e.eligible = false;
                e.changed = true;
            }
        } else {
            if (!e.eligible || !placementsMatch(e)) {
                record(e);
                e.changed = true;
            }
            if (e.trigger != e.box->isTrigger) {
                e.trigger = e.box->isTrigger;
                e.changed = true;
            }
            e.eligible = true;
        }
        if (!e.changed) continue;
        changed_.push_back(i);
        Span s = spanOf(i);
        spans_[spanOf_[i]] = s;
        if (s.minZ != kAbsent) longestZ_ = std::max(longestZ_, s.maxZ - s.minZ);
    }
    return !changed_.empty();
}

void TriggerContacts::sortSpans() {
    // Insertion sort: from one step to the next only the changed spans move, and not far.
    for (std::size_t i = 1; i < spans_.size(); ++i) {
        Span s = spans_[i];
        std::size_t j = i;
        for (; j > 0 && spans_[j - 1].minZ > s.minZ; --j) {
            spans_[j] = spans_[j - 1];
            spanOf_[spans_[j].entry] = static_cast<std::uint32_t>(j);
        }
        if (j != i) {
            spans_[j] = s;
            spanOf_[s.entry] = static_cast<std::uint32_t>(j);
        }
    }
}

void TriggerContacts::testAgainstOthers(std::uint32_t index) {
    const Entry& a = entries_[index];
    if (!a.eligible) return;
    const WorldBox& box = a.world;
    // A little slack, so that rounding never hides a span that ends right at the box.
    float reach = box.aabbMin.z - longestZ_ - 0.01f;
    auto from = std::lower_bound(spans_.begin(), spans_.end(), reach,
                                 [](const Span& s, float z) { return s.minZ < z; });
    for (auto it = from; it != spans_.end() && it->minZ <= box.aabbMax.z; ++it) {
        const Span& s = *it;
        if (s.maxZ < box.aabbMin.z || s.maxX < box.aabbMin.x || s.minX > box.aabbMax.x ||
            s.maxY < box.aabbMin.y || s.minY > box.aabbMax.y)
            continue;
        std::uint32_t other = s.entry;
        const Entry& b = entries_[other];
        // A pair of changed colliders is tested once, from the earlier one.
        if (other == index || (b.changed && other < index)) continue;
        if (!a.trigger && !b.trigger) continue;
        if (&a.box->object() == &b.box->object() || !overlaps(box, b.world)) continue;
        std::uint32_t lo = std::min(index, other), hi = std::max(index, other);
        next_.push_back(entries_[lo].trigger ? Pair{lo, hi} : Pair{hi, lo});
    }
}

void TriggerContacts::testChanged() {
    next_.clear();
    for (Pair p : pairs_)
        if (!entries_[p.first].changed && !entries_[p.second].changed) next_.push_back(p);
    for (std::uint32_t index : changed_) testAgainstOthers(index);
    // Notifications go out in creation order, whatever order the pairs were found in. The kept
    // pairs are in order already and the new ones few: an insertion sort.
    for (std::size_t i = 1; i < next_.size(); ++i)
        for (std::size_t j = i; j > 0 && next_[j] < next_[j - 1]; --j)
            std::swap(next_[j], next_[j - 1]);
}

TriggerContacts::Pair TriggerContacts::unordered(Pair pair) {
    return pair.first < pair.second ? pair : Pair{pair.second, pair.first};
}

void TriggerContacts::collectChanges() {
    // The usual step: the same pairs as before, each the same way round, and nobody to tell.
    if (next_ == pairs_) return;
    keysBefore_.clear();
    for (Pair p : pairs_) keysBefore_.push_back(unordered(p));
    std::sort(keysBefore_.begin(), keysBefore_.end());
    keysNow_.clear();
    for (Pair p : next_) keysNow_.push_back(unordered(p));
    std::sort(keysNow_.begin(), keysNow_.end());
    auto contact = [this](Pair p) {
        return Contact{entries_[p.first].box, entries_[p.second].box};
    };
    for (Pair p : pairs_)
        if (!std::binary_search(keysNow_.begin(), keysNow_.end(), unordered(p)))
            leaving_.push_back(contact(p));
    for (Pair p : next_)
        if (!std::binary_search(keysBefore_.begin(), keysBefore_.end(), unordered(p)))
            entering_.push_back(contact(p));
    pairs_.swap(next_);
}

void TriggerContacts::step() {
    leaving_.clear();
    entering_.clear();
    if (!refresh()) return;
    sortSpans();
    testChanged();
    collectChanges();
}

}  // namespace rs
