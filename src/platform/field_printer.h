// Reads one published field of a component as text, the way the scripted driver prints it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace rs {

class Component;
class Engine;

// Number: up to six significant digits; bool: true/false; string: quoted; handle: the target's
// name quoted, or none; a handle to a Text: the text it shows; a list: its length.
std::optional<std::string> printField(Component& component, std::string_view field);
std::optional<std::string> printStaticField(Engine& engine, std::string_view typeName,
                                            std::string_view field);
std::string formatNumber(double value);
std::string quoted(std::string_view text);

}  // namespace rs
