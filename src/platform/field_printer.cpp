// Field values as the driver prints them.
#include "platform/field_printer.h"

#include <cstdio>

#include "platform/engine.h"
#include "platform/ui.h"

namespace rs {

// Turns one named field into text by visiting a component's published fields, or a type's
// published statics, with a visitor that keeps the first value whose name matches. Both print
// functions build a fresh visitor for each call and return its result, which stays empty if no
// name matched. Numbers pass through %.6g, ints included, so 1234567 prints as 1.23457e+06, and
// negative zero loses its sign.
std::string formatNumber(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.6g", value);
    std::string out = buffer;
    if (out == "-0") out = "0";
    return out;
}

// A quote or backslash gains a backslash and a newline becomes the two characters \n, so the
// result stays on one line whenever newlines are its only line breaks.
std::string quoted(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        out += c;
    }
    return out + "\"";
}

namespace {

class FieldPrinter : public FieldVisitor {
public:
    explicit FieldPrinter(std::string_view wanted) : wanted_(wanted) {}
    std::optional<std::string> result;

    void field(std::string_view name, bool& v) override { set(name, v ? "true" : "false"); }
    void field(std::string_view name, int& v) override { set(name, formatNumber(v)); }
    void field(std::string_view name, float& v) override { set(name, formatNumber(v)); }
    void field(std::string_view name, double& v) override { set(name, formatNumber(v)); }
    void field(std::string_view name, std::string& v) override { set(name, rs::quoted(v)); }
    void field(std::string_view name, Vec3& v) override {
        set(name, formatNumber(v.x) + " " + formatNumber(v.y) + " " + formatNumber(v.z));
    }
    // Leaves before the handle is looked at unless the name is wanted. The Text case comes first,
    // as otherwise the target's name would be printed.
    void field(std::string_view name, AnyRef& ref) override {
        if (name != wanted_) return;
        if (auto* text = componentCast<Text>(ref.component()))
            return set(name, rs::quoted(text->text));
        Object* target = ref.targetObject();
        set(name, target ? rs::quoted(target->name) : "none");
    }
    void list(std::string_view name, std::size_t size,
              const std::function<AnyRef&(std::size_t)>&) override {
        set(name, std::to_string(size));
    }
    void length(std::string_view name, std::size_t size) override {
        set(name, std::to_string(size));
    }

private:
    void set(std::string_view name, std::string value) {
        if (name == wanted_ && !result) result = std::move(value);
    }
    // A view, not a copy: the caller's string must outlive the visitor.
    std::string_view wanted_;
};

}  // namespace

std::optional<std::string> printField(Component& component, std::string_view field) {
    FieldPrinter printer(field);
    component.fields(printer);
    return printer.result;
}

std::optional<std::string> printStaticField(Engine& engine, std::string_view typeName,
                                            std::string_view field) {
    const Engine::StaticFields* statics = engine.statics(typeName);
    // An unknown type and an unknown field both give nullopt.
    if (!statics) return std::nullopt;
    FieldPrinter printer(field);
    (*statics)(printer);
    return printer.result;
}

}  // namespace rs
