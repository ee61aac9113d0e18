// What the display list keeps from one list to the next: each drawn object's matrices and its
// box's, made again only from what changed, and each light's place. The engine fills it as it
// builds the list (draw_nodes.cpp, draw_builder.cpp).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/draw_list.h"
#include "platform/math.h"
#include "platform/view_volume.h"

namespace rs {

class BoxMesh;
class Canvas;
class Light;
class Object;

// The matrices of each object that carries a box or is above one, kept from list to list
// with what they were made from, a parent before its children. In a run the map and the
// train move every frame and little else, so most lists only add each object's translation
// within its parent to its parent's new one, and each box's within its object; the objects
// whose transforms were written since are looked at again. Listed again with the drawn
// objects; what an object kept comes along to the new list.
struct DrawNode {
    // The world matrix's translation, and that less the parent's when kExact.
    alignas(16) std::array<float, 4> translation{};
    alignas(16) std::array<float, 4> partial{};
    int parent = -1;  // its node, or -1 for a root
    // kExact: the world's turn and scale are the parent's times its own, and `partial` its
    // translation within the parent's turn and scale, so that a move of the parent alone
    // adds the two. For this list: kTurned, the world's turn and scale were made again;
    // kFinite, its translation is finite. kMoved: its transform was written since.
    enum : std::uint8_t { kExact = 1, kTurned = 2, kFinite = 4, kMoved = 8 };
    std::uint8_t flags = kMoved;
};

// What only a change of a node reads.
struct DrawNodeKept {
    const Object* object = nullptr;
    long long serial = 0;        // the object's, so that another at its address is not it
    long long parentSerial = 0;  // its parent's when the node was made
    int boxAt = -1;              // its box's place in DrawKept::boxes, if it carries one
    unsigned localVersion = 0;   // the transform's version `local` was made at; 0: not yet
    Mat4 local;
    Mat4 world;  // its turn and scale; the translation is the node's
};

// The drawn objects that carry a box, in scene order: what they carry, and the box's matrix
// kept like the nodes' within its object's.
struct DrawnBox {
    // Read at every list: the box's translation less its object's when `exact` (as for a
    // node); the radius of a sphere around it; its object's node; whether it is shown this
    // list; whether it is a lamp.
    alignas(16) std::array<float, 4> partial{};
    float radius = 0;
    int node = -1;
    bool exact = false;
    bool shown = false;
    bool lamp = false;
};

// What only a change of a box reads.
struct DrawnBoxKept {
    const BoxMesh* mesh = nullptr;
    const Light* light = nullptr;  // a lamp's
    const Canvas* canvas = nullptr;
    Vec3 center, size;  // what `local` was made from
    Mat4 local;         // the box within its object
};

// Where a drawn object is in the world, as Transform::position() finds it, to the bit: the
// turn of each level up is kept while what it turns and how stay the same, so that a move
// of the map or the train adds one translation a level.
struct DrawnPlace {
    struct Level {
        Vec3 from;
        Quat rotation;
        Vec3 scale;
        Vec3 turned;
        bool made = false;
    };
    std::vector<Level> levels;  // from the object up
    Vec3 of(const Object& object);
};

// All of it, for one engine; the ones "before" hold the last lists while new ones are made from
// them.
struct DrawKept {
    std::vector<DrawNode> nodes, nodesBefore;
    std::vector<DrawNodeKept> nodesKept, nodesKeptBefore;
    std::vector<DrawnBox> boxes, boxesBefore;
    std::vector<DrawnBoxKept> boxesKept, boxesKeptBefore;
    // Each box as the list shows it, kept: its matrix's turn and scale (made again as they
    // change), its colour and glow. A list copies the runs of them in view; and then the
    // translations, made at every list, kept apart so that only they are written when nothing
    // else changed.
    std::vector<DrawBox> listed, listedBefore;
    std::vector<std::array<float, 4>> translations;
    // A sphere around each box, in the order of `boxes` (padded to 64), for the view to try
    // several at a time; a bit for each, 64 to a word: whether it is shown, outside the view, in
    // view. The lamps' places in `boxes`, in order.
    std::vector<EightSpheres> spheres;
    std::vector<std::uint64_t> shownBits, outsideBits, inViewBits;
    std::vector<int> lamps;
    unsigned long long appearance = 0;  // the scene's appearance the boxes were read at
    std::size_t unread = 0;             // the boxes from here on were listed since last read
    // Whether anything of the kept boxes but their translations changed since the last list,
    // and which were in view then.
    bool listedChanged = true;
    std::vector<std::uint64_t> inViewBefore;
    std::vector<DrawnPlace> places;  // for each of the engine's drawn objects
    std::vector<int> movedTo;        // scratch: where each node goes as those gone are dropped

    // Whether `list` is the last one made from these, unchanged since: it holds its maker's mark
    // (see DrawList).
    bool madeLast(const DrawList& list) const {
        return list.madeAt == made_ && !list.madeBy.owner_before(maker_) &&
               !maker_.owner_before(list.madeBy);
    }
    void markMade(DrawList& list) {
        list.madeAt = ++made_;
        if (!madeLast(list)) list.madeBy = maker_;
    }

    // Whether node `at` is `object`'s in the lists being used.
    bool holds(int at, const Object* object) const {
        return at >= 0 && std::size_t(at) < nodes.size() &&
               nodesKept[std::size_t(at)].object == object;
    }
    // The lists are made again: the ones in use become the ones before, to be taken from when
    // `keep`, and are let go when the new ones are done.
    void startListing(bool keep) {
        eachList([keep](auto& now, auto& before) {
            std::swap(now, before);
            now.clear();
            if (!keep) before.clear();
        });
    }
    void finishListing() {
        eachList([](auto&, auto& before) { before.clear(); });
    }

private:
    std::shared_ptr<const int> maker_ = std::make_shared<const int>(0);
    unsigned long long made_ = 0;
    template <class Call>
    void eachList(Call call) {
        call(nodes, nodesBefore);
        call(nodesKept, nodesKeptBefore);
        call(boxes, boxesBefore);
        call(boxesKept, boxesKeptBefore);
        call(listed, listedBefore);
    }
};

}  // namespace rs
