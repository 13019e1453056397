#pragma once
#include <chrono>
#include <cstdint>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

namespace dl {

struct RgbaImage {
  int w = 0, h = 0;
  std::vector<uint8_t> px;  // w*h*4 bytes, R,G,B,A, straight (non-premultiplied) alpha
};

// Draws a sprite definition (format: assets/sprites/README.md). Never throws: a definition that
// cannot be drawn logs one line, naming `name` when given, and yields a 16x16 magenta and black
// checker so the fault shows on screen.
RgbaImage rasterize(const nlohmann::json& spriteDef, const std::string& name = "");

// The same drawing a slice at a time (a layer's pass over a band of rows), so a large sprite can
// be drawn over several frames. The definition must outlive the job. Slices run in the order
// rasterize() runs them, so the picture is the same to the bit.
class RasterJob {
 public:
  using Clock = std::chrono::steady_clock;
  RasterJob(const nlohmann::json& spriteDef, std::string name);
  ~RasterJob();
  // Draws slices until `until` has passed (at least one); true once the picture is whole.
  bool step(Clock::time_point until);
  bool done() const { return done_; }
  RgbaImage take() { return std::move(image_); }

 private:
  struct State;
  void slice();
  void startPass(int pass);
  void fail(const std::exception& e);

  const nlohmann::json& def_;
  std::string name_;
  std::unique_ptr<State> state_;
  RgbaImage image_;
  bool done_ = false;
};

}  // namespace dl
