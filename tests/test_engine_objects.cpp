// Objects, transforms, hierarchy, finding, and handles that outlive their targets.
#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "platform/collider.h"

namespace rs {
namespace {

using testing::EngineFixture;
using testing::Recorder;

// Pins down how objects place, find and outlive one another by building small hierarchies in an
// otherwise empty scene. Parent transforms and active flags are set first, then world placement,
// lookups and component queries are read back through the children. Later tests cover component
// classes with a declared base, and handles, where a frame has to run before a removal shows.
// Placements go through expectNear, which compares component by component within 1e-4, since turns
// leave rounding errors.
void expectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

class ObjectsTest : public ::testing::Test, public EngineFixture {
protected:
    // The builder adds nothing, so what a test finds or counts in the scene is what it created
    // itself.
    void SetUp() override {
        loadScene("Empty", [](Engine&, Scene&) {});
    }
    Scene& scene() { return engine.scene(); }
};

TEST_F(ObjectsTest, WorldPlacementFollowsParentTurnScaleAndOffset) {
    Object& parent = scene().create("Parent");
    parent.transform().setLocalPosition({10, 0, 0});
    parent.transform().setLocalRotation(Quat::yaw(90));
    parent.transform().setLocalScale({2, 2, 2});
    Object& child = parent.createChild("Child");
    child.transform().setLocalPosition({0, 0, 1});
    // A quarter turn about y takes +z to +x; the scale doubles the offset.
    expectNear(child.transform().position(), {12, 0, 0});
    // Setting a world position solves for the local one: (10, 5, -4) less the parent's (10, 0, 0)
    // is (0, 5, -4), turned back a quarter is (4, 5, 0), halved by the scale is (2, 2.5, 0).
    child.transform().setPosition({10, 5, -4});
    expectNear(child.transform().localPosition(), {2, 2.5f, 0});
    expectNear(parent.transform().inverseTransformPoint({12, 0, 0}), {0, 0, 1});
}

TEST_F(ObjectsTest, ReparentingKeepsWorldPlacementOnlyWhenAsked) {
    Object& a = scene().create("A");
    a.transform().setLocalPosition({5, 0, 0});
    a.transform().setLocalRotation(Quat::yaw(180));
    Object& kept = scene().create("Kept");
    kept.transform().setLocalPosition({1, 2, 3});
    Object& moved = scene().create("Moved");
    moved.transform().setLocalPosition({1, 2, 3});

    // The flag decides which placement survives. With true the world position stays and the local
    // one is recomputed; with false local (1, 2, 3) is read anew under the parent: the half turn
    // gives (-1, 2, -3), and adding (5, 0, 0) gives (4, 2, -3).
    kept.setParent(&a, true);
    moved.setParent(&a, false);
    expectNear(kept.transform().position(), {1, 2, 3});
    expectNear(moved.transform().position(), {4, 2, -3});
    expectNear(moved.transform().localPosition(), {1, 2, 3});
    ASSERT_EQ(a.children().size(), 2u);
    EXPECT_EQ(a.child(0), &kept);

    // A cycle is refused rather than built.
    a.setParent(&kept);
    EXPECT_EQ(a.parent(), nullptr);
}

TEST_F(ObjectsTest, ActiveInHierarchyAndFinding) {
    Object& root = scene().create("Root");
    root.tag = "Background_transition";
    Object& child = root.createChild("Child");
    child.addComponent<BoxCollider>();
    // Same name as the child but created later and outside the root, so it shows which of two
    // matches wins and what remains once the root is off.
    Object& twin = scene().create("Child");

    EXPECT_EQ(scene().find("Child"), &child);
    EXPECT_EQ(scene().findWithTag("Background_transition"), &root);
    EXPECT_EQ(scene().findComponent<BoxCollider>(), child.getComponent<BoxCollider>());
    EXPECT_EQ(scene().findWithComponent("BoxCollider"), &child);

    root.setActive(false);
    // Switching off the root leaves the child's own flag alone; its effective state comes from its
    // ancestors.
    EXPECT_TRUE(child.activeSelf());
    EXPECT_FALSE(child.activeInHierarchy());
    // Finding skips inactive objects, counting does not.
    EXPECT_EQ(scene().find("Child"), &twin);
    EXPECT_EQ(scene().findAny("Root"), &root);
    EXPECT_EQ(scene().findWithTag("Background_transition"), nullptr);
    EXPECT_EQ(scene().findComponent<BoxCollider>(), nullptr);
    EXPECT_EQ(scene().count("Child"), 2);
}

TEST_F(ObjectsTest, ComponentsInParentsAndChildren) {
    Object& root = scene().create("Root");
    auto& top = root.addComponent<BoxCollider>();
    Object& mid = root.createChild("Mid");
    Object& leaf = mid.createChild("Leaf");
    auto& low = leaf.addComponent<BoxCollider>();
    Object& off = mid.createChild("Off");
    off.addComponent<BoxCollider>();
    off.setActive(false);

    // The upward search starts at the object itself, so the leaf yields its own collider; Mid has
    // none and goes on to the root's.
    EXPECT_EQ(leaf.getComponentInParent<BoxCollider>(), &low);
    EXPECT_EQ(mid.getComponentInParent<BoxCollider>(), &top);
    EXPECT_EQ(root.getComponentsInChildren<BoxCollider>().size(), 3u);
    // Inactive objects are included unless false is passed, which drops the collider on Off and
    // leaves the root's own and the leaf's.
    EXPECT_EQ(root.getComponentsInChildren<BoxCollider>(false).size(), 2u);
}

// A family like the buttons: a base class of its own, and kinds built on it.
class Family : public Component {
public:
    static constexpr std::string_view kTypeName = "Family";
    std::string_view typeName() const override { return kTypeName; }
    std::unique_ptr<Component> clone() const override { return std::make_unique<Family>(*this); }
};

template <class Derived>
class FamilyOf : public Family {
public:
    using ComponentBase = Family;
    // Reads the constant of the concrete kind. A kind that declares none would inherit Family's
    // and report that name.
    std::string_view typeName() const override { return Derived::kTypeName; }
    // Copies as the concrete class; Family's own clone would cut the copy down to a plain Family.
    // The cast holds only if a kind passes itself as Derived.
    std::unique_ptr<Component> clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
};

class Elder : public FamilyOf<Elder> {
public:
    static constexpr std::string_view kTypeName = "Elder";
};

class Younger : public FamilyOf<Younger> {
public:
    static constexpr std::string_view kTypeName = "Younger";
};

TEST_F(ObjectsTest, ComponentsAreFoundByTheirClassAndByTheBaseTheyDeclare) {
    Object& original = engine.templates().add("Pair");
    original.addComponent<BoxCollider>();
    original.addComponent<Younger>();
    original.addComponent<Elder>();
    Object& copy = engine.instantiate(original);
    // The template and its instance must answer alike, which also checks that cloning keeps both
    // the classes and their order.
    for (Object* o : {&original, &copy}) {
        SCOPED_TRACE(o == &original ? "original" : "copy");
        ASSERT_NE(o->getComponent<Elder>(), nullptr);
        EXPECT_EQ(o->getComponent<Elder>()->typeName(), "Elder");
        EXPECT_EQ(o->getComponent<Younger>()->typeName(), "Younger");
        // The first of the family, in the order they were added.
        EXPECT_EQ(o->getComponent<Family>()->typeName(), "Younger");
        EXPECT_EQ(o->getComponentsInChildren<Family>().size(), 2u);
        EXPECT_EQ(o->getComponent<Recorder>(), nullptr);
        // Every component matches the common base, so the first one added is returned.
        EXPECT_EQ(o->getComponent<Component>()->typeName(), "BoxCollider");
    }
}

TEST_F(ObjectsTest, HandlesReadNoneOnceTheTargetIsRemovedAtTheEndOfTheFrame) {
    Object& parent = scene().create("Parent");
    Object& child = parent.createChild("Child");
    auto& collider = child.addComponent<BoxCollider>();
    Ref<Object> parentRef = parent;
    Ref<Object> childRef = child;
    Ref<BoxCollider> colliderRef = collider;
    Ref<Object> survivor = scene().create("Other");

    // Destroying the parent takes the child and its collider along, but only when the frame ends.
    parent.destroy();
    // Still there for the rest of the frame.
    EXPECT_EQ(childRef.get(), &child);
    EXPECT_TRUE(colliderRef);
    // From here on the plain references are dead; the checks go through the handles and the scene.
    frames(1);
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(colliderRef);
    EXPECT_EQ(colliderRef.get(), nullptr);
    EXPECT_TRUE(survivor);
    EXPECT_EQ(scene().count("Child"), 0);
}

TEST_F(ObjectsTest, RemovingOneComponentLeavesTheObject) {
    Object& o = scene().create("O");
    auto& collider = o.addComponent<BoxCollider>();
    Ref<BoxCollider> ref = collider;
    o.removeComponent(collider);
    // Removing a component also takes effect with the frame, so one is run before the handle is
    // read.
    frames(1);
    EXPECT_FALSE(ref);
    EXPECT_EQ(o.getComponent<BoxCollider>(), nullptr);
    EXPECT_EQ(scene().count("O"), 1);
}

}  // namespace
}  // namespace rs
