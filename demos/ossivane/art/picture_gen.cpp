// Paints the game's pictures into a folder: every distinct picture of the picture table (this
// run's share of them when the build splits the work) and the window icon.
//   ossivane_picture_gen <out_dir> <shard> <shards>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "images/picture_table.hpp"
#include "scenes.hpp"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s <out_dir> <shard> <shards>\n", argv[0]);
    return 2;
  }
  const std::filesystem::path out = argv[1];
  const long shard = std::strtol(argv[2], nullptr, 10), shards = std::strtol(argv[3], nullptr, 10);
  if (shards <= 0 || shard < 0 || shard >= shards) {
    std::fprintf(stderr, "bad shard %s of %s\n", argv[2], argv[3]);
    return 2;
  }
  long index = 0;
  for (const auto& e : ossivane::images::kPictureTable) {
    if (!e.alias_of.empty()) continue;
    if (index++ % shards != shard) continue;
    const std::filesystem::path path = out / std::string(e.name);
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    art::Canvas cv = art::paint_picture(e.name, int(e.width), int(e.height));
    if (!art::write_png(path.string(), cv, e.alpha)) {
      std::fprintf(stderr, "cannot write %s\n", path.string().c_str());
      return 1;
    }
  }
  if (shard == 0) {
    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    const std::filesystem::path path = out / "window_icon.png";
    if (!art::write_png(path.string(), art::paint_window_icon(), true)) {
      std::fprintf(stderr, "cannot write %s\n", path.string().c_str());
      return 1;
    }
  }
  return 0;
}
