// The board's HTTP face: its routes on a cpp-httplib server, JSON errors for every refusal the
// library makes itself, and the web page's files at / when a site folder is given. Depends on
// cpp-httplib and the board's service.
#pragma once

#include <string>

namespace httplib {
class Server;
}
class board_service;

// Sets the routes on server. False when the site folder cannot be served.
bool add_board_routes(httplib::Server& server, board_service& service, const std::string& site,
                      std::string& error);
