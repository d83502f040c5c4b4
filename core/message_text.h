// Text that goes into a message, a report or a comment line: a user's own
// words (a file name, a word of a recipe) quoted so that they cannot act on a
// terminal or break a line, and counts with the singular or plural word.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kolvane {

// `text` with every byte that could act on a terminal or end a line written
// as \xHH (two lower-case hex digits): the C0 controls (NUL, line ends, ESC
// and the rest below 20h), DEL, the C1 controls as UTF-8 writes them (C2h
// 80h..C2h 9Fh) and every byte that is not part of a well-formed UTF-8
// character. Everything else, a backslash included, is kept, so that text
// already made printable comes back unchanged.
std::string printable(std::string_view text);

// "1 WORD" or "N WORDs".
std::string counted(std::size_t n, std::string_view word);

}  // namespace kolvane
