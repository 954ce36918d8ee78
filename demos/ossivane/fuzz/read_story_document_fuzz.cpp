// libFuzzer entry: any bytes read as a story document end in a document or a report.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "story/document.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  auto r = ossivane::story::read_story_document(bytes);
  if (!r) {
    // The report's text must always be formable.
    volatile std::size_t n = r.error().text().size();
    (void)n;
  }
  return 0;
}
