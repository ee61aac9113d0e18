// The catalogue's identifiers and the element templates built from it can never disagree.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <tuple>

#include "engine_fixture.h"
#include "platform/collider.h"
#include "platform/mesh.h"
#include "run/controller_lw.h"
#include "scenes/catalogue.h"
#include "scenes/train_templates.h"

namespace rs {
namespace {

// Holds the table of models, the identifiers derived from it, the lookups by identifier and the
// element templates to one another. The CatalogueTest cases work on the table alone; the
// ElementTemplateTest cases build the templates in an engine and measure their boxes in the root
// object's frame. Most checks walk catalogueModels() or allIdColors(), so a new model is covered
// as soon as it is in the table. A few cases name LF0 and WF0 directly and depend on those two
// staying as they are.
TEST(CatalogueTest, ModelIdsAndIdentifiersWithColourAreUnique) {
    std::set<std::string> modelIds;
    for (const ModelEntry& m : catalogueModels()) EXPECT_TRUE(modelIds.insert(m.id).second) << m.id;
    std::vector<std::string> ids = allIdColors();
    std::set<std::string> distinct(ids.begin(), ids.end());
    EXPECT_EQ(distinct.size(), ids.size());
}

// Goes from model to identifier and back: LF0 with the letter B gives LF0B, and looking that up
// must yield LF0 and B again.
TEST(CatalogueTest, EveryIdentifierWithColourIsItsModelIdPlusOneOfferedLetterOrTheIdAlone) {
    for (const ModelEntry& m : catalogueModels()) {
        SCOPED_TRACE(m.id);
        for (const std::string& id : idColorsOf(m)) {
            auto found = findIdColor(id);
            ASSERT_TRUE(found.has_value()) << id;
            // Compares addresses, so the lookup has to return the table's own entry and not an
            // equal copy.
            EXPECT_EQ(found->model, &m);
            if (!m.hasColors()) {
                EXPECT_EQ(id, m.id);
                EXPECT_EQ(found->letter, 0);
                // The checks below need an appended letter. WF0 has none: its last character
                // belongs to the id, and modelIdOf would cut it to WF.
                continue;
            }
            ASSERT_EQ(id.size(), m.id.size() + 1);
            EXPECT_TRUE(id.starts_with(m.id));
            EXPECT_EQ(found->letter, id.back());
            EXPECT_EQ(modelIdOf(id), m.id);
            bool offered = std::any_of(m.liveries.begin(), m.liveries.end(), [&](const Livery& l) {
                return colorLetter(l.color) == id.back();
            });
            EXPECT_TRUE(offered) << id;
        }
    }
}

TEST(CatalogueTest, LiveriesFollowTheColourOrderWithoutRepeats) {
    for (const ModelEntry& m : catalogueModels()) {
        SCOPED_TRACE(m.id);
        // A strict comparison of neighbours covers both order and repeats, since an equal pair
        // fails as well. Models with fewer than two liveries have nothing to compare.
        for (std::size_t i = 1; i < m.liveries.size(); ++i)
            EXPECT_LT(static_cast<int>(m.liveries[i - 1].color),
                      static_cast<int>(m.liveries[i].color));
    }
}

// Both colours map to the letter G, so the pair yields one identifier, and that one must show the
// green body.
TEST(CatalogueTest, GreenAndGrayOfOneModelShareOneIdentifierWithTheGreenLook) {
    int modelsWithBoth = 0;
    for (const ModelEntry& m : catalogueModels()) {
        auto find = [&](AllColors c) {
            return std::find_if(m.liveries.begin(), m.liveries.end(),
                                [&](const Livery& l) { return l.color == c; });
        };
        auto green = find(AllColors::Green);
        if (green == m.liveries.end() || find(AllColors::Gray) == m.liveries.end()) continue;
        ++modelsWithBoth;
        SCOPED_TRACE(m.id);
        std::vector<std::string> ids = idColorsOf(m);
        EXPECT_EQ(std::count(ids.begin(), ids.end(), m.id + "G"), 1);
        // One identifier fewer than liveries: green, gray and a third colour make three liveries
        // but two identifiers.
        EXPECT_EQ(ids.size(), m.liveries.size() - 1);
        EXPECT_EQ(bodyColor(m, 'G'), green->body);
    }
    // Without a model that has both colours the loop would check nothing and still pass.
    EXPECT_GE(modelsWithBoth, 1);
}

TEST(CatalogueTest, TheFirstRunTrainsModelsExist) {
    auto lead = findIdColor("LF0B");
    ASSERT_TRUE(lead.has_value());
    EXPECT_EQ(lead->model->id, "LF0");
    EXPECT_EQ(lead->model->element, LW::Locomotive);
    EXPECT_EQ(lead->letter, 'B');
    auto wagon = findIdColor("WF0");
    ASSERT_TRUE(wagon.has_value());
    EXPECT_EQ(wagon->model->element, LW::Wagon);
    EXPECT_FALSE(wagon->model->hasColors());
    // The depot reads a model id by dropping the last character, even from a colourless id.
    EXPECT_EQ(modelIdOf("LF0B"), "LF0");
    EXPECT_EQ(modelIdOf("WF0"), "WF");
    // An empty id has no last character to drop and must come back empty.
    EXPECT_EQ(modelIdOf(""), "");
}

TEST(CatalogueTest, LookupsRejectWhatTheCatalogueDoesNotOffer) {
    // LF0 comes in colours, so it is incomplete without a letter; WF0 has none, so WF0B has one
    // too many. LF0X carries a letter that is not offered, LF0BB a letter too many, and lf0b shows
    // that case counts.
    for (const char* id : {"", "LF0", "LF0X", "LF0BB", "WF0B", "WF", "XX9", "lf0b"}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(findIdColor(id).has_value());
    }
    // findModel takes the bare model id, so an identifier with its colour letter finds nothing.
    EXPECT_EQ(findModel("LF0B"), nullptr);
    ASSERT_NE(findModel("LF0"), nullptr);
    EXPECT_EQ(findModel("LF0")->id, "LF0");
}

// The counts are lower bounds, so the range can grow without a change here, while losing a whole
// kind or a needed ability fails.
TEST(CatalogueTest, TheRangeCoversBothKindsAbilitiesAndTheTrainsBehindTheMenu) {
    int locomotives = 0, wagons = 0, cargo = 0, passenger = 0, behindMenu = 0;
    std::set<abilities> locomotiveAbilities;
    std::set<Shape> shapes;
    for (const ModelEntry& m : catalogueModels()) {
        SCOPED_TRACE(m.id);
        (m.element == LW::Locomotive ? locomotives : wagons) += 1;
        (m.service == Service::Cargo ? cargo : passenger) += 1;
        if (m.element == LW::Locomotive) locomotiveAbilities.insert(m.ability);
        if (m.element == LW::Wagon) {
            EXPECT_EQ(m.ability, abilities::No);
        }
        if (m.passesBehindMenu) {
            ++behindMenu;
            EXPECT_EQ(m.service, Service::Cargo);
        }
        // insert reports false for a shape already seen, so every model needs a shape of its own.
        EXPECT_TRUE(shapes.insert(m.shape).second) << "two models look alike";
        EXPECT_GT(m.length, 0);
    }
    EXPECT_GE(locomotives, 4);
    EXPECT_GE(wagons, 5);
    EXPECT_GE(cargo, 1);
    EXPECT_GE(passenger, 1);
    EXPECT_TRUE(locomotiveAbilities.count(abilities::Getting_coins_every3_stops));
    EXPECT_TRUE(locomotiveAbilities.count(abilities::Passing_6stops_getting2_times_more));
    EXPECT_GE(behindMenu, 2);
}

class ElementTemplateTest : public ::testing::Test, public testing::EngineFixture {
protected:
    // Every box of the look, as a span in the element's own frame.
    struct Extent {
        // The limits start inside out, so the first point included replaces both. A look without
        // boxes keeps a length of about -2e9 and fails the length check of the collider test.
        Vec3 min{1e9f, 1e9f, 1e9f}, max{-1e9f, -1e9f, -1e9f};
    };
    static void include(Extent& e, Vec3 p) {
        e.min = {std::min(e.min.x, p.x), std::min(e.min.y, p.y), std::min(e.min.z, p.z)};
        e.max = {std::max(e.max.x, p.x), std::max(e.max.y, p.y), std::max(e.max.z, p.z)};
    }
    // Takes the eight corners from the part's frame through the world into the root's, so the
    // root's own place does not matter. The three bits of `corner` pick the signs: 5, binary 101,
    // is +x, -y, +z. The part must have a BoxMesh; callers check that first.
    static Extent partExtent(const Object& root, const Object& part) {
        Extent e;
        auto* mesh = part.getComponent<BoxMesh>();
        for (int corner = 0; corner < 8; ++corner) {
            Vec3 local{(corner & 1 ? 0.5f : -0.5f) * mesh->size().x,
                       (corner & 2 ? 0.5f : -0.5f) * mesh->size().y,
                       (corner & 4 ? 0.5f : -0.5f) * mesh->size().z};
            include(e, root.transform().inverseTransformPoint(
                           part.transform().transformPoint(mesh->center() + local)));
        }
        return e;
    }
    static Extent lookExtent(const Object& root) {
        Extent e;
        for (Object* part : root.children()) {
            if (!part->getComponent<BoxMesh>()) continue;
            Extent p = partExtent(root, *part);
            // Both extents lie along the root's axes, so the two opposite corners are enough to
            // merge them.
            include(e, p.min);
            include(e, p.max);
        }
        return e;
    }
    // A multiset ignores the order of the boxes but keeps how many wear each colour, so looks with
    // the same colours in different numbers still differ.
    static std::multiset<std::tuple<float, float, float>> paints(const Object& root) {
        std::multiset<std::tuple<float, float, float>> out;
        for (Object* part : root.children())
            if (auto* mesh = part->getComponent<BoxMesh>())
                out.insert({mesh->color().r, mesh->color().g, mesh->color().b});
        return out;
    }
};

TEST_F(ElementTemplateTest, EveryTemplateAgreesWithItsCatalogueEntry) {
    std::vector<Ref<Object>> templates = elementTemplates(engine);
    std::vector<std::string> ids = allIdColors();
    ASSERT_EQ(templates.size(), ids.size());
    // Templates and identifiers are matched by position, so elementTemplates has to keep the order
    // of allIdColors.
    for (std::size_t i = 0; i < ids.size(); ++i) {
        SCOPED_TRACE(ids[i]);
        ASSERT_TRUE(templates[i]);
        const Object& root = *templates[i];
        const ModelEntry& m = *findIdColor(ids[i])->model;
        auto* lw = root.getComponent<ControllerLW>();
        ASSERT_NE(lw, nullptr);
        EXPECT_EQ(lw->ID, m.id);
        EXPECT_EQ(lw->idColor, ids[i]);
        EXPECT_EQ(lw->LocomotiveWagon, m.element);
        EXPECT_EQ(lw->ability, m.ability);
        EXPECT_FALSE(lw->move);
        EXPECT_FLOAT_EQ(lw->posYgame, train_layout::kRunRailTop);
        EXPECT_EQ(root.tag, m.element == LW::Locomotive ? "Locomotive" : "Wagon");
        // Asking for one identifier must return the very object already in the list, hence the
        // comparison of addresses.
        EXPECT_EQ(elementTemplate(engine, ids[i]), &root) << "built twice";
    }
    EXPECT_EQ(elementTemplate(engine, "LF0X"), nullptr);
}

TEST_F(ElementTemplateTest, TheColliderCoversTheLookBufferToBuffer) {
    for (const std::string& id : allIdColors()) {
        SCOPED_TRACE(id);
        const Object& root = *elementTemplate(engine, id);
        const ModelEntry& m = *findIdColor(id)->model;
        auto* collider = root.getComponent<BoxCollider>();
        ASSERT_NE(collider, nullptr);
        EXPECT_TRUE(collider->isTrigger());
        EXPECT_FLOAT_EQ(collider->size().z, m.length);
        EXPECT_FLOAT_EQ(collider->center().z, 0);
        Extent look = lookExtent(root);
        // Nothing sticks out past the buffers, so coupled elements never show overlapping.
        EXPECT_GE(look.min.z, -m.length / 2 - 1e-4f);
        EXPECT_LE(look.max.z, m.length / 2 + 1e-4f);
        EXPECT_GE(look.min.y, -1e-4f) << "below the rail";
        EXPECT_LE(look.max.x, collider->size().x / 2 + 0.1f);
        // The look must also nearly fill the length, at most 0.1 short, or coupled elements would
        // show a gap.
        EXPECT_GT(look.max.z - look.min.z, m.length - 0.1f);
    }
}

// The renderer paints boxes one after another: two that cut into each other show through.
TEST_F(ElementTemplateTest, NoTwoBoxesOfALookCutIntoEachOther) {
    // Boxes that share a face overlap by about zero; up to this much is put down to rounding.
    constexpr float kTouching = 1e-3f;
    for (const ModelEntry& m : catalogueModels()) {
        SCOPED_TRACE(m.id);
        const Object& root = *elementTemplate(engine, idColorsOf(m).front());
        std::vector<std::pair<const Object*, Extent>> boxes;
        for (Object* part : root.children()) {
            if (!part->getComponent<BoxMesh>()) continue;
            // For an unturned box the extent is the box itself. A turned one would get a larger
            // extent and could seem to cut into a neighbour it does not touch.
            EXPECT_EQ(part->transform().localRotation(), Quat{}) << part->name << " is turned";
            boxes.emplace_back(part, partExtent(root, *part));
        }
        for (std::size_t a = 0; a < boxes.size(); ++a)
            for (std::size_t b = a + 1; b < boxes.size(); ++b) {
                const Extent& p = boxes[a].second;
                const Extent& q = boxes[b].second;
                // The overlap on an axis is the smaller maximum less the larger minimum: spans 0
                // to 2 and 1.5 to 3 share 0.5, while 0 to 2 and 3 to 4 give -1. Boxes cut into
                // each other only when they overlap on all three axes.
                bool cut = std::min(p.max.x, q.max.x) - std::max(p.min.x, q.min.x) > kTouching &&
                           std::min(p.max.y, q.max.y) - std::max(p.min.y, q.min.y) > kTouching &&
                           std::min(p.max.z, q.max.z) - std::max(p.min.z, q.min.z) > kTouching;
                EXPECT_FALSE(cut) << boxes[a].first->name << " cuts into " << boxes[b].first->name;
            }
    }
}

// Compares each pair of a model's identifiers once. Green and gray already share one identifier,
// so they are not set against each other, and a colourless model has no pair to compare.
TEST_F(ElementTemplateTest, EachColourOfAModelHasItsOwnPaint) {
    for (const ModelEntry& m : catalogueModels()) {
        std::vector<std::string> ids = idColorsOf(m);
        for (std::size_t a = 0; a < ids.size(); ++a)
            for (std::size_t b = a + 1; b < ids.size(); ++b) {
                SCOPED_TRACE(ids[a] + " " + ids[b]);
                EXPECT_NE(paints(*elementTemplate(engine, ids[a])),
                          paints(*elementTemplate(engine, ids[b])));
            }
    }
}

}  // namespace
}  // namespace rs
