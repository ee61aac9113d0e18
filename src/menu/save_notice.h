// A small message in the menu that tells the player, once and in plain words, when the save could
// not be read or is not being saved: what happened, and where the kept copy is.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/component.h"

namespace rs {

class Text;

class SaveNotice : public ComponentOf<SaveNotice> {
public:
    static constexpr std::string_view kTypeName = "SaveNotice";
    static constexpr std::size_t kLineLength = 44;  // characters a line of the message holds

    Ref<Text> message;

    // Takes what the store has to tell; with nothing to tell, the notice hides.
    void start() override;
    // A tap puts the message away.
    void click() override;
    void fields(FieldVisitor& v) override;
};

// Breaks `text` into lines of at most `width` characters at spaces (a longer word keeps a line
// of its own); existing line breaks stay.
std::string wrapWords(std::string_view text, std::size_t width);

}  // namespace rs
