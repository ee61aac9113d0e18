// The way out of the depot and the shop: an on-screen back button and the device's back key.
#pragma once

#include "platform/component.h"

namespace rs {

class ControllerSaveCreateTrain;

class Controler_Buttons_In_Android : public ComponentOf<Controler_Buttons_In_Android> {
public:
    static constexpr std::string_view kTypeName = "Controler_Buttons_In_Android";

    enum class button_androidB { buttonAndroid = 0, buttonScene = 1 };
    enum class scene_in { menu = 0, depo = 1 };

    Ref<Object> Sound;
    button_androidB button = button_androidB::buttonScene;
    scene_in select_scene = scene_in::menu;
    bool SaveButton = false;

    void start() override;
    void update() override;
    void press() override;
    void release() override;
    void click() override;
    // Leaves for the menu, saving the composed train first where this button saves.
    void GO_Selected_Scene();
    Sequence LoadScene(std::string numScene);

    void fields(FieldVisitor& v) override;

private:
    bool onScreen() const { return button == button_androidB::buttonScene; }
    Ref<ControllerSaveCreateTrain> ControllerSaveCreateTrainScript;
};

}  // namespace rs
