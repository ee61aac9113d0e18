// Settling the depot grid on its snap points in the fixed step.
#include "depot/scrolling_create_train.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "depot/controller_all_cells_create_train.h"
#include "platform/engine.h"
#include "platform/ui.h"

namespace rs {

// Pulls the grid's content towards the nearest snap point once the player lets go and the list has
// slowed down. Drag events set isScrolling, and fixedUpdate() leaves the position to the scroll
// view while that flag is set or the speed is above kVelocityLimit.
void ScrollingCreateTrain::Scrolling(bool scroll) {
    isScrolling = scroll;
    // fixedUpdate() switches inertia off as the list settles, so each drag has to switch it on
    // again.
    if (scroll)
        if (ScrollView* view = scrollRect.get()) view->inertia = true;
}

void ScrollingCreateTrain::awake() {
    panCount = static_cast<int>(pansPos.size());
    contentRect = object().getComponent<RectTransform>();
}

void ScrollingCreateTrain::fixedUpdate() {
    RectTransform* content = contentRect.get();
    ScrollView* view = scrollRect.get();
    if (!content || !view || pansPos.size() < 2) return;
    if (ControllerAllCellsCreateTrain* all = ControllerAllCellsCreateTrainScript.get()) {
        std::size_t n = all->cellsNoUseCreateTrain.size();
        // Only lists of exactly nine or six cells move the second point; with other counts it
        // keeps its last value.
        if (n == kNineCells) pansPos[1] = {0, kNineCellsSecondPoint};
        if (n == kSixCells) pansPos[1] = {0, 0};
    }
    float y = content->anchoredPosition().y;
    if (!isScrolling && (y >= pansPos.front().y || y <= pansPos.back().y)) view->inertia = false;
    float best = std::numeric_limits<float>::max();
    for (int i = 0; i < panCount && i < static_cast<int>(pansPos.size()); ++i) {
        float d = std::abs(y - pansPos[static_cast<std::size_t>(i)].y);
        // The strict comparison gives a tie to the earlier point.
        if (d < best) {
            SelectedPanId = i;
            best = d;
        }
    }
    float v = std::abs(view->velocity.y);
    if (v < kVelocityLimit && !isScrolling) view->inertia = false;
    if (v > kVelocityLimit || isScrolling) return;
    float t =
        std::clamp(snapSpeed * static_cast<float>(engine().time().fixedDeltaTime), 0.0f, 1.0f);
    // Smooths the step: with snapSpeed 10 and a fixed step of 0.02 s, 0.2 becomes 0.104, about a
    // tenth of the remaining way.
    t = t * t * (3 - 2 * t);
    float target = pansPos[static_cast<std::size_t>(SelectedPanId)].y;
    contentVector.y = target * t + y * (1 - t);
    content->setAnchoredPosition({contentVector.x, contentVector.y});
}

void ScrollingCreateTrain::fields(FieldVisitor& v) {
    v.field("panCount", panCount);
    v.field("snapSpeed", snapSpeed);
    v.field("scrollRect", scrollRect);
    v.field("pansPos", pansPos);
    v.field("SelectedPanId", SelectedPanId);
    v.field("isScrolling", isScrolling);
}

}  // namespace rs
