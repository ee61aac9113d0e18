// Building the shop's list: a header above each section, cells below one another, a header last.
#include "shop/scrolling_shop.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/engine.h"
#include "platform/ui.h"
#include "shop/controller_cells.h"

namespace rs {

// Lays out the shop's scrolling list and stops its glide at the ends. awake reads the section
// sizes here, then build creates headers and cells, adds the cells to the catalogue's Cells and
// records their positions and the list's height. fixedUpdate works from those records, finding the
// nearest cell and switching inertia off at the top or bottom, while a new drag switches it on
// again. Without a catalogue the section sizes keep the values they already had.
void ScrollingShop::initialization() {
    ControllerCells* catalogue = ControllerCellsScript.get();
    if (!catalogue) return;
    numMoney = static_cast<int>(catalogue->cell_coins.size());
    numMaps = static_cast<int>(catalogue->cell_maps.size());
    numLocomotives = static_cast<int>(catalogue->cell_locomotives.size());
    numWagons = static_cast<int>(catalogue->cell_wagons.size());
}

void ScrollingShop::Scrolling(bool scroll) {
    isScrolling = scroll;
    if (scroll && scrollRect) scrollRect->inertia = true;
}

void ScrollingShop::awake() {
    initialization();
    contentRect = object().getComponent<RectTransform>();
    build();
}

// Only y is set; x stays as the template has it. The caller must have checked the template. A
// section number past the titles leaves the template's text: with four titles, that is the closing
// header, number 4.
Object& ScrollingShop::header(float y, int section) {
    Object& made = engine().instantiate(*transitionPrefab.get(), &object());
    if (auto* rect = made.getComponent<RectTransform>())
        rect->setLocalPosition({rect->localPosition().x, y});
    if (section < static_cast<int>(Name_Space_Panels.size())) {
        auto texts = made.getComponentsInChildren<Text>();
        if (!texts.empty())
            texts.front()->text = Name_Space_Panels[static_cast<std::size_t>(section)];
    }
    return made;
}

namespace {

float localY(const Object& o) {
    auto* rect = o.getComponent<RectTransform>();
    return rect ? rect->localPosition().y : 0;
}

float height(const Object& o) {
    auto* rect = o.getComponent<RectTransform>();
    return rect ? rect->sizeDelta().y : 0;
}

}  // namespace

void ScrollingShop::build() {
    // The extra slot holds the closing header, which comes after the last cell.
    panCount = numMoney + numMaps + numLocomotives + numWagons + 1;
    // Sized before the templates are checked, so fixedUpdate's loop up to panCount stays within
    // pansPos even when build stops early.
    instsPans.assign(static_cast<std::size_t>(panCount), {});
    instsTransition.assign(static_cast<std::size_t>(panCount), {});
    pansPos.assign(static_cast<std::size_t>(panCount), Vec2{});
    if (!panPrefab || !transitionPrefab || !contentRect) {
        engine().log().error("The shop list has no cell or header template");
        return;
    }
    // The member itself changes sign, so build may run only once per object. A scene value of 20
    // becomes -20 here, and P below is 20 again.
    panOffset = -panOffset;  // the scene gives it as a spacing; it is laid out as a shift
    const float H = height(*panPrefab.get());
    const float P = static_cast<float>(-panOffset);
    const float T = static_cast<float>(transitionOffset);
    Object* last = &header(localY(*transitionPrefab.get()) + kFirstHeaderLift, 0);
    instsTransition[0] = last;
    ControllerCells* catalogue = ControllerCellsScript.get();
    const int sizes[] = {numMoney, numMaps, numLocomotives, numWagons};
    std::size_t i = 0;
    for (int section = 0; section < 4; ++section) {
        for (int k = 0; k < sizes[section]; ++k, ++i) {
            Object& cell = engine().instantiate(*panPrefab.get(), &object());
            instsPans[i] = cell;
            if (catalogue) catalogue->Cells.push_back(cell);
            // P widens the step from a header to its first cell and narrows the steps between
            // cells. With a header at 100, H 300 and P 20, the cells stand at -220, -500 and -780.
            float y = k == 0 ? localY(*last) - H - P : localY(*instsPans[i - 1]) - H + P;
            auto* rect = cell.getComponent<RectTransform>();
            rect->setLocalPosition({rect->localPosition().x, y});
            // Negated to be comparable with the content's y in fixedUpdate: a cell at -220 is
            // matched by a scroll of 220.
            pansPos[i] = rect->localPosition() * -1.0f;
            if (k + 1 == sizes[section]) {
                last = &header(y - H + T, section + 1);
                // A header is stored under the index of the cell that follows it, and the slots
                // between stay empty. Sizes 2, 1, 3 and 1 fill slots 0, 2, 3, 6 and 7.
                instsTransition[i + 1] = last;
            }
        }
    }
    // The content reaches down to the foot of the last header.
    float foot = localY(*last) - height(*last) * 0.5f;
    // A foot at -2000 gives a height of 2000; a foot above the origin gives 0.
    listHeight_ = std::max(0.0f, -foot);
    // The top edge stays where it is and only the bottom edge moves down.
    contentRect->offsetMin = {0, contentRect->offsetMax.y - listHeight_};
}

float ScrollingShop::viewHeight() const {
    Object* view = scrollRect ? &scrollRect->object() : nullptr;
    auto* rect = view ? view->getComponent<RectTransform>() : nullptr;
    return rect ? rect->unscaledRect().size().y : 0;
}

float ScrollingShop::bottomEnd() const {
    // A list of 2000 in a view of 1200 scrolls as far as 800. One shorter than the view gives 0
    // rather than a negative end.
    return std::max(0.0f, listHeight_ - viewHeight());
}

void ScrollingShop::fixedUpdate() {
    if (!contentRect || !scrollRect) return;
    // A list let go in the middle glides on; at the top or the bottom it stops.
    float y = contentRect->anchoredPosition().y;
    // During a drag inertia is left alone. When the list fits in the view both ends are 0, so this
    // holds for any y and the list does not glide.
    if (!isScrolling && (y >= bottomEnd() || y <= 0)) scrollRect->inertia = false;
    float best = std::numeric_limits<float>::max();
    for (int i = 0; i < panCount; ++i) {
        float d = std::abs(y - pansPos[static_cast<std::size_t>(i)].y);
        // The strict comparison keeps the lower index when two positions are equally near.
        if (d < best) {
            SelectedPanId = i;
            best = d;
        }
    }
    // Once the drag is over and the speed is 400 or less, a selection of 0 is moved on to 1.
    if (std::abs(scrollRect->velocity.y) <= kVelocityLimit && !isScrolling && SelectedPanId == 0)
        SelectedPanId = 1;
}

void ScrollingShop::fields(FieldVisitor& v) {
    // After build has run, this holds the negated shift, not the spacing set in the scene.
    v.field("panOffset", panOffset);
    v.field("transitionOffset", transitionOffset);
    v.field("snapSpeed", snapSpeed);
    v.field("numMoney", numMoney);
    v.field("numMaps", numMaps);
    v.field("numLocomotives", numLocomotives);
    v.field("numWagons", numWagons);
    v.field("Name_Space_Panels", Name_Space_Panels);
    v.field("panPrefab", panPrefab);
    v.field("transitionPrefab", transitionPrefab);
    v.field("scrollRect", scrollRect);
    v.field("ControllerCellsScript", ControllerCellsScript);
    v.field("instsPans", instsPans);
    v.field("instsTransition", instsTransition);
    v.field("pansPos", pansPos);
    v.field("panCount", panCount);
    v.field("SelectedPanId", SelectedPanId);
    v.field("isScrolling", isScrolling);
    v.field("listHeight", listHeight_);
}

}  // namespace rs
