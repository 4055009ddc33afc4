// pitfling-board: a board of scores where every game is replayed before it is kept. Reads the
// options, opens the store (SQLite in the data folder, or PostgreSQL), checks that the verifier
// beside it replays this board's version, and serves until SIGINT or SIGTERM.
#include <httplib.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "board/board_http.h"
#include "board/board_service.h"
#include "board/board_store.h"
#include "platform/platform.h"
#include "world/version.h"

namespace {

// Leaves for a command line that cannot be used; whatever fails after the options are read leaves
// with failure_status.
constexpr int usage_error_status = 64;
constexpr int failure_status = 1;
constexpr int default_port = 8420;
// The defaults are written out in this text as well as in options and default_port, so a change to
// one needs the other.
constexpr const char* usage =
    "Usage: pitfling-board (--data DIR | --database postgresql://...) [OPTION]...\n"
    "A board of scores for Pitfling: every game sent to it is replayed by pitfling-verify and\n"
    "kept with what its replay says.\n"
    "\n"
    "  --data DIR          keep the games in DIR/board.sqlite (made when missing); with\n"
    "                      --database, DIR only holds recordings while they are replayed\n"
    "  --database URL      keep the games in PostgreSQL at URL instead\n"
    "  --listen ADDRESS    the address to listen on (127.0.0.1)\n"
    "  --port N            the port to listen on (8420; 0: any free port)\n"
    "  --verifier PATH     the verifier (pitfling-verify beside this program)\n"
    "  --rate N            games one address may send in a minute (20)\n"
    "  --behind-proxy      count each game against the address the proxy in front of the\n"
    "                      board names last in X-Forwarded-For, not the proxy's own\n"
    "  --site DIR          also serve the web page's files from DIR at /\n"
    "  --verifier-memory MB  the verifier's limit of address space (512; 0: none)\n"
    "  --verifier-seconds N  the verifier's limit of processor time (15); it is killed after\n"
    "                      twice as long by the clock\n"
    "  --help              print this help and leave\n"
    "  --version           print the version and leave\n";

// An empty string means the option was not given: without database the store is SQLite, and
// without verifier the one beside this program is used.
struct options {
    std::string data, database, listen = "127.0.0.1", verifier, site;
    int port = default_port, rate = 20, verifier_seconds = 15;
    int verifier_memory_mb = static_cast<int>(verifier_default_memory_mb);
    bool behind_proxy = false;
};

// Nine digits at most, so atoi cannot overflow an int (999999999 fits). Signs and spaces are
// refused, leading zeros are not: "0080" is 80. value is written even when it is out of range, so
// it counts only when the result is true.
bool whole_number(const std::string& text, int low, int high, int& value) {
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != text.npos) {
        return false;
    }
    value = std::atoi(text.c_str());
    return value >= low && value <= high;
}

// Follows Linux's link to the running executable, so neither the current folder nor the way the
// program was called matters. If the link cannot be read the bare name is returned, which execv
// takes from the current folder, not from PATH.
std::string beside_this_program(const std::string& name) {
    std::error_code failed;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", failed);
    if (failed) return name;
    return (self.parent_path() / name).string();
}

// 0 to go on, or the status to leave with.
int read_options(const std::vector<std::string>& words, options& given) {
    // Starts after the program's own name. An option given twice keeps its last value.
    for (std::size_t i = 1; i < words.size(); ++i) {
        const std::string& word = words[i];
        // Acts at once and leaves later words unread; main turns the -1 into status 0. A mistake
        // earlier on the line is still reported first.
        if (word == "--help") {
            std::fputs(usage, stdout);
            return -1;
        }
        if (word == "--version") {
            std::printf("pitfling-board %s\n", game_version());
            return -1;
        }
        if (word == "--behind-proxy") {
            given.behind_proxy = true;
            continue;
        }
        // An option with a value has to be named here as well as in the assignments below, or it
        // is refused as unknown.
        const bool takes_value = word == "--data" || word == "--database" || word == "--listen" ||
                                 word == "--port" || word == "--verifier" || word == "--rate" ||
                                 word == "--site" || word == "--verifier-memory" ||
                                 word == "--verifier-seconds";
        if (!takes_value) {
            std::fprintf(stderr, "pitfling-board: unknown option %s\n%s", word.c_str(), usage);
            return usage_error_status;
        }
        if (i + 1 >= words.size()) {
            std::fprintf(stderr, "pitfling-board: %s needs a value\n", word.c_str());
            return usage_error_status;
        }
        // Stepping i here keeps the loop from reading the value as the next option.
        const std::string& value = words[++i];
        bool fine = true;
        if (word == "--data") given.data = value;
        if (word == "--database") given.database = value;
        if (word == "--listen") given.listen = value;
        if (word == "--verifier") given.verifier = value;
        if (word == "--site") given.site = value;
        // Only the numbers can fail at this point; text values are stored as given, and what is
        // wrong with them shows when they are used.
        if (word == "--port") fine = whole_number(value, 0, 65535, given.port);
        if (word == "--rate") fine = whole_number(value, 1, 1000000, given.rate);
        if (word == "--verifier-seconds") {
            fine = whole_number(value, 1, 3600, given.verifier_seconds);
        }
        if (word == "--verifier-memory") {
            // The highest value, 1048576 MB, is 2^40 bytes once main has shifted it, well within
            // 64 bits.
            fine = whole_number(value, 0, 1 << 20, given.verifier_memory_mb);
        }
        if (!fine) {
            std::fprintf(stderr, "pitfling-board: %s %s is not a number it takes\n", word.c_str(),
                         value.c_str());
            return usage_error_status;
        }
    }
    // Giving both is allowed: the games then go to the database and the folder only holds
    // recordings during their replay.
    if (given.data.empty() && given.database.empty()) {
        std::fprintf(stderr, "pitfling-board: name a --data folder or a --database\n%s", usage);
        return usage_error_status;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    options given;
    // Nothing has been opened or started yet, so leaving on the next line needs no cleaning up.
    const int leave = read_options(command_line_words(argc, argv), given);
    if (leave != 0) return leave < 0 ? 0 : leave;

    // SIGINT and SIGTERM are waited for by one thread of ours; every thread made after this
    // inherits them blocked. A client gone mid-answer is no reason to stop.
    sigset_t stop_signals;
    sigemptyset(&stop_signals);
    sigaddset(&stop_signals, SIGINT);
    sigaddset(&stop_signals, SIGTERM);
    // sigwait in the stopper relies on this mask: a thread with SIGTERM unblocked could take the
    // signal instead, and its default action would end the process on the spot.
    pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);
    signal(SIGPIPE, SIG_IGN);

    board_settings settings;
    settings.board_version = game_version();
    settings.rate_per_minute = given.rate;
    settings.verifier =
        given.verifier.empty() ? beside_this_program("pitfling-verify") : given.verifier;
    // Widened before the shift, since 2048 << 20 no longer fits an int. 512 becomes 536870912
    // bytes, and 0 stays 0, which run_verifier reads as no limit.
    settings.limits.memory_bytes = std::int64_t{given.verifier_memory_mb} << 20;
    settings.limits.cpu_seconds = given.verifier_seconds;
    // A verifier that waits or sleeps uses no processor time, so only the clock can stop it. Twice
    // the limit, 30 seconds for 15, leaves room on a busy machine.
    settings.limits.wall_seconds = 2 * given.verifier_seconds;

    std::string error;
    std::unique_ptr<board_store> store;
    // The database is preferred when both are named; otherwise read_options has made sure that
    // data is not empty.
    if (!given.database.empty()) {
        store = open_postgres_store(given.database, error);
    } else {
        store = open_sqlite_store(given.data, error);
    }
    if (!store) {
        std::fprintf(stderr, "pitfling-board: %s\n", error.c_str());
        return failure_status;
    }
    // With a database alone the system's temporary folder takes the recordings.
    settings.work_folder =
        given.data.empty() ? std::filesystem::temp_directory_path().string() : given.data;
    // Recordings wait there for their replay; with PostgreSQL nothing else makes the folder.
    std::error_code unmade;
    // A folder that already exists is not an error here, so unmade is set only when there is no
    // folder to use.
    std::filesystem::create_directories(settings.work_folder, unmade);
    if (unmade) {
        std::fprintf(stderr, "pitfling-board: cannot make %s: %s\n", settings.work_folder.c_str(),
                     unmade.message().c_str());
        return failure_status;
    }
    // A board killed mid-replay leaves the recording it was replaying; its game was never
    // answered, so the file is nobody's. (Boards on one PostgreSQL may share a folder: there
    // another's files are left alone.)
    if (given.database.empty()) {
        std::error_code failed;
        for (const auto& entry : std::filesystem::directory_iterator(given.data, failed)) {
            // rfind from position 0 tests the beginning of the name only, so board.sqlite in the
            // same folder is left alone.
            if (entry.path().filename().string().rfind("submission-", 0) == 0) {
                std::filesystem::remove(entry.path(), failed);
            }
        }
    }

    // The verifier must replay what this board takes: the same game version.
    const verifier_result asked = run_verifier(settings.verifier, "--version", settings.limits);
    const std::string expected = std::string("pitfling-verify ") + settings.board_version;
    // The whole line must match. The message below shows what the verifier printed if it ran, or
    // else why it did not.
    if (!asked.ran || asked.line != expected) {
        std::fprintf(stderr, "pitfling-board: the verifier %s does not answer as %s (%s)\n",
                     settings.verifier.c_str(), expected.c_str(),
                     asked.ran ? asked.line.c_str() : asked.errors.c_str());
        return failure_status;
    }

    // Built on a reference to the store, which is declared earlier in main and therefore destroyed
    // after the service.
    board_service service(*store, settings);
    httplib::Server server;
    if (!add_board_routes(server, service, given.site, given.behind_proxy, error)) {
        std::fprintf(stderr, "pitfling-board: %s\n", error.c_str());
        return failure_status;
    }
    // Port 0 takes any free port; the line below says which.
    const int port =
        given.port == 0 ? server.bind_to_any_port(given.listen.c_str())
                        : (server.bind_to_port(given.listen.c_str(), given.port) ? given.port : -1);
    // Both ways of binding give -1 on failure. Binding is kept apart from listening so that the
    // port is known, and can be printed, before the first request is served.
    if (port <= 0) {
        std::fprintf(stderr, "pitfling-board: cannot listen on %s port %d\n", given.listen.c_str(),
                     given.port);
        return failure_status;
    }
    // Started only after the last early return: leaving main with this thread unjoined would end
    // the program through std::terminate. It holds the server by reference, so it must finish
    // before the server is destroyed.
    std::thread stopper([&server, stop_signals] {
        int which = 0;
        // A signal that came during the start stays pending while blocked and is taken here at
        // once.
        sigwait(&stop_signals, &which);
        server.stop();
    });
    // The temporary path string lives until the end of this whole call, so its c_str() is still
    // good when it is printed.
    std::fprintf(stderr, "pitfling-board %s: listening on %s port %d, games in %s\n",
                 settings.board_version.c_str(), given.listen.c_str(), port,
                 given.database.empty() ? (given.data + "/board.sqlite").c_str() : "PostgreSQL");
    // Blocks here for as long as the board serves; it returns after server.stop() or when
    // listening fails.
    server.listen_after_bind();
    // Stopped by a signal: the stopper is done. Stopped otherwise: wake it to finish.
    pthread_kill(stopper.native_handle(), SIGTERM);
    // Waits until the stopper no longer uses the server, which goes away when main returns.
    stopper.join();
    return 0;
}
