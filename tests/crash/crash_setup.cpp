// The game started again after a kill.
#include "crash_setup.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace rs::crash {

// Runs the game headless without the shim, then judges the start by phrases in its output and by
// the files beside the store. The phrases must match the game's messages word for word. With
// `dataHome` given, `store` only says which directory to search.
Restart restartGame(const Setup& setup, const std::string& store, const std::string& dataHome) {
    Restart restart;
    std::vector<std::string> arguments = {setup.game, "--headless", "--at", "0.05"};
    std::vector<std::string> environment = {setup.configSetting()};
    if (dataHome.empty())
        arguments.insert(arguments.end(), {"--store", store});
    else
        environment.push_back("XDG_DATA_HOME=" + dataHome);
    restart.outcome = runProgram(arguments, environment);
    const std::string& said = restart.outcome.output;
    restart.complained = said.find("could not be") != std::string::npos ||
                         said.find("moved it to") != std::string::npos;
    restart.repaired = said.find("Save repaired") != std::string::npos;
    // Files an earlier run moved aside are found as well, so a caller that expects some must
    // remove them before the next restart.
    for (auto& entry : fs::directory_iterator(fs::path(store).parent_path()))
        if (entry.path().filename().string().find(".broken-") != std::string::npos)
            restart.movedAside.push_back(entry.path().string());
    return restart;
}

}  // namespace rs::crash
