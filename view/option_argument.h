// The options of kolview's commands, each written --name=value or --name value.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace kolvane::view {

struct OptionArgument {
  std::string_view name;   // up to any '='
  std::string_view value;  // after the '=', else the next argument
  bool has_value = false;  // false when neither is there
};

// The option arguments[k] (which starts with "--"); when its value is the
// next argument, k is moved onto it.
OptionArgument read_option(std::span<char* const> arguments, std::size_t& k);

}  // namespace kolvane::view
