// Routes (board_http.h). The library reads a body of any size it is allowed before a handler
// sees it, so its own ceiling is set well above the largest recording the board takes: a
// recording too large is then refused by the board with its sentence, and only a body far past
// any recording is cut off by the library.
#include "board/board_http.h"

#include <httplib.h>

#include "board/board_service.h"

namespace {

constexpr std::size_t library_body_ceiling = 64u << 20;

void answer(httplib::Response& response, const board_answer& given) {
    response.status = given.status;
    response.set_content(given.body, "application/json");
}

std::string sentence_for(int status) {
    switch (status) {
        case 400:
            return "The request is not one the board understands.";
        case 404:
            return "There is nothing here.";
        case 405:
            return "The board does not answer that method here.";
        case 413:
            return "The body is too large; a recording is sent as application/octet-stream.";
        default:
            return "The board could not answer that request.";
    }
}

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

}  // namespace

std::string client_address(const std::string& connection_address, const std::string& forwarded_for,
                           bool behind_proxy) {
    if (!behind_proxy) return connection_address;
    const std::size_t comma = forwarded_for.rfind(',');
    std::size_t first = comma == std::string::npos ? 0 : comma + 1;
    std::size_t end = forwarded_for.size();
    while (first < end && is_blank(forwarded_for[first])) ++first;
    while (end > first && is_blank(forwarded_for[end - 1])) --end;
    const std::string last = forwarded_for.substr(first, end - first);
    const bool an_address =
        !last.empty() && last.size() <= 64 &&
        last.find_first_not_of("0123456789abcdefABCDEF.:[]") == std::string::npos;
    return an_address ? last : connection_address;
}

bool add_board_routes(httplib::Server& server, board_service& service, const std::string& site,
                      bool behind_proxy, std::string& error) {
    server.set_payload_max_length(library_body_ceiling);
    // An answer's body goes out at once, not after the client's delayed acknowledgement of its
    // head: on a kept-alive connection that wait was most of a read's time.
    server.set_tcp_nodelay(true);
    server.Post("/api/games", [&service, behind_proxy](const httplib::Request& request,
                                                       httplib::Response& response) {
        const std::string address = client_address(
            request.remote_addr, request.get_header_value("X-Forwarded-For"), behind_proxy);
        answer(response, service.submit(address, request.get_param_value("name"), request.body));
    });
    server.Get("/api/boards/all",
               [&service](const httplib::Request& request, httplib::Response& response) {
                   answer(response, service.board("", request.get_param_value("limit"),
                                                  request.get_param_value("offset")));
               });
    server.Get(R"(/api/boards/daily/(\d{4}-\d{2}-\d{2}))",
               [&service](const httplib::Request& request, httplib::Response& response) {
                   answer(response,
                          service.board(request.matches[1], request.get_param_value("limit"),
                                        request.get_param_value("offset")));
               });
    server.Get(R"(/api/games/(\d+)\.pfr)",
               [&service](const httplib::Request& request, httplib::Response& response) {
                   std::string bytes;
                   const board_answer found = service.recording(request.matches[1], bytes);
                   if (found.status != 200) return answer(response, found);
                   response.status = 200;
                   response.set_content(bytes, "application/octet-stream");
               });
    server.Get("/api/health", [&service](const httplib::Request&, httplib::Response& response) {
        answer(response, service.health());
    });
    // Whatever the library refuses by itself (no route, a body past its ceiling) is answered as
    // the board answers, a sentence in JSON.
    server.set_error_handler([](const httplib::Request&, httplib::Response& response) {
        if (!response.body.empty()) return;
        response.set_content(error_body(sentence_for(response.status)), "application/json");
    });
    // The site's files carry a header of their own, so that the page can tell it is served by a
    // board by asking for itself (on any other server its page shows nothing of a board, and asks
    // for no /api/ path that would answer 404 there).
    if (!site.empty() && !server.set_mount_point("/", site, {{"Pitfling-Board", "1"}})) {
        error = "cannot serve the site folder " + site;
        return false;
    }
    return true;
}
