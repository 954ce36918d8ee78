// Early return for the style library's results, as the game's TRY does: the style library
// sits below the game and cannot include its headers.
#pragma once

#include <expected>
#include <utility>

// Evaluates a std::expected; on error returns it from the enclosing function, else yields the
// value. A GNU statement expression, as g++ and clang both accept.
#define STYLE_TRY(...)                                                  \
  ({                                                                    \
    auto&& style_try_result_ = (__VA_ARGS__);                           \
    if (!style_try_result_)                                             \
      return std::unexpected(std::move(style_try_result_).error());     \
    *std::move(style_try_result_);                                      \
  })
