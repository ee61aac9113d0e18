// The game started again after a kill.
#include "crash_setup.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace rs::crash {

Restart restartGame(const Setup& setup, const std::string& store) {
    Restart restart;
    restart.outcome = runProgram({setup.game, "--headless", "--store", store, "--at", "0.05"},
                                 {setup.configSetting()});
    const std::string& said = restart.outcome.output;
    restart.complained = said.find("could not be") != std::string::npos ||
                         said.find("moved it to") != std::string::npos;
    for (auto& entry : fs::directory_iterator(fs::path(store).parent_path()))
        if (entry.path().filename().string().find(".broken-") != std::string::npos)
            restart.movedAside.push_back(entry.path().string());
    return restart;
}

}  // namespace rs::crash
