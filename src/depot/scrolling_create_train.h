// The depot grid's scroller: dragged freely, it settles on the nearest of its snap points.
#pragma once

#include <vector>

#include "platform/component.h"
#include "platform/math.h"

namespace rs {

class ControllerAllCellsCreateTrain;
class RectTransform;
class ScrollView;

class ScrollingCreateTrain : public ComponentOf<ScrollingCreateTrain> {
public:
    static constexpr std::string_view kTypeName = "ScrollingCreateTrain";

    static constexpr int kNineCells = 9, kSixCells = 6;
    static constexpr float kNineCellsSecondPoint = 340;
    static constexpr float kVelocityLimit = 400;

    int panCount = 0;
    float snapSpeed = 10;
    Ref<ScrollView> scrollRect;
    std::vector<Vec2> pansPos;  // anchored positions of the content, top of the list first
    Ref<ControllerAllCellsCreateTrain> ControllerAllCellsCreateTrainScript;

    // True while the player drags the list: wired to the start and end of a drag.
    void Scrolling(bool scroll);
    bool IsScrolling() const { return isScrolling; }

    void awake() override;
    void fixedUpdate() override;
    void dragBegin() override { Scrolling(true); }
    void dragEnd() override { Scrolling(false); }
    void fields(FieldVisitor& v) override;

private:
    Ref<RectTransform> contentRect;
    Vec2 contentVector;
    int SelectedPanId = 0;
    bool isScrolling = false;
};

}  // namespace rs
