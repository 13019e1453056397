#include "platform/render/BoxBlur.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace dl {

namespace {

constexpr int kMaxRadius = 127;  // a box of 255 keeps every running sum within 16 bits

// Exact division of a 16-bit number by the box width, as a multiply and shifts (the method of
// Granlund and Montgomery), so the vector lanes need no divide.
struct Divider {
  explicit Divider(int d) {
    int l = 0;
    while ((1 << l) < d) ++l;
    m = static_cast<uint16_t>((65536u * ((1u << l) - static_cast<unsigned>(d))) / static_cast<unsigned>(d) + 1);
    shift = l - 1;
    half = static_cast<uint16_t>(d / 2);
  }
  // The rounded mean of a box sum.
  uint8_t mean(unsigned sum) const {
    const unsigned n = sum + half, t = (n * m) >> 16;
    return static_cast<uint8_t>((t + ((n - t) >> 1)) >> shift);
  }
  uint16_t m, half;
  int shift;
};

// Portable passes: one running sum per row or column and channel.

void horizontalRow(uint8_t* p, int w, int r, const Divider& div, std::vector<uint8_t>& row) {
  const size_t n = static_cast<size_t>(w) * 4;
  row.assign(p, p + n);
  auto at = [&](int x, int c) {
    return row[static_cast<size_t>(std::clamp(x, 0, w - 1)) * 4 + static_cast<size_t>(c)];
  };
  for (int c = 0; c < 4; ++c) {
    unsigned s = 0;
    for (int x = -r; x <= r; ++x) s += at(x, c);
    for (int x = 0; x < w; ++x) {
      p[static_cast<size_t>(x) * 4 + static_cast<size_t>(c)] = div.mean(s);
      s = s + at(x + r + 1, c) - at(x - r, c);
    }
  }
}

// A vertical pass works in place: it keeps the last r+1 rows as they were before it wrote them,
// which are all it still reads of what lies behind it.
class Behind {
 public:
  Behind(std::vector<uint8_t>& px, int h, int r, size_t n, std::vector<uint8_t>& ring)
      : px_(px.data()), h_(h), r_(r), n_(n), ring_(ring) {
    ring_.resize(static_cast<size_t>(r + 1) * n);
  }
  // Row y, about to be written.
  void keep(int y) { std::memcpy(slot(y), px_ + static_cast<size_t>(y) * n_, n_); }
  // Row y (clamped to the picture) as it was before the pass, while row `now` is being written.
  const uint8_t* before(int y, int now) {
    y = std::clamp(y, 0, h_ - 1);
    return y > now ? px_ + static_cast<size_t>(y) * n_ : slot(y);
  }
  uint8_t* row(int y) { return px_ + static_cast<size_t>(y) * n_; }

 private:
  uint8_t* slot(int y) { return ring_.data() + static_cast<size_t>(y % (r_ + 1)) * n_; }
  uint8_t* px_;
  int h_, r_;
  size_t n_;
  std::vector<uint8_t>& ring_;
};

void verticalPortable(std::vector<uint8_t>& px, int w, int h, int r, const Divider& div, std::vector<uint8_t>& ring) {
  const size_t n = static_cast<size_t>(w) * 4;
  Behind rows(px, h, r, n, ring);
  std::vector<unsigned> sums(n, 0);
  for (int y = -r; y <= r; ++y)
    for (size_t i = 0; i < n; ++i) sums[i] += rows.before(y, -1)[i];
  for (int y = 0; y < h; ++y) {
    rows.keep(y);
    uint8_t* to = rows.row(y);
    const uint8_t *in = rows.before(y + r + 1, y), *out = rows.before(y - r, y);
    for (size_t i = 0; i < n; ++i) {
      to[i] = div.mean(sums[i]);
      sums[i] = sums[i] + in[i] - out[i];
    }
  }
}

#if defined(__SSE2__)
// Vector passes. Sums live in 16-bit lanes; they wrap while a byte is added before another is
// taken away, which the subtraction undoes.

struct DividerX8 {
  explicit DividerX8(const Divider& d)
      : m(_mm_set1_epi16(static_cast<short>(d.m))),
        half(_mm_set1_epi16(static_cast<short>(d.half))),
        shift(_mm_cvtsi32_si128(d.shift)) {}
  __m128i mean(__m128i sum) const {
    const __m128i n = _mm_add_epi16(sum, half), t = _mm_mulhi_epu16(n, m);
    return _mm_srl_epi16(_mm_add_epi16(t, _mm_srli_epi16(_mm_sub_epi16(n, t), 1)), shift);
  }
  __m128i m, half, shift;
};

__m128i lo16(__m128i v) { return _mm_unpacklo_epi8(v, _mm_setzero_si128()); }
__m128i hi16(__m128i v) { return _mm_unpackhi_epi8(v, _mm_setzero_si128()); }
__m128i load(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
void store(uint8_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
__m128i load16(const uint16_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
void store16(uint16_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }

// Four rows at a time: they are interleaved into a strip of 16 bytes per column (the four rows'
// pixels at that x), padded by r columns each side with the end pixels, so one running sum of 16
// lanes walks along x with no bounds test.
void horizontalX4(std::vector<uint8_t>& px, int w, int h, int r, const Divider& d, std::vector<uint8_t>& strip) {
  const DividerX8 div(d);
  const size_t n = static_cast<size_t>(w) * 4;
  const size_t cols = static_cast<size_t>(w) + 2 * static_cast<size_t>(r) + 1;
  strip.resize(cols * 16);
  for (int y0 = 0; y0 < h; y0 += 4) {
    uint8_t* rows[4];
    for (int k = 0; k < 4; ++k) rows[k] = px.data() + static_cast<size_t>(std::min(y0 + k, h - 1)) * n;
    uint8_t* s = strip.data() + static_cast<size_t>(r) * 16;
    int x = 0;
    for (; x + 4 <= w; x += 4) {  // a 4x4 transpose of pixels
      const size_t o = static_cast<size_t>(x) * 4;
      __m128i a = load(rows[0] + o), b = load(rows[1] + o), c = load(rows[2] + o), e = load(rows[3] + o);
      __m128i ab0 = _mm_unpacklo_epi32(a, b), ab1 = _mm_unpackhi_epi32(a, b);
      __m128i ce0 = _mm_unpacklo_epi32(c, e), ce1 = _mm_unpackhi_epi32(c, e);
      store(s + o * 4, _mm_unpacklo_epi64(ab0, ce0));
      store(s + o * 4 + 16, _mm_unpackhi_epi64(ab0, ce0));
      store(s + o * 4 + 32, _mm_unpacklo_epi64(ab1, ce1));
      store(s + o * 4 + 48, _mm_unpackhi_epi64(ab1, ce1));
    }
    for (; x < w; ++x)
      for (int k = 0; k < 4; ++k)
        std::memcpy(s + static_cast<size_t>(x) * 16 + static_cast<size_t>(k) * 4, rows[k] + static_cast<size_t>(x) * 4,
                    4);
    for (int i = 1; i <= r; ++i) std::memcpy(s - static_cast<size_t>(i) * 16, s, 16);
    for (int i = 1; i <= r + 1; ++i)
      std::memcpy(s + static_cast<size_t>(w - 1 + i) * 16, s + static_cast<size_t>(w - 1) * 16, 16);
    __m128i sl = _mm_setzero_si128(), sh = _mm_setzero_si128();
    for (int i = -r; i <= r; ++i) {
      __m128i v = load(s + static_cast<ptrdiff_t>(i) * 16);
      sl = _mm_add_epi16(sl, lo16(v));
      sh = _mm_add_epi16(sh, hi16(v));
    }
    const int live = std::min(4, h - y0);  // rows past the end were copies of the last
    __m128i means[4];
    auto flush = [&](int x0, int count) {  // the transpose back, into the rows
      __m128i ab0 = _mm_unpacklo_epi32(means[0], means[1]), ab1 = _mm_unpackhi_epi32(means[0], means[1]);
      __m128i ce0 = _mm_unpacklo_epi32(means[2], means[3]), ce1 = _mm_unpackhi_epi32(means[2], means[3]);
      alignas(16) uint8_t out[4][16];
      store(out[0], _mm_unpacklo_epi64(ab0, ce0));
      store(out[1], _mm_unpackhi_epi64(ab0, ce0));
      store(out[2], _mm_unpacklo_epi64(ab1, ce1));
      store(out[3], _mm_unpackhi_epi64(ab1, ce1));
      for (int k = 0; k < live; ++k)
        std::memcpy(rows[k] + static_cast<size_t>(x0) * 4, out[k], static_cast<size_t>(count) * 4);
    };
    for (x = 0; x < w; ++x) {
      means[x & 3] = _mm_packus_epi16(div.mean(sl), div.mean(sh));
      const __m128i in = load(s + static_cast<size_t>(x + r + 1) * 16);
      const __m128i gone = load(s + static_cast<ptrdiff_t>(x - r) * 16);
      sl = _mm_sub_epi16(_mm_add_epi16(sl, lo16(in)), lo16(gone));
      sh = _mm_sub_epi16(_mm_add_epi16(sh, hi16(in)), hi16(gone));
      if ((x & 3) == 3) flush(x - 3, 4);
    }
    if (w & 3) flush(w & ~3, w & 3);
  }
}

void verticalX16(std::vector<uint8_t>& px, int w, int h, int r, const Divider& d, std::vector<uint8_t>& ring,
                 std::vector<uint16_t>& sums) {
  const DividerX8 div(d);
  const size_t n = static_cast<size_t>(w) * 4, blocks = n / 16;
  Behind rows(px, h, r, n, ring);
  sums.assign(blocks * 16, 0);
  auto sum = [&](size_t i) { return load16(sums.data() + i * 8); };
  auto keep = [&](size_t i, __m128i v) { store16(sums.data() + i * 8, v); };
  // The bytes past the last whole block of a row (a width not a multiple of 4) go the portable way.
  std::vector<unsigned> tail(n - blocks * 16, 0);
  for (int y = -r; y <= r; ++y) {
    const uint8_t* src = rows.before(y, -1);
    for (size_t b = 0; b < blocks; ++b) {
      const __m128i v = load(src + b * 16);
      keep(2 * b, _mm_add_epi16(sum(2 * b), lo16(v)));
      keep(2 * b + 1, _mm_add_epi16(sum(2 * b + 1), hi16(v)));
    }
    for (size_t i = 0; i < tail.size(); ++i) tail[i] += src[blocks * 16 + i];
  }
  for (int y = 0; y < h; ++y) {
    rows.keep(y);
    uint8_t* to = rows.row(y);
    const uint8_t *in = rows.before(y + r + 1, y), *out = rows.before(y - r, y);
    for (size_t b = 0; b < blocks; ++b) {
      const __m128i lo = sum(2 * b), hi = sum(2 * b + 1);
      store(to + b * 16, _mm_packus_epi16(div.mean(lo), div.mean(hi)));
      const __m128i a = load(in + b * 16), g = load(out + b * 16);
      keep(2 * b, _mm_sub_epi16(_mm_add_epi16(lo, lo16(a)), lo16(g)));
      keep(2 * b + 1, _mm_sub_epi16(_mm_add_epi16(hi, hi16(a)), hi16(g)));
    }
    for (size_t i = 0, o = blocks * 16; i < tail.size(); ++i, ++o) {
      to[o] = d.mean(tail[i]);
      tail[i] = tail[i] + in[o] - out[o];
    }
  }
}
#endif

bool opaque(const RgbaImage& img) {
  for (size_t i = 3; i < img.px.size(); i += 4)
    if (img.px[i] != 255) return false;
  return true;
}

void premultiply(RgbaImage& img) {
  for (size_t i = 0; i + 3 < img.px.size(); i += 4)
    for (size_t c = 0; c < 3; ++c) img.px[i + c] = static_cast<uint8_t>((img.px[i + c] * img.px[i + 3] + 127) / 255);
}

void unpremultiply(RgbaImage& img) {
  for (size_t i = 0; i + 3 < img.px.size(); i += 4) {
    const int a = img.px[i + 3];
    for (size_t c = 0; c < 3; ++c)
      img.px[i + c] = a == 0 ? 0 : static_cast<uint8_t>(std::min(255, (img.px[i + c] * 255 + a / 2) / a));
  }
}

// Radius and passes as the fields give them, kept to what the sums can hold.
template <class Pass>
void run(RgbaImage& img, int radius, int passes, Pass pass) {
  if (radius <= 0 || passes <= 0 || img.w <= 0 || img.h <= 0) return;
  if (img.px.size() != static_cast<size_t>(img.w) * static_cast<size_t>(img.h) * 4) return;
  radius = std::min(radius, kMaxRadius);
  const bool straight = !opaque(img);
  if (straight) premultiply(img);
  std::vector<uint8_t> ring;
  const Divider div(2 * radius + 1);
  for (int i = 0; i < passes; ++i) pass(img, radius, div, ring);
  if (straight) unpremultiply(img);
}

}  // namespace

void boxBlurPortable(RgbaImage& img, int radius, int passes) {
  std::vector<uint8_t> row;
  run(img, radius, passes, [&](RgbaImage& im, int r, const Divider& div, std::vector<uint8_t>& ring) {
    for (int y = 0; y < im.h; ++y)
      horizontalRow(im.px.data() + static_cast<size_t>(y) * static_cast<size_t>(im.w) * 4, im.w, r, div, row);
    verticalPortable(im.px, im.w, im.h, r, div, ring);
  });
}

void boxBlur(RgbaImage& img, int radius, int passes) {
#if defined(__SSE2__)
  std::vector<uint8_t> strip;
  std::vector<uint16_t> sums;
  run(img, radius, passes, [&](RgbaImage& im, int r, const Divider& div, std::vector<uint8_t>& ring) {
    horizontalX4(im.px, im.w, im.h, r, div, strip);
    verticalX16(im.px, im.w, im.h, r, div, ring, sums);
  });
#else
  boxBlurPortable(img, radius, passes);
#endif
}

}  // namespace dl
