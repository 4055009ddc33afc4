// The player's folder, found and made.
#include "shell/save_folder.h"

#include <system_error>

#include "platform/kept_file.h"

bool make_save_folder(const std::filesystem::path& chosen, std::filesystem::path& folder,
                      std::string& error) {
    folder = chosen;
    if (folder.empty() && !default_player_folder(folder, error)) return false;
    std::error_code failed;
    std::filesystem::create_directories(folder, failed);
    // create_directories reports no error for a path that exists as a file.
    if (!failed && !std::filesystem::is_directory(folder, failed) && !failed)
        failed = std::make_error_code(std::errc::not_a_directory);
    if (failed) {
        error = folder.u8string() + ": " + failed.message();
        return false;
    }
    return true;
}
