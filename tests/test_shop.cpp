// The shop's list and cells as the player sees them: sections and headers, the labels of every
// kind of entry, the buy button's looks, and the list under a dragging finger.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine_fixture.h"
#include "scenes/catalogue.h"
#include "scenes/scene_kit.h"
#include "shop_rig.h"

namespace rs {
namespace {

using testing::ShopRig;

class ShopTest : public ::testing::Test, public ShopRig {};

float localY(const Object& o) {
    return o.getComponent<RectTransform>()->localPosition().y;
}

TEST_F(ShopTest, TheListHoldsOneCellPerEntryUnderFourHeadersAndOneAfterTheLast) {
    open();
    const std::vector<int> sizes = catalogue->sectionSizes();
    ASSERT_EQ(sizes.size(), 4u);
    int total = 0;
    for (int s : sizes) {
        EXPECT_GE(s, 1);
        total += s;
    }
    EXPECT_EQ(cellCount(), total);
    EXPECT_EQ(list->cells().size(), static_cast<std::size_t>(total + 1));
    ASSERT_EQ(list->snapPoints().size(), static_cast<std::size_t>(total + 1));
    EXPECT_EQ(list->snapPoints().back().x, 0);
    EXPECT_EQ(list->snapPoints().back().y, 0) << "the last entry is never written";

    // Headers: one above the first section, one after the last cell of every section.
    const char* titles[] = {"Coins", "Maps", "Locomotives", "Wagons", ""};
    std::vector<int> headerSlots{0};
    for (int s = 0, end = 0; s < 4; ++s) headerSlots.push_back(end += sizes[s]);
    int made = 0;
    for (std::size_t i = 0; i < list->headers().size(); ++i) {
        Object* header = list->headers()[i].get();
        bool expected = std::find(headerSlots.begin(), headerSlots.end(), static_cast<int>(i)) !=
                        headerSlots.end();
        ASSERT_EQ(header != nullptr, expected) << "header slot " << i;
        if (!header) continue;
        EXPECT_EQ(header->getComponentsInChildren<Text>().front()->text, titles[made])
            << "the header after the wagons keeps its template's text";
        ++made;
    }
    EXPECT_EQ(made, 5);
}

TEST_F(ShopTest, CellsFollowTheSectionsInOrderAndTakeTheirProductsNames) {
    open();
    std::vector<std::string> expected;
    for (const CoinOffer& o : shopCoinOffers()) expected.push_back(o.name);
    for (const MapOffer& m : shopMaps()) expected.push_back(m.name);
    for (LW kind : {LW::Locomotive, LW::Wagon})
        for (const ModelEntry& m : catalogueModels())
            if (m.element == kind) expected.push_back(m.name);
    ASSERT_EQ(cellCount(), static_cast<int>(expected.size()));
    for (int i = 0; i < cellCount(); ++i) {
        EXPECT_EQ(cell(i).name, expected[static_cast<std::size_t>(i)]) << i;
        EXPECT_EQ(shop(i).textName->text, expected[static_cast<std::size_t>(i)]);
    }
    // The locomotives and wagons are sold under the identifiers the depot counts them by.
    for (const ModelEntry& m : catalogueModels()) {
        int at = indexOf(m.productId);
        ASSERT_GE(at, 0) << m.productId;
        EXPECT_EQ(shop(at).Product_Type(), ControllerCells::product_type::Wagon_Locomotive);
        EXPECT_TRUE(findIdColor(m.productId).has_value()) << m.productId;
    }
}

// A picture is drawn the first time it is shown: a newcomer's shop draws only what is open.
TEST_F(ShopTest, OnlyTheModelsOpenAtThePlayersLevelHaveTheirPicturesDrawn) {
    open();
    std::size_t open = 0;
    for (const ModelEntry& m : catalogueModels()) open += m.levelNeeded <= 0 ? 1 : 0;
    EXPECT_EQ(engine.pictures().size(), open);
    EXPECT_LT(open, catalogueModels().size());
}

TEST_F(ShopTest, TheFirstCellOfASectionLiesPLowerThanACellThatFollowsAnother) {
    open();
    const float H = list->panPrefab->getComponent<RectTransform>()->sizeDelta().y;
    const float P = static_cast<float>(-list->panOffset);  // flipped while the list was built
    ASSERT_GT(P, 0);
    int i = 0;
    for (int s = 0; s < 4; ++s) {
        const int size = catalogue->sectionSizes()[static_cast<std::size_t>(s)];
        Object* header = nullptr;
        for (int k = i; k >= 0 && !header; --k) header = list->headers()[k].get();
        ASSERT_NE(header, nullptr);
        EXPECT_FLOAT_EQ(localY(cell(i)), localY(*header) - H - P) << "first of section " << s;
        for (int k = 1; k < size; ++k)
            EXPECT_FLOAT_EQ(localY(cell(i + k)), localY(cell(i + k - 1)) - H + P);
        i += size;
    }
    // The list reaches down past the last header, and no further.
    Object& last = *list->headers().back();
    EXPECT_LT(list->bottomEnd(), -localY(last));
    EXPECT_GT(list->bottomEnd(), 0);
}

// How each kind of entry reads, with the player level and owned count in the save.
struct LabelCase {
    const char* what;
    const char* product;
    int level;
    int owned;  // -1: not written
    const char* price;
    const char* count;     // nullptr: the label stays hidden
    const char* currency;  // nullptr: no currency icon, as nothing is for sale
    bool pictured;         // the product's picture, not the question mark
    bool buyButton;
};

class ShopLabelsTest : public ::testing::TestWithParam<LabelCase>, public ShopRig {};

TEST_P(ShopLabelsTest, ShowPriceCountIconsAndButton) {
    const LabelCase& c = GetParam();
    store.setInt(keys::kLevelPlayer, c.level);
    if (c.owned != -1) store.setInt(c.product, c.owned);
    open();
    int n = indexOf(c.product);
    ASSERT_GE(n, 0);
    frames(1);  // the button of a product owned twice goes on the frame after
    CellShop& s = shop(n);
    const ControllerCells::Cell& entry = *catalogue->entryAt(n);
    EXPECT_EQ(priceLabel(n), c.price);
    Object& count = s.Number_locomotives_wagons->object();
    if (c.count) {
        EXPECT_TRUE(count.activeSelf());
        EXPECT_EQ(countLabel(n), c.count);
    } else {
        EXPECT_TRUE(!count.activeSelf() || countLabel(n).empty()) << countLabel(n);
    }
    Object& currency = s.ImageCoin_or_dollars->object();
    EXPECT_EQ(currency.activeSelf(), c.currency != nullptr);
    if (c.currency) {
        EXPECT_EQ(s.ImageCoin_or_dollars->sprite, c.currency);
    }
    EXPECT_EQ(s.Icon->sprite, c.pictured ? entry.sprite : "question");
    bool model = entry.product_Type == ControllerCells::product_type::Wagon_Locomotive;
    EXPECT_EQ(s.Icon->picture != nullptr, model && c.pictured) << "a model shows its picture";
    std::string locked = "YOU SHOULD INCREASE THE LEVEL TO " + std::to_string(entry.level);
    EXPECT_EQ(s.textDescription->text, c.pictured ? entry.Description : locked);
    EXPECT_EQ(buyButton(n).activeSelf(), c.buyButton);
}

INSTANTIATE_TEST_SUITE_P(
    Entries, ShopLabelsTest,
    ::testing::Values(
        LabelCase{"wagon none owned", "WF1R", 0, -1, "250", "x0", "coin", true, true},
        LabelCase{"wagon one owned: second price", "WF1R", 0, 1, "300", "x1", "coin", true, true},
        // Nothing more to buy: no price beside "max".
        LabelCase{"wagon owned twice", "WF1R", 0, 2, "", "max", nullptr, true, false},
        LabelCase{"the first run's coaches", "WF0", 0, -1, "", "max", nullptr, true, false},
        LabelCase{"locked locomotive", "LF1O", 1, -1, "CLOSE", "", "lock", false, true},
        LabelCase{"locomotive at its level", "LF1O", 2, -1, "450", "x0", "coin", true, true},
        LabelCase{"a high level opens all", "LF3B", 1000, 1, "6000", "x1", "coin", true, true},
        LabelCase{"a free first copy", "LF0B", 0, 0, "FREE", "x0", "coin", true, true},
        // The line runs on it: it is the player's, not an offer.
        LabelCase{"the map the line runs on", "MapMeadow", 0, -1, "OWNED", "", nullptr, true,
                  false},
        LabelCase{"a locked map", "MapMountain", 0, -1, "CLOSE", "", "lock", false, false},
        LabelCase{"a video offer", "Coins40", 0, -1, "FREE", nullptr, "video", true, true},
        // Free is free, locked or not; the video icon whatever the level.
        LabelCase{"a locked video offer", "Coins100", 0, -1, "FREE", nullptr, "video", false, true},
        // A damaged save: counts beyond the range read as its ends, a negative level as 0.
        LabelCase{"owned five times", "WF2G", 4, 5, "", "max", nullptr, true, false},
        LabelCase{"owned minus three times", "WF2G", 4, -3, "700", "x0", "coin", true, true},
        LabelCase{"a negative level", "WF1R", -4, -1, "250", "x0", "coin", true, true},
        LabelCase{"a negative level locks", "WF2G", -4, -1, "CLOSE", "", "lock", false, true}),
    [](const auto& p) { return testing::caseName(p.param.what); });

// A catalogue of the designers' own: 2 coin offers, 1 map, 3 locomotives and 3 wagons, on plain
// templates of a cell 200 high and a header, with a spacing of 30 and a header shift of 40.
class SmallCatalogueTest : public ::testing::Test, public testing::EngineFixture {
protected:
    static ControllerCells::Cell entry(std::string id, ControllerCells::product_type type) {
        ControllerCells::Cell c;
        c.NameIcon = "Name " + id;
        c.ID_product = std::move(id);
        c.product_Type = type;
        return c;
    }
    void build(std::vector<std::string> titles) {
        using T = ControllerCells::product_type;
        Object& cell = engine.templates().add("Small Cell");
        cell.addComponent<RectTransform>().place({0.5f, 1}, {0, -50}, {900, 200});
        auto& shop = cell.addComponent<CellShop>();
        shop.price =
            kit::text(cell, "Price", "", {0.5f, 0.5f}, {0, 0}, {100, 50}, 30).getComponent<Text>();
        Object& header = engine.templates().add("Small Header");
        header.addComponent<RectTransform>().place({0.5f, 1}, {0, -700}, {900, 100});
        kit::text(header, "Title", "as made", {0.5f, 0.5f}, {0, 0}, {900, 100}, 40);
        loadScene("Small Shop", [&, titles](Engine&, Scene& scene) {
            Object& ui = kit::canvas(scene, "Canvas");
            Object& view = kit::panel(ui, "View", {0.5f, 0.5f}, {0, 0}, {1000, 1500});
            auto& scroll = view.addComponent<ScrollView>();
            Object& content = view.createChild("Content");
            content.addComponent<RectTransform>().place({0.5f, 1}, {0, 0}, {1000, 0}, {0.5f, 1});
            scroll.content = content.getComponent<RectTransform>();
            auto& built = content.addComponent<ScrollingShop>();
            built.panOffset = 30;
            built.transitionOffset = 40;
            built.Name_Space_Panels = titles;
            built.panPrefab = engine.templates().get("Small Cell");
            built.transitionPrefab = engine.templates().get("Small Header");
            built.scrollRect = scroll;
            auto& cells = scene.create("Controller Cells").addComponent<ControllerCells>();
            cells.cell_coins = {entry("C1", T::WatchingADS), entry("C2", T::WatchingADS)};
            cells.cell_maps = {entry("M1", T::Maps)};
            cells.cell_locomotives = {entry("L1", T::Wagon_Locomotive),
                                      entry("L2", T::Wagon_Locomotive),
                                      entry("L3", T::Wagon_Locomotive)};
            // The same product twice: the later cell is the one that sells it.
            cells.cell_wagons = {entry("W1", T::Wagon_Locomotive), entry("L2", T::Wagon_Locomotive),
                                 entry("W3", T::Wagon_Locomotive)};
            built.ControllerCellsScript = cells;
            list = &built;
            catalogue = &cells;
        });
    }
    ScrollingShop* list = nullptr;
    ControllerCells* catalogue = nullptr;
};

TEST_F(SmallCatalogueTest, NineCellsFiveHeadersAndTenSnapPointsInSectionOrder) {
    build({"Coins", "Maps", "Locomotives", "Wagons"});
    ASSERT_EQ(catalogue->Cells.size(), 9u);
    const char* names[] = {"Name C1", "Name C2", "Name M1", "Name L1", "Name L2",
                           "Name L3", "Name W1", "Name L2", "Name W3"};
    for (std::size_t i = 0; i < 9; ++i) EXPECT_EQ(catalogue->Cells[i]->name, names[i]) << i;
    EXPECT_EQ(catalogue->Cells[2]->getComponent<CellShop>()->Product_Type(),
              ControllerCells::product_type::Maps)
        << "the third cell shows the map";
    EXPECT_EQ(catalogue->Cells[3]->getComponent<CellShop>()->ID_Product(), "L1")
        << "the fourth cell shows the first locomotive";
    ASSERT_EQ(list->snapPoints().size(), 10u);
    EXPECT_EQ(list->snapPoints()[9].y, 0);
    int headers = 0;
    for (const auto& h : list->headers()) headers += h ? 1 : 0;
    EXPECT_EQ(headers, 5);
    EXPECT_EQ(list->headers()[9]->getComponentsInChildren<Text>().front()->text, "as made");
    EXPECT_EQ(catalogue->selected_product("L2"), 7);
    EXPECT_EQ(catalogue->selected_product("L9"), -1);
}

TEST_F(SmallCatalogueTest, CellsAndHeadersStandWhereTheSpacingPutsThem) {
    build({"Coins", "Maps"});  // titles for two sections only: the others keep the template's
    auto y = [](const Ref<Object>& o) { return localY(*o); };
    const auto& h = list->headers();
    const auto& c = list->cells();
    EXPECT_FLOAT_EQ(y(h[0]), -700 + 600);
    EXPECT_FLOAT_EQ(y(c[0]), y(h[0]) - 200 - 30);  // first of a section: H + P below the header
    EXPECT_FLOAT_EQ(y(c[1]), y(c[0]) - 200 + 30);  // following a cell: H - P below it
    EXPECT_FLOAT_EQ(y(h[2]), y(c[1]) - 200 + 40);  // a header: H - T below the cell above it
    EXPECT_FLOAT_EQ(y(c[2]), y(h[2]) - 200 - 30);
    for (std::size_t i = 0; i < 9; ++i) {
        EXPECT_FLOAT_EQ(list->snapPoints()[i].y, -y(c[i]));
        EXPECT_FLOAT_EQ(list->snapPoints()[i].x,
                        -c[i]->getComponent<RectTransform>()->localPosition().x);
    }
    EXPECT_EQ(h[2]->getComponentsInChildren<Text>().front()->text, "Maps");
    EXPECT_EQ(h[3]->getComponentsInChildren<Text>().front()->text, "as made");
}

TEST_F(ShopTest, AnUnlockedButtonSinksWhilePressedAndALockedOneRestsSunkAndOnlySounds) {
    open();
    auto offsets = [&](int n) {
        std::vector<float> out;
        for (const auto& rect : button(n).RectTransformImages) {
            out.push_back(rect->offsetMin.y);
            out.push_back(rect->offsetMax.y);
        }
        return out;
    };
    const std::vector<float> rest(4, 0.0f), sunk(4, -15.0f);
    int open = indexOf("WF1R"), closed = indexOf("LF1O");
    EXPECT_EQ(offsets(open), rest);
    EXPECT_EQ(offsets(closed), sunk) << "a locked button rests in its pressed look";
    Color lockedLook = buyButton(closed).getComponent<Image>()->color;
    EXPECT_EQ(lockedLook.r, button(closed).InputColorLocked.r);

    for (int n : {open, closed}) {
        bringIntoView(n);
        auto point = *engine.tapPoint(buyButton(n));
        FrameInput down;
        down.pointer.push_back({PointerEvent::Kind::Press, point});
        engine.frame(1.0 / fps, down);
        EXPECT_EQ(offsets(n), sunk);
        if (n == open) {
            EXPECT_EQ(sounds(ClipId::Click), 1);
            EXPECT_EQ(buyButton(n).getComponent<Image>()->color.g, button(n).InputColorUnlocked.g);
        } else {
            EXPECT_EQ(sounds(ClipId::Click), 0) << "a locked button only makes its low sound";
            EXPECT_EQ(sounds(ClipId::Error), 1);
            EXPECT_EQ(buyButton(n).getComponent<Image>()->color.g, lockedLook.g);
        }
        // Released away from the button: no purchase, and the look comes back.
        FrameInput up;
        up.pointer.push_back({PointerEvent::Kind::Release, {5, 950}});
        engine.frame(1.0 / fps, up);
        EXPECT_EQ(offsets(n), n == open ? rest : sunk);
        wait(1);  // the sounds end
    }
    EXPECT_EQ(store.getInt(keys::kMoney), 200);
}

// The list under the finger at every frame rate: it follows a drag, glides on when let go in the
// middle, and stops at its ends without leaving its bounds.
TEST_F(ShopTest, TheListFollowsADragGlidesOnAndStopsAtItsEnds) {
    for (double rate : {30.0, 60.0, 144.0}) {
        SCOPED_TRACE(rate);
        open(rate);
        ScrollView& view = *list->scrollRect;
        EXPECT_EQ(content().anchoredPosition().y, 0);
        // A slow drag up by a third of the screen: the list moves with the finger.
        drag({270, 700}, {270, 400}, 0.5);
        float afterDrag = content().anchoredPosition().y;
        // 300 pixels are 600 canvas units, and the release frame glides a little further.
        EXPECT_GE(afterDrag, 599);
        EXPECT_LT(afterDrag, 650);
        EXPECT_FALSE(list->scrolling());
        EXPECT_TRUE(view.inertia) << "let go in the middle, the list glides on";
        wait(0.1);
        EXPECT_GT(content().anchoredPosition().y, afterDrag);
        wait(5);
        float rested = content().anchoredPosition().y;
        wait(0.5);
        EXPECT_EQ(content().anchoredPosition().y, rested) << "the glide dies away";

        // Flicks to the bottom: the list stops there, within its bounds.
        for (int flick = 0; flick < 6; ++flick) drag({270, 800}, {270, 200}, 0.1);
        wait(2);
        float bottom = content().anchoredPosition().y;
        EXPECT_NEAR(bottom, list->bottomEnd(), 1);
        EXPECT_FALSE(view.inertia);
        EXPECT_EQ(view.velocity.y, 0);
        // And back to the top.
        for (int flick = 0; flick < 6; ++flick) drag({270, 200}, {270, 800}, 0.1);
        wait(2);
        EXPECT_NEAR(content().anchoredPosition().y, 0, 1);
        EXPECT_FALSE(view.inertia);
    }
}

TEST_F(ShopTest, ADragThatStartsOnABuyButtonBuysNothing) {
    store.setInt(keys::kMoney, 1000);
    open();
    int n = indexOf("WF1R");
    bringIntoView(n);
    Vec2 at = *engine.tapPoint(buyButton(n));
    drag(at, at + Vec2{0, -200}, 0.3);
    wait(1);
    EXPECT_EQ(store.getInt(keys::kMoney), 1000);
    EXPECT_EQ(store.getInt("WF1R"), 0);
}

}  // namespace
}  // namespace rs
