// The player's folder, where the game keeps its recordings and its tables of best games: the
// folder the player chose (--save-dir), else the system's place for a program's data
// (platform/kept_file.h says where on each system). Made with its parents when first needed.
// Depends on the platform layer.
#pragma once

#include <filesystem>
#include <string>

// The folder to keep games in: chosen when it is not empty, else the system's default. Made, with
// its parents, when missing. False with a reason (the folder and why) when there is no such
// folder or it cannot be made; the game then plays on and keeps nothing.
bool make_save_folder(const std::filesystem::path& chosen, std::filesystem::path& folder,
                      std::string& error);
