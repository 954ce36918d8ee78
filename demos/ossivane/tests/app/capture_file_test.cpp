// Saving a capture: which names give a PNG, and what is left on disk when saving fails.
#include "app/capture_file.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdio>
#include <string>
#include <vector>

#include "capture_pictures.hpp"
#include "platform/write_signals.hpp"
#include "run_ossivane.hpp"

namespace ossivane::app {
namespace {

using namespace ossivane::app::testing;

// Every channel of every pixel different, so a swapped byte shows.
pixels::FrameBuffer sample_frame() {
  // Seven by three gives 21 pixels. Pixel 0 packs alpha 0xF0, red 10, green 100 and blue 200 as
  // 0xF00A64C8. Pixel 20 packs 0xF4, 30, 120 and 220. No channel passes 255, so no value spills
  // into its neighbour.
  pixels::FrameBuffer frame(7, 3, 0);
  for (std::size_t i = 0; i < frame.pixels.size(); ++i) {
    const auto k = static_cast<std::uint32_t>(i);
    // Alpha cycles through 0xF0 to 0xFF, so the frame is not opaque and a lost alpha channel shows
    // in the comparison.
    frame.pixels[i] = (0xF0 + k % 16) << 24 | (10 + k) << 16 | (100 + k) << 8 | (200 + k);
  }
  return frame;
}

// What was written to a stream, read back from the start.
std::string contents(std::FILE* f) {
  // Flushing first makes sure the buffered confirmation is in the file before it is read back from
  // the start.
  std::fflush(f);
  std::rewind(f);
  std::string text;
  char buf[256];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) text.append(buf, n);
  return text;
}

// Each name must give a file that decodes to the same pixels and a one-line confirmation on the
// given stream.
TEST(CaptureFile, PngNamesInAnyLetterCaseAreWrittenAndConfirmed) {
  ScratchDir dir;
  for (const char* name : {"shot.png", "shot.PNG", "shot.Png", "v1.2.pNg"}) {
    const fs::path path = dir / name;
    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    // The label "de prueba" ends up in the confirmation as "captura de prueba: <path>".
    const common::Status r = write_capture(path.string(), sample_frame(), "de prueba", out);
    ASSERT_TRUE(r) << r.error().one_line();
    EXPECT_EQ(contents(out), fmt::format("captura de prueba: {}\n", path.string()));
    std::fclose(out);
    const auto read = read_capture(path);
    ASSERT_TRUE(read) << name;
    EXPECT_EQ(frame_difference(*read, sample_frame()), "") << name;
    // Removing each picture lets the final listing prove that no temporary or extra file was left
    // beside it.
    fs::remove(path);
  }
  EXPECT_EQ(listing(dir.path()), std::vector<std::string>{});
}

TEST(CaptureFile, OtherNamesFailAndCreateOrChangeNothing) {
  ScratchDir dir;
  spit(dir / "old.jpg", "an older picture");
  // Only the text after the last dot decides, so "shot.png.jpg" is a jpg. The names "shot." and
  // ".png" count as having no extension.
  const std::pair<const char*, const char*> cases[] = {
      {"old.jpg", "formato de imagen no admitido: jpg"},
      {"shot.bmp", "formato de imagen no admitido: bmp"},
      {"shot.png.jpg", "formato de imagen no admitido: jpg"},
      {"shot.pngx", "formato de imagen no admitido: pngx"},
      {"shot", "formato de imagen no admitido: el nombre no tiene extensión"},
      {"shot.", "formato de imagen no admitido: el nombre no tiene extensión"},
      {".png", "formato de imagen no admitido: el nombre no tiene extensión"},
  };
  for (const auto& [name, cause] : cases) {
    const fs::path path = dir / name;
    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    const common::Status r = write_capture(path.string(), sample_frame(), "de prueba", out);
    ASSERT_FALSE(r) << name;
    EXPECT_EQ(r.error().one_line(),
              fmt::format("no se pudo guardar la captura {}: {}", path.string(), cause));
    // A refused name prints no confirmation.
    EXPECT_EQ(contents(out), "");
    std::fclose(out);
  }
  // "old.jpg" is one of the refused targets, yet it is still there with its old bytes.
  EXPECT_EQ(listing(dir.path()), std::vector<std::string>{"old.jpg"});
  EXPECT_EQ(slurp(dir / "old.jpg"), "an older picture");
}

TEST(CaptureFile, ANewPictureReplacesTheOldFile) {
  ScratchDir dir;
  spit(dir / "shot.png", "an older picture");
  std::FILE* out = std::tmpfile();
  ASSERT_NE(out, nullptr);
  ASSERT_TRUE(write_capture((dir / "shot.png").string(), sample_frame(), "de prueba", out));
  std::fclose(out);
  EXPECT_EQ(listing(dir.path()), std::vector<std::string>{"shot.png"});
  const auto read = read_capture(dir / "shot.png");
  ASSERT_TRUE(read);
  EXPECT_EQ(frame_difference(*read, sample_frame()), "");
}

// write_capture in a child whose files may not grow past 64 bytes, as on a full disk; the
// child's report is the error's one line, or "ok".
std::string capture_on_full_disk(const fs::path& path) {
  const auto report = ossivane::testing::report_from_child([&]() -> std::string {
    const rlimit limit{64, 64};
    // This text becomes the report and cannot equal the expected error, so a missing limit fails
    // the test instead of passing quietly.
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return "no file-size limit";
    platform::ignore_write_signals();  // as the program does: a write past the limit fails with EFBIG
    std::FILE* out = std::tmpfile();
    const common::Status r = write_capture(path.string(), sample_frame(), "de prueba", out);
    return r ? "ok" : r.error().one_line();
  });
  EXPECT_TRUE(report) << report.error();
  // When the child itself fails, the empty string makes the caller's comparison fail as well,
  // after the error has been shown.
  return report.value_or("");
}

TEST(CaptureFile, AFailedSaveLeavesTheTargetAsItWasAndNoOtherFile) {
  ScratchDir dir;
  spit(dir / "full.png", "an older picture");
  // A directory with a png name is a target that passes the name check but cannot be replaced by a
  // file.
  fs::create_directory(dir / "folder.png");
  spit(dir / "folder.png" / "inside", "kept");

  EXPECT_EQ(capture_on_full_disk(dir / "full.png"),
            fmt::format("no se pudo guardar la captura {}: File too large", (dir / "full.png").string()));
  // The expected "File too large" shows that the picture needs more than 64 bytes. The old file
  // must survive that failed write untouched.
  EXPECT_EQ(slurp(dir / "full.png"), "an older picture");

  std::FILE* out = std::tmpfile();
  ASSERT_NE(out, nullptr);
  const std::pair<fs::path, const char*> cases[] = {
      {dir / "missing" / "shot.png", "No such file or directory"},
      {dir / "folder.png", "Is a directory"},
  };
  for (const auto& [path, cause] : cases) {
    const common::Status r = write_capture(path.string(), sample_frame(), "de prueba", out);
    ASSERT_FALSE(r) << path;
    EXPECT_EQ(r.error().one_line(),
              fmt::format("no se pudo guardar la captura {}: {}", path.string(), cause));
  }
  // Both failing cases share one stream, and neither may print a confirmation.
  EXPECT_EQ(contents(out), "");
  std::fclose(out);
  // No folder was created and no sibling was left behind.
  std::vector<std::string> names = listing(dir.path());
  // The listing is sorted before comparing, so the check holds whatever order the directory walk
  // returns.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"folder.png", "folder.png/inside", "full.png"}));
  EXPECT_EQ(slurp(dir / "folder.png" / "inside"), "kept");
}

TEST(CaptureFile, AConfirmationThatCannotBeWrittenIsAFailure) {
  ScratchDir dir;
  // Every write to /dev/full fails with "No space left on device", so the confirmation cannot be
  // printed. The save must then report failure.
  std::FILE* full = std::fopen("/dev/full", "w");
  ASSERT_NE(full, nullptr);
  const common::Status r = write_capture((dir / "shot.png").string(), sample_frame(), "de prueba", full);
  std::fclose(full);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().one_line(), "no se pudo escribir en la salida estándar: No space left on device");
}

}  // namespace
}  // namespace ossivane::app
