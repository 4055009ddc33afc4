// What differs between the systems the game runs on, in one place: the command line's
// characters, the console, the game's data folder, files and folders named by the player, and
// the environment SDL reads. Paths are UTF-8 inside the game (a player named Zoë keeps her games
// in C:\Users\Zoë\...); on Windows they go to the system as UTF-16. Linux needs none of it and
// behaves as it always has. Depends on the C++ library (and on Windows' own API there).
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

// The command line as UTF-8 words, the program's name first. On Windows it is read again from
// the system's UTF-16 command line, as argv holds it in the local code page.
std::vector<std::string> command_line_words(int argc, char** argv);

// Windows starts the game, a windowed program, without a console: the text of --help,
// --version and a headless replay then goes to the console it was started from, when there is
// one and its output is not sent elsewhere. Nothing to do elsewhere.
void speak_to_starting_console();

// The player's UTF-8 path as the system names it.
std::filesystem::path system_path(const std::string& utf8_path);

// Opens a file named by a UTF-8 path, as std::fopen does.
std::FILE* open_file(const std::filesystem::path& path, const char* mode);

// Makes folder the working folder, where the game finds its data by relative paths. False with
// the system's reason in error when it cannot.
bool enter_folder(const std::string& utf8_folder, std::string& error);

// Where the game's data lies when the player names no folder: on Windows beside the program
// (pitfling.exe and data\), wherever it was started from; elsewhere the working folder, which the
// launcher or the player chose (empty: stay where the game was started).
std::string default_data_folder();

// The folder that holds the running program on Windows (pitfling.exe's); empty elsewhere, where
// the program's place says nothing about the game's files.
std::filesystem::path program_folder();

// Sets a variable of the environment, unless it is set already.
void set_environment_default(const char* name, const std::string& value);

// False where the game has one thread only (in the browser): what would be decoded ahead on a
// thread of its own is then decoded when it is needed.
bool can_start_threads();

// True where the music is decoded after the intro's first frame is shown (in the browser, where
// it would hold the first frame back by about a fifth of a second, and where no sound plays
// before the player's first click anyway); elsewhere it is decoded ahead and plays from the start.
bool music_after_first_frame();

// Ends the process at once with status, as std::_Exit does; in the browser the page is told first
// (Module.onGameOver), so that it can offer another game.
[[noreturn]] void end_process(int status);
