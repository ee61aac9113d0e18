// Overlaps of trigger volumes kept between fixed steps, tested again only where something changed.
#include "platform/trigger_contacts.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/object.h"

namespace rs {

namespace {

constexpr float kFar = std::numeric_limits<float>::max();

// `when ? yes : no` without a branch: which way a pair turns is as good as random to a predictor.
std::uint32_t pick(bool when, std::uint32_t yes, std::uint32_t no) {
    return no ^ ((yes ^ no) & (0u - static_cast<std::uint32_t>(when)));
}

// Whether the ray can meet the bounds, with room to spare, so that no box rayHit() finds is
// ever left out.
bool rayMeets(Vec3 lowest, Vec3 highest, Vec3 origin, Vec3 direction) {
    float enter = 0, leave = kFar;
    const float lo[3] = {lowest.x, lowest.y, lowest.z}, hi[3] = {highest.x, highest.y, highest.z};
    const float o[3] = {origin.x, origin.y, origin.z},
                d[3] = {direction.x, direction.y, direction.z};
    for (int i = 0; i < 3; ++i) {
        float slack = 1e-3f + 1e-5f * (std::abs(lo[i]) + std::abs(hi[i]));
        float from = lo[i] - slack, to = hi[i] + slack;
        if (std::abs(d[i]) < 1e-6f) {
            if (o[i] < from - 1e-3f || o[i] > to + 1e-3f) return false;
            continue;
        }
        float t1 = (from - o[i]) / d[i], t2 = (to - o[i]) / d[i];
        if (t1 > t2) std::swap(t1, t2);
        enter = std::max(enter, t1);
        leave = std::min(leave, t2);
        if (enter > leave) return false;
    }
    return true;
}

}  // namespace

bool TriggerContacts::eligible(const BoxCollider& box) {
    // What live() and a removal still to come say.
    const Object& o = *box.object_;
    return box.enabled() && !box.pendingRemoval_ && o.activeInHierarchy() && !o.pendingRemoval();
}

TriggerContacts::Bands TriggerContacts::bandsOf(const WorldBox& w) {
    // What std::isfinite says, in one expression for all six.
    auto finite = [](float v) { return std::abs(v) <= kFar; };
    const Vec3 &lo = w.aabbMin, &hi = w.aabbMax;
    if (!(finite(lo.x) & finite(lo.y) & finite(lo.z) & finite(hi.x) & finite(hi.y) & finite(hi.z)))
        return {};
    constexpr float kCounted = kBandWidth * float(1 << 20);
    if (w.aabbMin.x < -kCounted || w.aabbMax.x > kCounted) return {kWide, kWide};
    // Strip 0 is centred on x = 0, where the track runs. (What std::floor gives, without the
    // call: the values are well inside int's range here.)
    auto strip = [](float x) {
        float v = x / kBandWidth + 0.5f;
        int k = static_cast<int>(v);
        return static_cast<float>(k) > v ? k - 1 : k;
    };
    int from = strip(w.aabbMin.x), to = strip(w.aabbMax.x);
    if (to - from >= kMaxBands) return {kWide, kWide};
    return {from, to};
}

TriggerContacts::Span TriggerContacts::spanOf(std::uint32_t index) const {
    const Entry& e = entries_[index];
    const WorldBox& w = e.world;
    return {w.aabbMin.z, w.aabbMax.z, w.aabbMin.x, w.aabbMax.x,
            w.aabbMin.y, w.aabbMax.y, index,       e.trigger};
}

void TriggerContacts::clear() {
    entries_.clear();
    orders_.clear();
    changedFlag_.clear();
    free_.clear();
    bands_.clear();
    boundStrips();
    sortedStands_ = false;
    moving_.spans.clear();
    settleAt_ = ~0ull;
    pairs_.clear();
    dirty_.clear();
    changed_.clear();
    leaving_.clear();
    entering_.clear();
    forgetWalks();
    walkedVersion_ = ~0ull;  // a new scene counts its versions afresh
}

void TriggerContacts::forgetWalks() {
    for (std::size_t i = 0; i < walkedCount_; ++i) {
        walked_[i].root = nullptr;
        walked_[i].boxes.clear();
    }
    walkedCount_ = 0;
}

TriggerContacts::Order TriggerContacts::orderOf(const BoxCollider& box) {
    constexpr unsigned kPlaces = 1u << 20;
    auto serial = static_cast<std::uint64_t>(box.object_->serial());
    return serial << 20 | std::min(box.attachOrder_, kPlaces - 1);
}

void TriggerContacts::add(BoxCollider& box) {
    std::uint32_t slot;
    if (free_.empty()) {
        slot = static_cast<std::uint32_t>(entries_.size());
        entries_.emplace_back();
        orders_.emplace_back();
        changedFlag_.push_back(0);
    } else {
        slot = free_.back();
        free_.pop_back();
    }
    Entry& e = entries_[slot];
    e = Entry{};
    e.box = &box;
    orders_[slot] = orderOf(box);
    sortedStands_ = false;  // the slot may stand elsewhere in creation order now
    e.dirty = true;         // a new collider is looked at in the next step
    dirty_.push_back(slot);
    box.contactSlot_ = slot;
}

void TriggerContacts::forget(const BoxCollider& box) {
    std::uint32_t slot = box.contactSlot_;
    // A copy carries its original's slot: the slot's own collider tells them apart.
    if (slot >= entries_.size() || entries_[slot].box != &box) return;
    Entry& e = entries_[slot];
    // Its overlaps are forgotten: there is no one left to tell.
    std::erase_if(pairs_, [slot](Pair p) { return p.first == slot || p.second == slot; });
    if (e.dirty) std::erase(dirty_, slot);
    auto named = [slot](const Span& s) { return s.entry == slot; };
    if (e.place == Place::kMoving) std::erase_if(moving_.spans, named);
    if (e.place == Place::kStrips)
        for (Band& band : bands_)
            if (e.bands.has(band.key)) std::erase_if(band.spans, named);
    e = Entry{};
    free_.push_back(slot);
    sortedStands_ = false;
    // What the last step told, and the colliders found below objects, may name it; both are
    // found again before they are next needed (objects and components going change the scene's
    // version).
    leaving_.clear();
    entering_.clear();
    forgetWalks();
}

void TriggerContacts::follow(std::vector<BoxCollider*>& came) {
    for (BoxCollider* box : came) add(*box);
    came.clear();
}

const WorldBox* TriggerContacts::cachedBox(const BoxCollider& box) const {
    std::uint32_t slot = box.contactSlot_;
    if (slot >= entries_.size()) return nullptr;
    const Entry& e = entries_[slot];
    if (e.box != &box || e.dirty || !e.eligible) return nullptr;
    for (const Object* o = box.object_; o; o = o->parent())
        if (o->listed()) return nullptr;
    return &e.world;
}

BoxCollider* TriggerContacts::firstOnRay(Vec3 origin, Vec3 direction, const ObjectList& scene,
                                         BoxTest takes) const {
    BoxCollider* best = nullptr;
    float nearest = 1e30f;
    Order bestOrder = 0;
    auto consider = [&](BoxCollider& box, const WorldBox& world) {
        if (box.object_->pendingRemoval() || !box.live() || !takes(world)) return;
        auto t = rayHit(world, origin, direction);
        if (!t) return;
        Order order = orderOf(box);
        if (*t < nearest || (best && *t == nearest && order < bestOrder)) {
            best = &box;
            nearest = *t;
            bestOrder = order;
        }
    };
    // What has not moved since the last step, by the boxes it computed.
    auto lookIn = [&](const Band& band, bool strip) {
        // The moving ones keep no bounds: they change at every step, and taps are few.
        if (band.spans.empty() ||
            (strip && !rayMeets(band.lowest, band.highest, origin, direction)))
            return;
        for (const Span& s : band.spans) {
            if (!rayMeets({s.minX, s.minY, s.minZ}, {s.maxX, s.maxY, s.maxZ}, origin, direction))
                continue;
            const Entry& e = entries_[s.entry];
            // A box in several strips is looked at in its first.
            if (strip && band.key != kWide && band.key != e.bands.from) continue;
            if (const WorldBox* world = cachedBox(*e.box)) consider(*e.box, *world);
        }
    };
    lookIn(moving_, false);
    for (const Band& band : bands_) lookIn(band, true);
    // The rest, computed afresh: what is below a changed object, new, or not yet looked at.
    for (const Object* root : scene.changedObjects()) {
        walk_.assign(1, root);
        while (!walk_.empty()) {
            const Object* o = walk_.back();
            walk_.pop_back();
            for (auto& c : o->components())
                if (auto* box = componentCast<BoxCollider>(c.get()))
                    consider(*box, box->worldBox());
            for (const Object* child : o->children())
                if (child->collidersBelow() > 0) walk_.push_back(child);
        }
    }
    for (std::uint32_t slot : dirty_) consider(*entries_[slot].box, entries_[slot].box->worldBox());
    for (BoxCollider* box : scene.collidersCame()) consider(*box, box->worldBox());
    return best;
}

void TriggerContacts::mark(BoxCollider& box) {
    std::uint32_t slot = box.contactSlot_;
    if (slot >= entries_.size() || entries_[slot].box != &box || entries_[slot].dirty) return;
    entries_[slot].dirty = true;
    dirty_.push_back(slot);
}

const std::vector<BoxCollider*>& TriggerContacts::collidersOnAndBelow(Object& root) {
    for (std::size_t i = 0; i < walkedCount_; ++i)
        if (walked_[i].root == &root) return walked_[i].boxes;
    if (walkedCount_ == walked_.size()) walked_.emplace_back();
    Walked& w = walked_[walkedCount_++];
    w.root = &root;
    w.boxes.clear();
    walk_.clear();
    walk_.push_back(&root);
    while (!walk_.empty()) {
        const Object* o = walk_.back();
        walk_.pop_back();
        for (auto& c : o->components())
            if (auto* box = componentCast<BoxCollider>(c.get())) w.boxes.push_back(box);
        // Last child first, so that the walk goes in creation order, by and large.
        const std::vector<Object*>& children = o->children();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            if ((*it)->collidersBelow() > 0) walk_.push_back(*it);
    }
    return w.boxes;
}

void TriggerContacts::noteChanged(const std::vector<Object*>& objects, unsigned long long version) {
    // Objects, components and parents only come, go or change places with a new version.
    if (version != walkedVersion_) {
        walkedVersion_ = version;
        forgetWalks();
    }
    for (Object* root : objects)
        for (BoxCollider* box : collidersOnAndBelow(*root)) mark(*box);
}

bool TriggerContacts::refresh() {
    changed_.clear();
    for (std::uint32_t i : dirty_) {
        Entry& e = entries_[i];
        e.dirty = false;
        bool now = eligible(*e.box);
        if (!now && !e.eligible) continue;
        e.eligible = now;
        if (now) {
            e.world = e.placed.update(*e.box);
            e.trigger = e.box->isTrigger();
        }
        changedFlag_[i] = 1;
        changed_.push_back(i);
    }
    dirty_.clear();
    return !changed_.empty();
}

TriggerContacts::Band& TriggerContacts::bandAt(int key) {
    auto it = std::lower_bound(bands_.begin(), bands_.end(), key,
                               [](const Band& b, int k) { return b.key < k; });
    if (it != bands_.end() && it->key == key) return *it;
    Band fresh;
    fresh.key = key;
    return *bands_.insert(it, std::move(fresh));
}

void TriggerContacts::touch(Bands bands) {
    // Nearly always the strip touched just before.
    if (bands.from == bands.to && !touched_.empty() && touched_.back() == bands.from) return;
    for (int key = bands.from; key <= bands.to; ++key) {
        if (std::find(touched_.begin(), touched_.end(), key) == touched_.end())
            touched_.push_back(key);
        if (key == bands.to) break;  // the wide strip's key is the lowest int
    }
}

void TriggerContacts::rebuild(Band& band) {
    // A changed collider leaves the strips for the moving ones; those that stood still long
    // enough join at the end. Then sorted again.
    std::vector<Span>& spans = band.spans;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < spans.size(); ++i)
        if (!changedFlag_[spans[i].entry]) spans[kept++] = spans[i];
    spans.resize(kept);
    for (std::uint32_t i : joiningStrips_)
        if (entries_[i].bands.has(band.key)) spans.push_back(spanOf(i));
    settle(band);
}

void TriggerContacts::rebuildMoving() {
    // Changed spans are written over where they stood: the map moves all of its boxes alike, so
    // they keep their order.
    std::vector<Span>& spans = moving_.spans;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < spans.size(); ++i) {
        std::uint32_t entry = spans[i].entry;
        if (entries_[entry].place != Place::kMoving) continue;
        spans[kept++] = changedFlag_[entry] ? spanOf(entry) : spans[i];
    }
    spans.resize(kept);
    for (std::uint32_t i : joiningMoving_) spans.push_back(spanOf(i));
    sortByLowestZ(spans);
}

void TriggerContacts::settle(Band& band) {
    std::vector<Span>& spans = band.spans;
    band.longestZ = 0;
    band.lowest = {kFar, kFar, kFar};
    band.highest = {-kFar, -kFar, -kFar};
    for (const Span& s : spans) {
        band.longestZ = std::max(band.longestZ, s.maxZ - s.minZ);
        band.lowest = {std::min(band.lowest.x, s.minX), std::min(band.lowest.y, s.minY),
                       std::min(band.lowest.z, s.minZ)};
        band.highest = {std::max(band.highest.x, s.maxX), std::max(band.highest.y, s.maxY),
                        std::max(band.highest.z, s.maxZ)};
    }
    sortByLowestZ(spans);
}

void TriggerContacts::sortByLowestZ(std::vector<Span>& spans) {
    // Nearly in order already: an insertion sort, stable.
    for (std::size_t i = 1; i < spans.size(); ++i) {
        Span s = spans[i];
        std::size_t j = i;
        for (; j > 0 && spans[j - 1].minZ > s.minZ; --j) spans[j] = spans[j - 1];
        if (j != i) spans[j] = s;
    }
}

void TriggerContacts::placeChanged() {
    touched_.clear();
    joiningStrips_.clear();
    joiningMoving_.clear();
    for (std::uint32_t i : changed_) {
        Entry& e = entries_[i];
        if (e.place == Place::kStrips) touch(e.bands);
        bool wasMoving = e.place == Place::kMoving;
        e.bands = e.eligible ? bandsOf(e.world) : Bands{};
        e.place = e.bands.empty() ? Place::kNowhere : Place::kMoving;
        e.changedAt = steps_;
        if (e.place == Place::kMoving && !wasMoving) joiningMoving_.push_back(i);
    }
    settleStill();
}

void TriggerContacts::settleStill() {
    // Those that stood still long enough join the strips.
    settleAt_ = joiningMoving_.empty() ? ~0ull : steps_ + kSettle;
    for (const Span& s : moving_.spans) {
        Entry& e = entries_[s.entry];
        if (e.changedAt + kSettle > steps_) {
            settleAt_ = std::min(settleAt_, e.changedAt + kSettle);
            continue;
        }
        e.place = Place::kStrips;
        touch(e.bands);
        joiningStrips_.push_back(s.entry);
    }
    for (int key : touched_) rebuild(bandAt(key));
    if (!touched_.empty()) boundStrips();
    rebuildMoving();
}

void TriggerContacts::boundStrips() {
    stripsLowest_ = {kFar, kFar, kFar};
    stripsHighest_ = {-kFar, -kFar, -kFar};
    for (const Band& band : bands_) {
        if (band.spans.empty()) continue;
        stripsLowest_ = {std::min(stripsLowest_.x, band.lowest.x),
                         std::min(stripsLowest_.y, band.lowest.y),
                         std::min(stripsLowest_.z, band.lowest.z)};
        stripsHighest_ = {std::max(stripsHighest_.x, band.highest.x),
                          std::max(stripsHighest_.y, band.highest.y),
                          std::max(stripsHighest_.z, band.highest.z)};
    }
}

inline void TriggerContacts::found(std::uint32_t a, std::uint32_t b) {
    bool first = before(a, b);
    std::uint32_t lo = pick(first, a, b), hi = pick(first, b, a);
    bool trigger = entries_[lo].trigger;
    found_.push_back({pick(trigger, lo, hi), pick(trigger, hi, lo)});
}

void TriggerContacts::sweepMoving() {
    // Every pair whose spans along z meet, once; the pairs of colliders that both stood still
    // are kept already.
    const std::vector<Span>& spans = moving_.spans;
    for (std::size_t i = 0; i < spans.size(); ++i) {
        const Span& s = spans[i];
        const bool changed = changedFlag_[s.entry];
        for (std::size_t j = i + 1; j < spans.size() && spans[j].minZ <= s.maxZ; ++j) {
            const Span& t = spans[j];
            // One branch for all that most candidates fail, which no predictor guesses well.
            bool apart =
                (t.maxX < s.minX) | (t.minX > s.maxX) | (t.maxY < s.minY) | (t.minY > s.maxY);
            bool wanted = (changed | (changedFlag_[t.entry] != 0)) & (s.trigger | t.trigger);
            if (apart | !wanted) continue;
            // Tested the same way round as ever: the changed one first, of two the lower slot.
            bool turn = !changed || ((changedFlag_[t.entry] != 0) & (t.entry < s.entry));
            std::uint32_t a = pick(turn, t.entry, s.entry), b = pick(turn, s.entry, t.entry);
            const Entry &x = entries_[a], &y = entries_[b];
            if (&x.box->object() == &y.box->object() || !overlaps(x.world, y.world)) continue;
            found(a, b);
        }
    }
}

const TriggerContacts::Span* TriggerContacts::firstReaching(const std::vector<Span>& spans,
                                                            float z) {
    // What std::lower_bound finds, with the halves taken without a branch.
    const Span* base = spans.data();
    std::size_t count = spans.size();
    if (count == 0) return base;
    while (count > 1) {
        std::size_t half = count / 2;
        base += base[half].minZ < z ? half : 0;
        count -= half;
    }
    return base + (base->minZ < z);
}

void TriggerContacts::testIn(const Band& band, std::uint32_t index) {
    const Entry& a = entries_[index];
    const WorldBox& box = a.world;
    // A little slack, so that rounding never hides a span that ends right at the box.
    float reach = box.aabbMin.z - band.longestZ - 0.01f;
    const Span* end = band.spans.data() + band.spans.size();
    for (const Span* it = firstReaching(band.spans, reach); it != end && it->minZ <= box.aabbMax.z;
         ++it) {
        const Span& s = *it;
        bool apart = (s.maxZ < box.aabbMin.z) | (s.maxX < box.aabbMin.x) |
                     (s.minX > box.aabbMax.x) | (s.maxY < box.aabbMin.y) | (s.minY > box.aabbMax.y);
        if (apart | !(a.trigger | s.trigger)) continue;
        // Nothing in the strips changed in this step.
        std::uint32_t other = s.entry;
        const Entry& b = entries_[other];
        // Boxes that share several strips are taken in the first of them.
        if (band.key != kWide && band.key != std::max(a.bands.from, b.bands.from)) continue;
        if (&a.box->object() == &b.box->object() || !overlaps(box, b.world)) continue;
        found(index, other);
    }
}

void TriggerContacts::testAgainstStrips(std::uint32_t index) {
    const Entry& a = entries_[index];
    const WorldBox& w = a.world;
    // Most of the map passes by everything that stands still.
    if (w.aabbMax.z < stripsLowest_.z || w.aabbMin.z > stripsHighest_.z ||
        w.aabbMax.x < stripsLowest_.x || w.aabbMin.x > stripsHighest_.x)
        return;
    for (const Band& band : bands_) {
        if (!(band.key == kWide || a.bands.from == kWide || a.bands.has(band.key))) continue;
        // Nothing in a strip that the box passes by (most of the map, most of the time).
        if (band.spans.empty() || w.aabbMax.z < band.lowest.z || w.aabbMin.z > band.highest.z ||
            w.aabbMax.x < band.lowest.x || w.aabbMin.x > band.highest.x)
            continue;
        testIn(band, index);
    }
}

void TriggerContacts::testChanged() {
    // The pairs of colliders that both stood still stay (each written, and kept or not).
    next_.resize(pairs_.size());
    std::size_t kept = 0;
    for (Pair p : pairs_) {
        next_[kept] = p;
        kept += (changedFlag_[p.first] | changedFlag_[p.second]) == 0;
    }
    next_.resize(kept);
    found_.clear();
    sweepMoving();
    for (std::uint32_t index : changed_)
        if (entries_[index].place == Place::kMoving) testAgainstStrips(index);
    if (found_.empty()) {
        mergedStands_ = false;
        return;
    }
    // Notifications go out in creation order, whatever order the pairs were found in. The kept
    // pairs are in order already: the found ones are sorted and merged in. (No two pairs are
    // equal, so the order is the same whichever sort does it.)
    // While the map only moves on, the same pairs come out of the same sweep in the same
    // order: their order from the last step stands.
    auto less = [this](Pair x, Pair y) { return before(x, y); };
    if (!sortedStands_ || found_ != foundAsBefore_) {
        foundAsBefore_.assign(found_.begin(), found_.end());
        std::sort(found_.begin(), found_.end(), less);
        foundSorted_.assign(found_.begin(), found_.end());
        sortedStands_ = true;
    } else if (mergedStands_ && next_ == keptBefore_) {
        // The same pairs kept and the same found: what the last step merged, and holds now.
        next_.assign(pairs_.begin(), pairs_.end());
        return;
    }
    keptBefore_.assign(next_.begin(), next_.end());
    merged_.resize(next_.size() + foundSorted_.size());
    std::merge(next_.begin(), next_.end(), foundSorted_.begin(), foundSorted_.end(),
               merged_.begin(), less);
    next_.swap(merged_);
    mergedStands_ = true;
}

bool TriggerContacts::before(Pair a, Pair b) const {
    Order a1 = orders_[a.first], b1 = orders_[b.first];
    if (a1 != b1) return a1 < b1;
    return orders_[a.second] < orders_[b.second];
}

void TriggerContacts::collectChanges() {
    // The usual step: the same pairs as before, each the same way round, and nobody to tell.
    if (next_ == pairs_) return;
    // Both lists are in the same order: one walk finds what is only in one of them.
    gone_.clear();
    came_.clear();
    for (std::size_t i = 0, j = 0; i < pairs_.size() || j < next_.size();) {
        if (j == next_.size() || (i < pairs_.size() && before(pairs_[i], next_[j])))
            gone_.push_back(pairs_[i++]);
        else if (i == pairs_.size() || before(next_[j], pairs_[i]))
            came_.push_back(next_[j++]);
        else
            ++i, ++j;
    }
    // A pair that only turned round (a trigger that stopped being one) neither ends nor begins.
    auto turned = [](const std::vector<Pair>& in, Pair p) {
        return std::find(in.begin(), in.end(), Pair{p.second, p.first}) != in.end();
    };
    auto contact = [this](Pair p) {
        return Contact{entries_[p.first].box, entries_[p.second].box};
    };
    for (Pair p : gone_)
        if (came_.empty() || !turned(came_, p)) leaving_.push_back(contact(p));
    for (Pair p : came_)
        if (gone_.empty() || !turned(gone_, p)) entering_.push_back(contact(p));
    pairs_.swap(next_);
}

void TriggerContacts::step() {
    ++steps_;
    leaving_.clear();
    entering_.clear();
    bool changed = refresh();
    // With nothing changed nothing overlaps anew; but what stood still long enough goes to the
    // strips all the same, so that a quiet scene leaves nothing to sweep.
    if (!changed && steps_ < settleAt_) return;
    placeChanged();
    if (!changed) return;
    testChanged();
    collectChanges();
    for (std::uint32_t i : changed_) changedFlag_[i] = 0;
}

}  // namespace rs
