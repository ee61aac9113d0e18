// Build step: draws every model's picture into the game's data directory given.
#include <iostream>
#include <string>

#include "scenes/model_pictures.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: railstop-pictures DIRECTORY  (writes DIRECTORY/models/ID.png)\n";
        return 2;
    }
    std::string failure = rs::writeModelPictures(argv[1]);
    if (!failure.empty()) {
        std::cerr << "railstop-pictures: " << failure << '\n';
        return 1;
    }
    return 0;
}
