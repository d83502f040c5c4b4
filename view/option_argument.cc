// Splitting an option into its name and value.
#include "view/option_argument.h"

namespace kolvane::view {

OptionArgument read_option(std::span<char* const> arguments, std::size_t& k) {
  const std::string_view arg = arguments[k];
  const std::size_t equals = arg.find('=');
  if (equals != std::string_view::npos)
    return {arg.substr(0, equals), arg.substr(equals + 1), true};
  if (k + 1 < arguments.size()) return {arg, arguments[++k], true};
  return {arg, {}, false};
}

}  // namespace kolvane::view
