// The save notice in the menu.
#include "menu/save_notice.h"

#include "platform/engine.h"
#include "platform/ui.h"

namespace rs {

// Shows the store's pending notice wrapped to the message's width, or hides the whole object when
// there is no notice or no text to put it in.
void SaveNotice::start() {
    std::string notice = engine().store().takePlayerNotice();
    if (notice.empty() || !message) {
        object().setActive(false);
        return;
    }
    message->text = wrapWords(notice, kLineLength);
}

void SaveNotice::click() {
    object().setActive(false);
}

void SaveNotice::fields(FieldVisitor& v) {
    v.field("message", message);
}

std::string wrapWords(std::string_view text, std::size_t width) {
    std::string out;
    std::size_t lineLength = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        if (text[at] == '\n') {
            out += '\n';
            lineLength = 0;
            ++at;
            continue;
        }
        // Spaces are dropped here and one is put back between words, so runs of spaces shrink and
        // none starts or ends a line.
        if (text[at] == ' ') {
            ++at;
            continue;
        }
        std::size_t end = text.find_first_of(" \n", at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view word = text.substr(at, end - at);
        // With width 10, "save was not read" becomes "save was" (4+1+3=8) and "not read", since
        // 8+1+3=12 is too long. The check for a non-empty line keeps an overlong word from leaving
        // a blank line before it.
        if (lineLength > 0 && lineLength + 1 + word.size() > width) {
            out += '\n';
            lineLength = 0;
        } else if (lineLength > 0) {
            out += ' ';
            ++lineLength;
        }
        out += word;
        lineLength += word.size();
        at = end;
    }
    return out;
}

}  // namespace rs
