// A board's answers read into the end screen's line, case by case: a kept game's place, a refused
// game's sentence in the lettering, and every answer that is neither; and the address a game is
// sent to, with the name encoded so that no name can reach into the query.
#include <gtest/gtest.h>

#include <string>

#include "sending/board_answer.h"

namespace {

// Marks the reply as reached, so verdict_of judges it by status and body; the test of a board that
// could not be reached builds its reply by hand instead.
board_reply answered(long status, const std::string& body) {
    board_reply reply;
    reply.reached = true;
    reply.status = status;
    reply.body = body;
    return reply;
}

// One answer and the verdict expected of it: status and body go in, kept and line must come out,
// and what names the case in a failure's message.
struct answer_case {
    const char* what;
    long status;
    const char* body;
    bool kept;
    const char* line;
};

// In these cases 201 alone means kept, even when the body is no JSON: a bad body costs the place,
// not the game. A day's game with place 2 and place_all 9 reads 2ND under the day's heading, and a
// null day gives the ordinary one. Error sentences are taken from 4xx and 5xx answers, but not
// from a 200.
TEST(BoardAnswer, EachAnswerGivesItsLine) {
    const answer_case cases[] = {
        {"first", 201, R"({"id": 7, "place": 1, "score": 4900, "line": "score 4900, ..."})", true,
         "BOARD: 1ST PLACE"},
        {"a day's game", 201,
         R"({"id": 4, "place": 2, "place_all": 9, "place_day": 2, "day": "2027-01-03"})", true,
         "BOARD OF THE DAY: 2ND PLACE"},
        {"an ordinary game, the day null", 201,
         R"({"id": 4, "place": 9, "place_all": 9, "place_day": null, "day": null})", true,
         "BOARD: 9TH PLACE"},
        {"kept, the place not told", 201, R"({"id": 4, "place": null, "day": null})", true,
         "ON THE BOARD"},
        {"a large place", 201, R"({"id": 8, "place": 112, "score": 0, "line": ""})", true,
         "BOARD: 112TH PLACE"},
        {"kept, no place told", 201, R"({"id": 9})", true, "ON THE BOARD"},
        {"kept, a place that is no place", 201, R"({"id": 9, "place": 0})", true, "ON THE BOARD"},
        {"kept, the place as text", 201, R"({"id": 9, "place": "2"})", true, "ON THE BOARD"},
        {"kept, the body not JSON", 201, "<html>", true, "ON THE BOARD"},
        {"a duplicate", 409, R"({"error": "This game is on the board already."})", false,
         "THIS GAME IS ON THE BOARD ALREADY"},
        {"too many", 429, R"({"error": "too many games from one address: wait a minute"})", false,
         "TOO MANY GAMES FROM ONE ADDRESS: WAIT A MINUTE"},
        {"another version", 422,
         R"({"error": "a recording of version 0.9, this board verifies 1.0"})", false,
         "A RECORDING OF VERSION 0.9, THIS BOARD VERIFIES 1.0"},
        {"a server's failure with a sentence", 500, R"({"error": "the database is away"})", false,
         "THE DATABASE IS AWAY"},
        {"a refusal without JSON", 400, "Bad Request", false, unreadable_text},
        {"a refusal with an empty sentence", 400, R"({"error": ""})", false, unreadable_text},
        {"a refusal with a number for a sentence", 400, R"({"error": 3})", false, unreadable_text},
        {"a refusal as a JSON list", 400, R"(["error"])", false, unreadable_text},
        {"an answer that is neither", 200, R"({"error": "x"})", false, unreadable_text},
        {"a redirection", 302, "", false, unreadable_text},
    };
    for (const answer_case& c : cases) {
        // The checks are EXPECTs, so one wrong case does not hide those after it.
        const board_verdict verdict = verdict_of(answered(c.status, c.body));
        EXPECT_EQ(verdict.kept, c.kept) << c.what;
        EXPECT_EQ(verdict.line, c.line) << c.what;
    }
}

TEST(BoardAnswer, AKeptGameKeepsItsNumberAndARefusalItsOwnWords) {
    // This number is past 2147483647, the largest a 32-bit int holds, so an id narrowed on its way
    // through the JSON would fail here.
    const board_verdict kept = verdict_of(answered(201, R"({"id": 12345678901, "place": 3})"));
    EXPECT_EQ(kept.id, 12345678901);
    EXPECT_EQ(kept.place, 3);
    EXPECT_TRUE(kept.sentence.empty());
    const board_verdict refused = verdict_of(answered(422, R"({"error": "Damaged: cut short"})"));
    // The sentence keeps the board's own capitals and only the line is turned into lettering, so
    // the two fields cannot stand in for each other.
    EXPECT_EQ(refused.sentence, "Damaged: cut short");
    EXPECT_EQ(refused.line, "DAMAGED: CUT SHORT");
}

TEST(BoardAnswer, NoAnswerIsABoardThatCouldNotBeReached) {
    board_reply reply;
    // The connection's error is given here to show that it stays off the screen: the line is the
    // fixed text.
    reply.error = "Failed to connect to 127.0.0.1 port 9: Connection refused";
    const board_verdict verdict = verdict_of(reply);
    EXPECT_FALSE(verdict.kept);
    EXPECT_EQ(verdict.line, unreachable_text);
}

TEST(BoardAnswer, PlacesReadAsOrdinals) {
    // The ending follows the last two digits before the last one: 11, 12 and 13 take TH, and so do
    // 111, 112 and 1013, while 21 gives 21ST and 101 gives 101ST.
    const std::pair<long, const char*> cases[] = {
        {1, "1ST"},     {2, "2ND"},     {3, "3RD"},     {4, "4TH"},
        {10, "10TH"},   {11, "11TH"},   {12, "12TH"},   {13, "13TH"},
        {21, "21ST"},   {22, "22ND"},   {23, "23RD"},   {100, "100TH"},
        {101, "101ST"}, {111, "111TH"}, {112, "112TH"}, {1013, "1013TH"}};
    for (const auto& [place, text] : cases) EXPECT_EQ(ordinal_text(place), text) << place;
}

// The end screen's font draws printable ASCII: whatever else a sentence holds becomes '?', byte
// by byte, and a sentence too long for the line is cut.
TEST(BoardAnswer, SentencesComeInTheLetteringsCharacters) {
    EXPECT_EQ(in_lettering("name <b>bold</b> & 'quoted'"), "NAME <B>BOLD</B> & 'QUOTED'");
    // Tab, newline and 0x7f, the byte just past printable ASCII, each become one '?', so the
    // length stays the same.
    EXPECT_EQ(in_lettering("tab\there\nnewline\x7f"), "TAB?HERE?NEWLINE?");
    // The last letter is two bytes in UTF-8, hence two question marks.
    EXPECT_EQ(in_lettering("Zo\xc3\xab"), "ZO??");
    // One full stop at the end is dropped and no more: three dots leave two, and a sentence of a
    // single dot becomes empty.
    EXPECT_EQ(in_lettering("The recording is damaged: cut short."),
              "THE RECORDING IS DAMAGED: CUT SHORT");
    EXPECT_EQ(in_lettering("Wait..."), "WAIT..");
    EXPECT_EQ(in_lettering("."), "");
    const std::string long_sentence(200, 'a');
    // The three dots count towards the limit, so a cut line is exactly max_line_characters long.
    // They also all survive, so the closing full stop must be dropped before the cut, not after
    // it.
    const std::string cut = in_lettering(long_sentence);
    EXPECT_EQ(cut.size(), max_line_characters);
    EXPECT_EQ(cut, std::string(max_line_characters - 3, 'A') + "...");
    // A sentence of exactly the limit fits and must not be cut.
    EXPECT_EQ(in_lettering(std::string(max_line_characters, 'b')),
              std::string(max_line_characters, 'B'));
}

TEST(BoardAddress, TheNameIsEncodedAndTheAddressKeptAsGiven) {
    // Slashes at the end of the board's address go, even two of them, while a path such as /board
    // stays. In the name, letters, digits and - _ . ~ pass as they are and other bytes become %
    // and two capital hex digits: a space is %20, not +, and a % is itself encoded as %25. In
    // x&name=y#z this keeps & and = from starting a second parameter and # from ending the query.
    const struct {
        const char* board;
        const char* name;
        const char* url;
    } cases[] = {
        {"http://127.0.0.1:8420", "tester", "http://127.0.0.1:8420/api/games?name=tester"},
        {"http://127.0.0.1:8420/", "tester", "http://127.0.0.1:8420/api/games?name=tester"},
        {"https://board.example//", "a-b_c.d~e", "https://board.example/api/games?name=a-b_c.d~e"},
        {"http://h", "two words", "http://h/api/games?name=two%20words"},
        {"http://h", "x&name=y#z", "http://h/api/games?name=x%26name%3Dy%23z"},
        {"http://h", "<b>'; DROP TABLE games;--",
         "http://h/api/games?name=%3Cb%3E%27%3B%20DROP%20TABLE%20games%3B--"},
        {"http://h", "100%+/?", "http://h/api/games?name=100%25%2B%2F%3F"},
        {"http://h", "Zo\xc3\xab", "http://h/api/games?name=Zo%C3%AB"},
        {"http://h/board", "me", "http://h/board/api/games?name=me"},
    };
    for (const auto& c : cases) EXPECT_EQ(submit_url(c.board, c.name), c.url) << c.name;
}

}  // namespace
