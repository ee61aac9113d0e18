// Applying the shop's catalogue to its cells, section after section.
#include "shop/controller_cells.h"

#include "platform/engine.h"
#include "platform/object.h"
#include "shop/cell_shop.h"

namespace rs {

namespace {

// Lays four lists of entries onto one flat row of cells by position. On awake, each cell looks up
// the entry at its own index, takes its name and, if it has a CellShop, is filled from it; the
// pass stops with a warning once the entries run out. Later lookups by product ID read the filled
// cells, not the lists.
constexpr const char* kLevelNeeded = "YOU SHOULD INCREASE THE LEVEL TO ";

void fill(CellShop& cell, const ControllerCells::Cell& entry, const ControllerCells& catalogue) {
    // Set first, because locked() compares the stored player level with this field.
    cell.level = entry.level;
    bool closed = cell.locked();
    if (closed) {
        cell.ChangeIcon(catalogue.soriteQuestion);
        cell.ChangeTextDescription(kLevelNeeded + std::to_string(entry.level));
    } else {
        cell.ChangeIcon(entry.sprite, entry.spriteTint, entry.pictureName);
        cell.ChangeTextDescription(entry.Description);
    }
    cell.ChangeTextName(entry.NameIcon);
    cell.setPlusCoins(entry.PlusNumCoins);
    cell.setID_Product(entry.ID_product);
    cell.setProduct_Type(entry.product_Type);
    cell.PriceProductOne = entry.priceOne;
    cell.PriceProductTwo = entry.priceTwo;
    cell.ownedAlready = entry.owned;
    // Reads the ID, type, prices and owned flag assigned above; called any earlier, it would show
    // the defaults or the values of a previous fill.
    cell.ChangePrice(cell.currentPrice());
    // A video cell ends here: it gets the video icon even when closed, and its count label is not
    // activated.
    if (entry.watchingADS) {
        cell.ChangeCoinsSprite(catalogue.spriteVideo);
        return;
    }
    cell.ChangeCoinsSprite(closed ? catalogue.spriteLock : catalogue.spritesCoins);
    cell.Active_Number_locomotives_wagons();
}

}  // namespace

void ControllerCells::awake() {
    applyCatalogue();
}

std::vector<int> ControllerCells::sectionSizes() const {
    return {static_cast<int>(cell_coins.size()), static_cast<int>(cell_maps.size()),
            static_cast<int>(cell_locomotives.size()), static_cast<int>(cell_wagons.size())};
}

const ControllerCells::Cell* ControllerCells::entryAt(int position) const {
    // A negative position would pass the size test below and index before the section's start.
    if (position < 0) return nullptr;
    for (const std::vector<Cell>* section :
         {&cell_coins, &cell_maps, &cell_locomotives, &cell_wagons}) {
        if (position < static_cast<int>(section->size())) return &(*section)[position];
        // Makes the position relative to the next section: with sizes 2, 0 and 3, position 3
        // becomes 1, stays 1, and picks the second entry of the third section.
        position -= static_cast<int>(section->size());
    }
    return nullptr;
}

void ControllerCells::applyCatalogue() {
    // Entries run on from one section into the next, so a short or empty section is skipped.
    for (std::size_t i = 0; i < Cells.size(); ++i) {
        const Cell* entry = entryAt(static_cast<int>(i));
        if (!entry) {
            engine().log().warning("More shop cells than catalogue entries: " +
                                   std::to_string(Cells.size()));
            return;
        }
        Object* cell = Cells[i].get();
        // A missing cell still uses up its entry, so the cells after it keep theirs.
        if (!cell) continue;
        cell->name = entry->NameIcon;  // the driver and the tests find a cell by its product
        if (CellShop* shop = cell->getComponent<CellShop>()) fill(*shop, *entry, *this);
    }
}

int ControllerCells::selected_product(const std::string& ID) const {
    int found = -1;
    for (std::size_t i = 0; i < Cells.size(); ++i) {
        Object* cell = Cells[i].get();
        CellShop* shop = cell ? cell->getComponent<CellShop>() : nullptr;
        if (shop && shop->ID_Product() == ID) found = static_cast<int>(i);
    }
    return found;
}

void ControllerCells::fields(FieldVisitor& v) {
    v.field("Cells", Cells);
    v.field("spritesCoins", spritesCoins);
    v.field("spriteLock", spriteLock);
    v.field("spriteVideo", spriteVideo);
    v.field("soriteQuestion", soriteQuestion);
    v.field("cell_coins", cell_coins);
    v.field("cell_maps", cell_maps);
    v.field("cell_locomotives", cell_locomotives);
    v.field("cell_wagons", cell_wagons);
}

}  // namespace rs
