// The board's HTTP face: its routes on a cpp-httplib server, JSON errors for every refusal the
// library makes itself, and the web page's files at / when a site folder is given. Depends on
// cpp-httplib and the board's service.
#pragma once

#include <string>

namespace httplib {
class Server;
}
class board_service;

// The address a request comes from, as the rate limit and the log count it: the connection's,
// or, for a board behind a balancer or proxy that says so (behind_proxy), the last address in
// the X-Forwarded-For header, the one the proxy itself added (the earlier ones are the client's
// own word). A header that names no address leaves the connection's.
std::string client_address(const std::string& connection_address, const std::string& forwarded_for,
                           bool behind_proxy);

// Sets the routes on server. False when the site folder cannot be served.
bool add_board_routes(httplib::Server& server, board_service& service, const std::string& site,
                      bool behind_proxy, std::string& error);
