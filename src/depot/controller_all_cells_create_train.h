// The depot's catalogue and its bookkeeping: which cells stand in the grid and which in the train.
#pragma once

#include <string>
#include <vector>

#include "depot/depot_sprite.h"
#include "platform/component.h"
#include "platform/math.h"

namespace rs {

class ControllerCellCreateTrain;
class CellReadyTrain;

class ControllerAllCellsCreateTrain : public ComponentOf<ControllerAllCellsCreateTrain> {
public:
    static constexpr std::string_view kTypeName = "ControllerAllCellsCreateTrain";

    // One catalogue entry of the depot.
    struct Cell {
        enum class Colors { No = 0, Yes = 1 };
        enum class LocomotiveWagon { Locomotive = 0, Wagon = 1 };
        enum class Ability { No = 0, Yes = 1 };
        enum class CargoPassenger { Cargo = 0, Passenger = 1 };
        enum class AllColors { Red = 0, Blue = 1, Green = 2, Orange = 3, Gray = 4, Yellow = 5 };

        // One colour of a model.
        struct ColorButton {
            AllColors allColors = AllColors::Red;
            DepotSprite BackgroundCell;  // the cell's background in this colour
            DepotSprite ColorSpriteLW;   // the model's picture in this colour
            DepotSprite SpriteDefault;   // the colour button at rest
            DepotSprite SpriteInput;     // the colour button while this colour is chosen
        };

        std::string Name;
        DepotSprite BackGroundSprite;
        DepotSprite IconWL;
        Colors colors = Colors::No;
        std::vector<ColorButton> ButtonsColors;
        LocomotiveWagon locomotiveWagon = LocomotiveWagon::Wagon;
        CargoPassenger CP = CargoPassenger::Cargo;
        Ability ability = Ability::No;
        std::string AbilityDescription;
        std::string Id;                  // the key of the owned count
        std::vector<std::string> allID;  // identifiers with colour; empty without colours
        // The model identifier, whose braking level unlocks the ability. Kept with the entry:
        // an identifier with colour loses its letter to give it, but a model without colours
        // has no letter to lose.
        std::string modelId;
    };

    // The colour's letter in identifiers: the first of its name (Green and Gray both "G").
    static char colorLetter(Cell::AllColors color);

    std::vector<Ref<ControllerCellCreateTrain>> cellScript;  // every depot cell, in grid order
    std::vector<Cell> IDLocomotives;
    std::vector<Cell> IDWagons;
    std::vector<Ref<Object>> cellsUseCreateTrain{3};  // the cells in ready slots 1, 2, 3
    std::vector<Ref<Object>> cellsNoUseCreateTrain;   // the cells in the grid, in grid order
    DepotSprite Default;
    static bool aciveCell;  // a cell is selected and stands in the middle zone
    DepotSprite LockSprite;
    std::vector<Ref<CellReadyTrain>> CellReadyTrainsScripts;
    Ref<Object> SoundInput;
    Ref<Object> SoundLock;
    Ref<Object> SoundReturn;

    void awake() override;
    // Registers `cell` as standing in ready slot `num` (0 to 2) and closes up the grid.
    void useCell(Object& cell, int num);
    void checkPosAllCells();
    // Fills one depot cell from a catalogue entry; places it into a ready slot the save names.
    void ChangingValues(ControllerCellCreateTrain& cell, const Cell& LW);

    void fields(FieldVisitor& v) override;

private:
    int readNumberCells();
    void fill(int usable);
    void placeSaved(ControllerCellCreateTrain& cell, const Cell& LW);
    void placeInto(ControllerCellCreateTrain& cell, int slot);

    std::vector<Vec3> posAllCells;
    int numI = 0;
    bool cell1 = false, cell2 = false, cell3 = false;
    std::string savedSlots_[3];
};

}  // namespace rs
