// The shop's catalogue: four sections of entries, applied in order to the list's cells.
#pragma once

#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/draw_list.h"

namespace rs {

class ControllerCells : public ComponentOf<ControllerCells> {
public:
    static constexpr std::string_view kTypeName = "ControllerCells";

    // What a click on a cell's buy button does.
    enum class product_type { Wagon_Locomotive = 3, WatchingADS = 4, Maps = 5 };

    // One entry of the catalogue.
    struct Cell {
        std::string NameIcon;
        std::string Description;
        std::string sprite;            // the product's icon while unlocked
        Color spriteTint{1, 1, 1, 1};  // the icon's tint
        std::string pictureName;       // one of the engine's pictures, shown instead of the icon
        float priceOne = 0;            // while none is owned
        float priceTwo = 0;            // once one is owned
        bool watchingADS = false;      // a video offer: video icon, no count label
        std::string ID_product;        // for locomotives and wagons the owned count's key
        int PlusNumCoins = 0;          // a video offer's reward
        int level = 0;                 // the player level that unlocks it
        bool owned = false;            // the player has it already: a map the line runs on
        product_type product_Type = product_type::Wagon_Locomotive;
    };

    std::vector<Ref<Object>> Cells;  // in list order, top first; filled by the list's builder
    std::string spritesCoins;        // currency icons
    std::string spriteLock;
    std::string spriteVideo;
    std::string soriteQuestion;  // stands for the picture of a locked entry
    std::vector<Cell> cell_coins;
    std::vector<Cell> cell_maps;
    std::vector<Cell> cell_locomotives;
    std::vector<Cell> cell_wagons;

    // Fills every cell of Cells from the next entry, section after section.
    void awake() override;

    // The position in Cells of the last cell selling `ID`, or -1.
    int selected_product(const std::string& ID) const;
    // The section lengths, in section order.
    std::vector<int> sectionSizes() const;
    // The entry a cell position shows, or null past the last one.
    const Cell* entryAt(int position) const;

    void fields(FieldVisitor& v) override;

private:
    void applyCatalogue();
};

}  // namespace rs
