// The PostgreSQL store as a board built without it has it: it says so, and the board stops.
#include "board/board_store.h"

std::unique_ptr<board_store> open_postgres_store(const std::string& /*url*/, std::string& error) {
    error = "this board was built without PostgreSQL";
    return nullptr;
}
