// The display list's kept matrices (each drawn object's world matrix and its box's) and lights'
// places, made again only from what changed since the last list, and to the bit what a list made
// afresh computes.
#include <cmath>
#include <cstring>

#include "platform/engine.h"
#include "platform/mesh.h"
#include "platform/ui.h"
#include "platform/view_volume.h"

namespace rs {

namespace {

Float4 load(const std::array<float, 4>& from) {
    Float4 v;
    std::memcpy(&v, from.data(), sizeof v);
    return v;
}

void put(std::array<float, 4>& to, Float4 v) {
    std::memcpy(to.data(), &v, sizeof v);
}

Float4 column(const Mat4& a, int k) {
    Float4 v;
    std::memcpy(&v, a.m[size_t(k)].data(), sizeof v);
    return v;
}

// The turn and scale of a matrix: all but its translation.
bool sameLinear(const Mat4& a, const Mat4& b) {
    return std::memcmp(a.m.data(), b.m.data(), 3 * sizeof(a.m[0])) == 0;
}

// Whether the first three figures are finite: an exponent of all ones is an infinity or a NaN.
bool finite(const std::array<float, 4>& t) {
    using Int4 = std::int32_t __attribute__((vector_size(16)));
    Int4 bits;
    std::memcpy(&bits, t.data(), sizeof bits);
    Int4 notFinite = (bits & 0x7f800000) == 0x7f800000;
#if defined(__SSE__) && defined(__GNUC__)
    return (__builtin_ia32_movmskps(reinterpret_cast<Float4>(notFinite)) & 7) == 0;
#else
    return (notFinite[0] | notFinite[1] | notFinite[2]) == 0;
#endif
}

// The translation of `a * Mat4::trs(t, ...)` as the full product computes it, to the bit, is
// `partialProduct(a, t)` plus `a`'s translation times the 1 that ends trs's last column: each row
// summed in the same order. The other columns of the product only add `a`'s translation times
// the zero that ends each of trs's other columns, so they stay as they were while the linear
// parts of both do and the translation is finite.
void partialProduct(const Mat4& a, Vec3 t, std::array<float, 4>& out) {
    Float4 sum = Float4{} + column(a, 0) * t.x;
    sum = sum + column(a, 1) * t.y;
    sum = sum + column(a, 2) * t.z;
    put(out, sum);
}

void addTranslation(const std::array<float, 4>& partial, const std::array<float, 4>& translation,
                    std::array<float, 4>& out) {
    put(out, load(partial) + load(translation) * 1.0f);
}

// The radius of a sphere around the unit cube under `model`, about its centre.
float radiusOf(const Mat4& model) {
    float radius = 0;
    for (int c = 0; c < 3; ++c)
        radius += length(Vec3{model.m[size_t(c)][0], model.m[size_t(c)][1], model.m[size_t(c)][2]});
    return radius * 0.5f;
}

}  // namespace

Vec3 DrawnPlace::of(const Object& object) {
    Vec3 point{};
    std::size_t at = 0;
    for (const Object* o = &object; o; o = o->parent(), ++at) {
        if (at == levels.size()) levels.emplace_back();
        Level& level = levels[at];
        const Transform& t = o->transform();
        if (!level.made || !sameBits(level.from, point) ||
            !sameBits(level.rotation, t.localRotation()) ||
            !sameBits(level.scale, t.localScale())) {
            level.turned = t.localRotation().rotate(scaled(t.localScale(), point));
            level.from = point;
            level.rotation = t.localRotation();
            level.scale = t.localScale();
            level.made = true;
        }
        point = t.localPosition() + level.turned;
    }
    return point;
}

void Engine::finishDrawNodes() const {
    drawKept_.finishListing();
    drawKept_.unread = 0;
    drawKept_.translations.clear();
    drawKept_.spheres.clear();
    drawKept_.shownBits.clear();
    drawKept_.outsideBits.clear();
    drawKept_.inViewBits.clear();
    drawKept_.lamps.clear();
    extendDrawNodes(0);
}

void Engine::extendDrawNodes(std::size_t boxesBefore) const {
    drawKept_.unread = std::min(drawKept_.unread, boxesBefore);
    drawKept_.listedChanged = true;
    std::size_t words = (drawKept_.boxes.size() + 63) / 64;
    drawKept_.translations.resize(drawKept_.boxes.size());
    drawKept_.spheres.resize(words * 8);
    drawKept_.shownBits.resize(words);
    drawKept_.outsideBits.resize(words);
    drawKept_.inViewBits.resize(words);
    listLamps(boxesBefore);
}

void Engine::objectLeaving(const ObjectList& list, const Object& object) {
    if (static_cast<const ObjectList*>(drawnScene_) != &list) return;
    if (int at = object.drawNode_; drawKept_.holds(at, &object))
        drawKept_.nodesKept[std::size_t(at)].object = nullptr;
    for (Drawn& d : drawn_)
        if (d.object == &object) d.object = nullptr;
}

bool Engine::dropGoneDrawn() const {
    DrawKept& kept = drawKept_;
    auto gone = [&](int node) { return kept.nodesKept[std::size_t(node)].object == nullptr; };
    for (std::size_t i = 0; i < kept.nodes.size(); ++i)
        if (!gone(int(i)) && kept.nodes[i].parent >= 0 && gone(kept.nodes[i].parent)) return false;
    // The nodes left, a parent still before its children, and where each went.
    std::vector<int>& to = kept.movedTo;
    to.assign(kept.nodes.size(), -1);
    std::size_t nodes = 0;
    for (std::size_t i = 0; i < kept.nodes.size(); ++i) {
        if (gone(int(i))) continue;
        to[i] = int(nodes);
        kept.nodes[nodes] = kept.nodes[i];
        kept.nodesKept[nodes] = kept.nodesKept[i];
        DrawNode& node = kept.nodes[nodes];
        if (node.parent >= 0) node.parent = to[std::size_t(node.parent)];
        kept.nodesKept[nodes].object->drawNode_ = int(nodes);
        ++nodes;
    }
    kept.nodes.resize(nodes);
    kept.nodesKept.resize(nodes);
    // The boxes of the objects left, in their order, read as they were.
    bool allRead = kept.unread == kept.boxes.size();
    std::size_t boxes = 0;
    for (std::size_t i = 0; i < kept.boxes.size(); ++i) {
        int node = to[std::size_t(kept.boxes[i].node)];
        if (node < 0) continue;
        kept.boxes[boxes] = kept.boxes[i];
        kept.boxesKept[boxes] = kept.boxesKept[i];
        kept.listed[boxes] = kept.listed[i];
        kept.boxes[boxes].node = node;
        kept.nodesKept[std::size_t(node)].boxAt = int(boxes);
        ++boxes;
    }
    kept.boxes.resize(boxes);
    kept.boxesKept.resize(boxes);
    kept.listed.resize(boxes);
    kept.unread = allRead ? boxes : 0;
    kept.shownBits.assign((boxes + 63) / 64, 0);
    for (std::size_t i = 0; i < boxes; ++i)
        if (kept.boxes[i].shown) kept.shownBits[i / 64] |= std::uint64_t(1) << (i % 64);
    kept.lamps.clear();
    listLamps(0);
    // The lights, canvases and skies left, with their places.
    std::size_t drawn = 0;
    for (std::size_t i = 0; i < drawn_.size(); ++i) {
        if (!drawn_[i].object) continue;
        if (drawn != i) {
            drawn_[drawn] = drawn_[i];
            kept.places[drawn] = std::move(kept.places[i]);
        }
        ++drawn;
    }
    drawn_.resize(drawn);
    kept.places.resize(drawn);
    return true;
}

void Engine::listLamps(std::size_t from) const {
    for (std::size_t i = from; i < drawKept_.boxes.size(); ++i)
        if (drawKept_.boxes[i].lamp) drawKept_.lamps.push_back(int(i));
}

int Engine::drawNodeOf(const Object& o) const {
    int at = o.drawNode_;
    if (drawKept_.holds(at, &o)) return at;
    int parent = o.parent() ? drawNodeOf(*o.parent()) : -1;
    long long parentSerial = o.parent() ? o.parent()->serial() : 0;
    // What the object kept, while it is under the same parent: its matrices stand as long as
    // what they were made from. Copied once, straight into the new list.
    bool kept = false;
    if (at >= 0 && std::size_t(at) < drawKept_.nodesBefore.size()) {
        const DrawNodeKept& before = drawKept_.nodesKeptBefore[std::size_t(at)];
        kept = before.object == &o && before.serial == o.serial() &&
               before.parentSerial == parentSerial;
    }
    if (kept) {
        drawKept_.nodes.push_back(drawKept_.nodesBefore[std::size_t(at)]);
        drawKept_.nodesKept.push_back(
            drawKept_.nodesKeptBefore[std::size_t(at)]);  // with its box's place
    } else {
        drawKept_.nodes.emplace_back();
        drawKept_.nodesKept.emplace_back();
    }
    DrawNode& node = drawKept_.nodes.back();
    node.parent = parent;
    DrawNodeKept& nodeKept = drawKept_.nodesKept.back();
    nodeKept.object = &o;
    nodeKept.serial = o.serial();
    nodeKept.parentSerial = parentSerial;
    at = static_cast<int>(drawKept_.nodes.size() - 1);
    o.drawNode_ = at;
    return at;
}

void Engine::addDrawnBox(const Object& o, const BoxMesh& mesh, const Light* light,
                         const Canvas* canvas) const {
    int node = drawNodeOf(o);
    DrawNodeKept& kept = drawKept_.nodesKept[std::size_t(node)];
    // The box it had, if the node is the one it had then (the old box's node is in the old lists).
    auto hadBox = [&](int before) {
        if (before < 0 || std::size_t(before) >= drawKept_.boxesBefore.size()) return false;
        int oldNode = drawKept_.boxesBefore[std::size_t(before)].node;
        return drawKept_.nodesKeptBefore[std::size_t(oldNode)].object == &o;
    };
    if (int before = kept.boxAt; hadBox(before)) {
        drawKept_.boxes.push_back(drawKept_.boxesBefore[std::size_t(before)]);
        drawKept_.boxesKept.push_back(drawKept_.boxesKeptBefore[std::size_t(before)]);
        drawKept_.listed.push_back(drawKept_.listedBefore[std::size_t(before)]);
    } else {
        drawKept_.boxes.emplace_back();
        drawKept_.boxesKept.emplace_back();
        drawKept_.listed.emplace_back();
    }
    drawKept_.boxes.back().lamp = light != nullptr;
    drawKept_.boxes.back().node = node;
    DrawnBoxKept& boxKept = drawKept_.boxesKept.back();
    boxKept.mesh = &mesh;
    boxKept.light = light;
    boxKept.canvas = canvas;
    kept.boxAt = static_cast<int>(drawKept_.boxes.size() - 1);
}

Mat4 Engine::drawWorldOf(std::size_t node) const {
    Mat4 world = drawKept_.nodesKept[node].world;
    world.m[3] = drawKept_.nodes[node].translation;
    return world;
}

void Engine::updateDrawNodes() const {
    using F = DrawNode;
    for (Object* o : scene_->drawMoved()) {
        if (int at = o->drawNode_; drawKept_.holds(at, o))
            drawKept_.nodes[std::size_t(at)].flags |= F::kMoved;
    }
    scene_->forgetMoves();
    readDrawnBoxes();
    DrawNode* nodes = drawKept_.nodes.data();
    DrawnBox* boxes = drawKept_.boxes.data();
    EightSpheres* spheres = drawKept_.spheres.data();
    std::array<float, 4>* translations = drawKept_.translations.data();
    for (std::size_t i = 0, count = drawKept_.nodes.size(); i < count; ++i) {
        DrawNode& n = nodes[i];
        if ((n.flags & (F::kMoved | F::kExact)) != F::kExact) {
            changeDrawNode(i);
        } else if (n.parent < 0) {
            n.flags &= F::kExact | F::kFinite;  // where it was, as it was
        } else if (const DrawNode& p = nodes[n.parent];
                   (p.flags & (F::kTurned | F::kFinite)) == F::kFinite) {
            addTranslation(n.partial, p.translation, n.translation);
            n.flags = F::kExact | (finite(n.translation) ? F::kFinite : 0);
        } else {
            changeDrawNode(i);
        }
    }
    // Then the boxes, each within its object.
    for (std::size_t at = 0, count = drawKept_.boxes.size(); at < count; ++at) {
        DrawnBox& b = boxes[at];
        if (!b.shown) continue;  // its sphere, as it stands, is not looked at
        const DrawNode& n = nodes[b.node];
        Float4 centre;  // kept in a register: read back from memory it would wait for the write
        if (b.exact && (n.flags & (F::kTurned | F::kFinite)) == F::kFinite) {
            centre = load(b.partial) + load(n.translation) * 1.0f;
            put(translations[at], centre);
        } else {
            changeDrawnBox(at);
            centre = load(translations[at]);
        }
        spheres[at / 8].put(at % 8, centre, b.radius);
    }
}

void Engine::changeDrawNode(std::size_t at) const {
    using F = DrawNode;
    DrawNode& n = drawKept_.nodes[at];
    DrawNodeKept& kept = drawKept_.nodesKept[at];
    const Transform& t = kept.object->transform();
    bool localMoved = t.version() != kept.localVersion;
    bool localTurned = false;
    if (localMoved) {
        Mat4 local = Mat4::trs(t.localPosition(), t.localRotation(), t.localScale());
        localTurned = kept.localVersion == 0 || !sameLinear(local, kept.local);
        kept.local = local;
        kept.localVersion = t.version();
    }
    std::uint8_t flags = 0;
    if (n.parent < 0) {
        if (localMoved) {
            kept.world = kept.local;
            n.translation = kept.local.m[3];
        }
        flags = F::kExact | (localTurned ? F::kTurned : 0);
    } else {
        const DrawNode& p = drawKept_.nodes[std::size_t(n.parent)];
        Mat4 parentWorld = drawWorldOf(std::size_t(n.parent));
        // Past an infinite translation the other columns are not the parent's linear part.
        bool parentSteady = (p.flags & (F::kTurned | F::kFinite)) == F::kFinite;
        if (localTurned || !parentSteady || !(n.flags & F::kExact)) {
            kept.world = parentWorld * kept.local;
            n.translation = kept.world.m[3];
            partialProduct(parentWorld, t.localPosition(), n.partial);
            flags = F::kTurned | (p.flags & F::kFinite ? F::kExact : 0);
        } else {
            if (localMoved) partialProduct(parentWorld, t.localPosition(), n.partial);
            addTranslation(n.partial, p.translation, n.translation);
            flags = F::kExact;
        }
    }
    if (finite(n.translation)) flags |= F::kFinite;
    n.flags = flags;
}

void Engine::readDrawnBoxes() const {
    // What is shown, and how, changes only as things are switched on or off, come or go, or
    // boxes are reshaped or repainted: otherwise the boxes themselves are not read.
    // Boxes listed since the last read are read alone.
    bool sameLook = drawKept_.appearance == scene_->appearanceVersion();
    if (sameLook && drawKept_.unread == drawKept_.boxes.size()) return;
    std::size_t from = sameLook ? drawKept_.unread : 0;
    drawKept_.appearance = scene_->appearanceVersion();
    drawKept_.unread = drawKept_.boxes.size();
    drawKept_.listedChanged = true;
    for (std::size_t i = from, count = drawKept_.boxes.size(); i < count; ++i) {
        DrawnBox& b = drawKept_.boxes[i];
        const DrawnBoxKept& kept = drawKept_.boxesKept[i];
        const Object& o = *drawKept_.nodesKept[std::size_t(b.node)].object;
        const BoxMesh& mesh = *kept.mesh;
        // An interface's canvas takes its object out of the world.
        b.shown = !o.pendingRemoval() && o.activeInHierarchy() && mesh.enabled() &&
                  !(kept.canvas && kept.canvas->enabled());
        std::uint64_t bit = std::uint64_t(1) << (i % 64);
        std::uint64_t& word = drawKept_.shownBits[i / 64];
        word = b.shown ? word | bit : word & ~bit;
        // Hidden, its object may turn meanwhile; reshaped, it is made again.
        if (!b.shown || !sameBits(kept.center, mesh.center()) || !sameBits(kept.size, mesh.size()))
            b.exact = false;
        DrawBox& listed = drawKept_.listed[i];
        listed.color = mesh.color();
        listed.glow = mesh.glow();
        listed.glowColor = mesh.color();
    }
}

void Engine::changeDrawnBox(std::size_t at) const {
    DrawnBox& b = drawKept_.boxes[at];
    DrawnBoxKept& kept = drawKept_.boxesKept[at];
    Mat4& model = drawKept_.listed[at].model;
    const BoxMesh& mesh = *kept.mesh;
    if (!b.exact) {
        kept.local = Mat4::trs(mesh.center(), {}, mesh.size());
        kept.center = mesh.center();
        kept.size = mesh.size();
    }
    Mat4 world = drawWorldOf(std::size_t(b.node));
    model = world * kept.local;
    drawKept_.translations[at] = model.m[3];
    drawKept_.listedChanged = true;
    b.radius = radiusOf(model);
    partialProduct(world, mesh.center(), b.partial);
    b.exact = (drawKept_.nodes[std::size_t(b.node)].flags & DrawNode::kFinite) != 0;
}

}  // namespace rs
