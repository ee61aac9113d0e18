// The shop's list: built once from the catalogue's sections, dragged freely, stopped at its ends.
#pragma once

#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"

namespace rs {

class ControllerCells;
class RectTransform;
class ScrollView;

class ScrollingShop : public ComponentOf<ScrollingShop> {
public:
    static constexpr std::string_view kTypeName = "ScrollingShop";
    static constexpr float kFirstHeaderLift = 600;
    static constexpr float kVelocityLimit = 400;

    int panOffset = 0;         // spacing between cells (0 to 1000)
    int transitionOffset = 0;  // a header's shift relative to the cell above it (0 to 200)
    float snapSpeed = 0;       // kept for the depot's pattern; the shop list does not settle
    std::vector<std::string> Name_Space_Panels;  // section titles: coins, maps, locos, wagons
    Ref<Object> panPrefab;                       // a product cell, with its CellShop
    Ref<Object> transitionPrefab;                // a section header, with a text among its children
    Ref<ScrollView> scrollRect;
    Ref<ControllerCells> ControllerCellsScript;

    void initialization();
    // A drag began (true) or ended (false).
    void Scrolling(bool scroll);

    void awake() override;
    void dragBegin() override { Scrolling(true); }
    void dragEnd() override { Scrolling(false); }
    void fixedUpdate() override;
    void fields(FieldVisitor& v) override;

    const std::vector<Ref<Object>>& cells() const { return instsPans; }
    const std::vector<Ref<Object>>& headers() const { return instsTransition; }
    const std::vector<Vec2>& snapPoints() const { return pansPos; }
    // The content's furthest scroll: its y that brings the list's end to the bottom of the view.
    float bottomEnd() const;
    bool scrolling() const { return isScrolling; }

private:
    void build();
    Object& header(float y, int section);
    float viewHeight() const;

    int numMoney = 0, numMaps = 0, numLocomotives = 0, numWagons = 0;
    std::vector<Ref<Object>> instsPans;
    std::vector<Ref<Object>> instsTransition;
    std::vector<Vec2> pansPos;
    Ref<RectTransform> contentRect;
    int panCount = 0;
    int SelectedPanId = 0;
    bool isScrolling = false;
    float listHeight_ = 0;
};

}  // namespace rs
