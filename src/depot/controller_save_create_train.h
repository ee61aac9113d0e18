// Saves the composed train when the player leaves the depot, only when every ready slot is full.
#pragma once

#include <vector>

#include "platform/component.h"

namespace rs {

class CellReadyTrain;
class ErrorsAllScene;

class ControllerSaveCreateTrain : public ComponentOf<ControllerSaveCreateTrain> {
public:
    static constexpr std::string_view kTypeName = "ControllerSaveCreateTrain";

    std::vector<Ref<CellReadyTrain>> CellReadyTrainsScripts;

    // Whether every ready slot holds a cell; called every frame by each occupied slot.
    void CheckSave();
    // Writes the three slots and "SaveLocomotive"; with a slot empty, writes nothing and tells
    // the player that the train stays as it was.
    void SaveTrain();
    bool saves() const { return Save; }

    void fields(FieldVisitor& v) override;

private:
    bool complete() const;

    bool Save = false;
};

}  // namespace rs
