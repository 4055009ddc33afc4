// A relay between a board's store and PostgreSQL, on a Unix socket of its own, that can drop the
// database's next answer and hang up: what the store sees when the network or the database goes
// after a statement was run but before its answer arrived. Depends on POSIX sockets and threads.
#pragma once

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class cutting_proxy {
public:
    // Listens in folder (as PostgreSQL's socket would be named there) and relays to the server
    // whose socket is in target_folder.
    cutting_proxy(const std::string& folder, const std::string& target_folder)
        : target_(target_folder + "/.s.PGSQL.5432") {
        sockaddr_un address = unix_address(folder + "/.s.PGSQL.5432");
        listening_ = socket(AF_UNIX, SOCK_STREAM, 0);
        if (listening_ < 0 ||
            bind(listening_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            listen(listening_, 16) != 0)
            return;
        accepter_ = std::thread([this] { accept_all(); });
        ready_ = true;
    }

    ~cutting_proxy() {
        stopping_ = true;
        if (accepter_.joinable()) accepter_.join();
        std::lock_guard<std::mutex> hold(mutex_);
        for (std::thread& relay : relays_) relay.join();
        if (listening_ >= 0) close(listening_);
    }

    cutting_proxy(const cutting_proxy&) = delete;
    cutting_proxy& operator=(const cutting_proxy&) = delete;

    bool ready() const { return ready_; }

    // The next bytes the database sends, on any connection, are dropped and that connection is
    // hung up on both sides.
    void cut_next_answer() { cut_ = true; }
    bool answer_was_cut() const { return was_cut_; }

private:
    static sockaddr_un unix_address(const std::string& path) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        return address;
    }

    void accept_all() {
        while (!stopping_) {
            pollfd waiting = {listening_, POLLIN, 0};
            if (poll(&waiting, 1, 50) <= 0) continue;
            int client = accept(listening_, nullptr, nullptr);
            if (client < 0) continue;
            int server = socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address = unix_address(target_);
            if (server < 0 ||
                connect(server, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
                close(client);
                if (server >= 0) close(server);
                continue;
            }
            std::lock_guard<std::mutex> hold(mutex_);
            relays_.emplace_back([this, client, server] { relay(client, server); });
        }
    }

    void relay(int client, int server) {
        pollfd ends[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
        char buffer[65536];
        while (!stopping_) {
            if (poll(ends, 2, 50) <= 0) continue;
            bool over = false;
            for (int from = 0; from < 2 && !over; ++from) {
                if (ends[from].revents == 0) continue;
                ssize_t got = read(ends[from].fd, buffer, sizeof buffer);
                if (got <= 0) {
                    over = true;
                    break;
                }
                if (from == 1 && cut_.exchange(false)) {
                    was_cut_ = true;
                    over = true;
                    break;
                }
                if (!write_all(ends[1 - from].fd, buffer, static_cast<std::size_t>(got)))
                    over = true;
            }
            if (over) break;
        }
        close(client);
        close(server);
    }

    static bool write_all(int fd, const char* bytes, std::size_t size) {
        while (size > 0) {
            ssize_t sent = write(fd, bytes, size);
            if (sent <= 0) return false;
            bytes += sent;
            size -= static_cast<std::size_t>(sent);
        }
        return true;
    }

    std::string target_;
    int listening_ = -1;
    bool ready_ = false;
    std::atomic<bool> stopping_{false}, cut_{false}, was_cut_{false};
    std::thread accepter_;
    std::mutex mutex_;
    std::vector<std::thread> relays_;
};
