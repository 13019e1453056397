// Prints "WIDTHxHEIGHT COLOURS" for a PNG: window tests use it to tell a drawn frame from a blank one.
// Given a box (X Y W H) it adds the box's DETAIL: the mean brightness step between neighbouring
// pixels per thousand of its mean brightness, which a blur brings down and a dimming leaves alone.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <unordered_set>

namespace {
double luma(const SDL_Surface* s, int x, int y) {
  const Uint8* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
  return 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
}

long detail(const SDL_Surface* s, int x0, int y0, int w, int h) {
  double steps = 0, sum = 0;
  long n = 0;
  for (int y = y0; y + 1 < y0 + h && y + 1 < s->h; ++y)
    for (int x = x0; x + 1 < x0 + w && x + 1 < s->w; ++x) {
      const double l = luma(s, x, y);
      steps += std::abs(luma(s, x + 1, y) - l) + std::abs(luma(s, x, y + 1) - l);
      sum += l;
      ++n;
    }
  return n == 0 || sum <= 0 ? 0 : static_cast<long>(1000.0 * steps / sum);
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 6) {
    std::fprintf(stderr, "usage: dustline_pngstat FILE.png [X Y W H]\n");
    return 2;
  }
  SDL_Surface* raw = IMG_Load(argv[1]);
  if (!raw) {
    std::fprintf(stderr, "dustline_pngstat: %s\n", IMG_GetError());
    return 1;
  }
  SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(raw);
  std::unordered_set<Uint32> colours;
  for (int y = 0; y < s->h; ++y) {
    auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < s->w; ++x) colours.insert(row[x]);
  }
  if (argc == 6)
    std::printf("%dx%d %zu %ld\n", s->w, s->h, colours.size(),
                detail(s, std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5])));
  else std::printf("%dx%d %zu\n", s->w, s->h, colours.size());
  SDL_FreeSurface(s);
  return 0;
}
