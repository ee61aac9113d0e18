// Chains of parents for tests of what a move far up the hierarchy does to the objects below.
#pragma once

#include "platform/object.h"
#include "platform/object_list.h"

namespace rs::testing {

// Puts `o` `depth` new parents down, keeping where it is in the world; returns the topmost.
inline Object& holdersAbove(Object& o, int depth) {
    Object* top = &o;
    for (int i = 0; i < depth; ++i) {
        Object& holder = o.owner().create("Holder");
        top->setParent(&holder, true);
        top = &holder;
    }
    return *top;
}

inline Object& topOf(Object& o) {
    Object* top = &o;
    while (top->parent()) top = top->parent();
    return *top;
}

}  // namespace rs::testing
