// The track laid ahead of the train: map blocks end to end, and one platform after another.
#pragma once

#include <vector>

#include "platform/component.h"

namespace rs {

// The side of the track a map block leaves free for platforms. As the train sees it, platforms at
// x = -10 stand on the right, those at x = -15 on the left; a block free on one side only marks
// the other with colliders tagged "Map", where a platform does not fit and moves across.
class ChoisePlatform : public ComponentOf<ChoisePlatform> {
public:
    static constexpr std::string_view kTypeName = "ChoisePlatform";
    enum side { LeftRight = 0, Left = 1, Right = 2 };

    side Side = LeftRight;

    void fields(FieldVisitor& v) override { v.field("Side", Side); }
};

class CreateMap : public ComponentOf<CreateMap> {
public:
    static constexpr std::string_view kTypeName = "CreateMap";

    std::vector<Ref<Object>> forest_maps;  // map block templates
    // Platform templates from the largest stopping zone to the smallest.
    std::vector<Ref<Object>> platforms;
    Ref<Object> map_move;
    int numPlatform = 0;  // the template new platforms use; the difficulty ramp raises it

    void start() override;
    void update() override;

    // Lays the next block 30 units beyond the last one.
    void createMap();
    // Lays the next platform 65 to 94 units beyond the last one, on a random side.
    void createPlatform();
    // Shows as many of the platform's cargo pieces as the station's upgrade level asks for.
    void platforms_level(Object& platform);

    void fields(FieldVisitor& v) override;

private:
    int drawNextBlock();
    bool mayFollow(int candidate) const;
    bool anyBlockMayFollow() const;
    int fallbackBlock();
    Object& lay(const Object& original, Vec3 position, Quat rotation);

    Ref<Object> platform_created;
    Ref<Object> map_created;
    int Num_Map = 0;
    int Num_Map_Old = 0;
    bool reportedBrokenBlocks = false;
};

}  // namespace rs
