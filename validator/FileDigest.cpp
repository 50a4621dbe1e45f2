#include "validator/FileDigest.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <fstream>
#include <vector>

namespace validator {

namespace {

// SHA-256 as FIPS 180-4 gives it: 64 rounds over 512-bit blocks.
constexpr std::array<uint32_t, 64> roundConstants = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

uint32_t rotateRight(uint32_t value, int bits) { return (value >> bits) | (value << (32 - bits)); }

void compress(std::array<uint32_t, 8>& state, const unsigned char* block) {
  uint32_t w[64];
  for (int i = 0; i < 16; ++i)
    w[i] = uint32_t{block[4 * i]} << 24 | uint32_t{block[4 * i + 1]} << 16 | uint32_t{block[4 * i + 2]} << 8 |
           uint32_t{block[4 * i + 3]};
  for (int i = 16; i < 64; ++i) {
    const uint32_t s0 = rotateRight(w[i - 15], 7) ^ rotateRight(w[i - 15], 18) ^ (w[i - 15] >> 3);
    const uint32_t s1 = rotateRight(w[i - 2], 17) ^ rotateRight(w[i - 2], 19) ^ (w[i - 2] >> 10);
    w[i] = w[i - 16] + s0 + w[i - 7] + s1;
  }
  uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
  uint32_t e = state[4], f = state[5], g = state[6], h = state[7];
  for (int i = 0; i < 64; ++i) {
    const uint32_t s1 = rotateRight(e, 6) ^ rotateRight(e, 11) ^ rotateRight(e, 25);
    const uint32_t choice = (e & f) ^ (~e & g);
    const uint32_t t1 = h + s1 + choice + roundConstants[static_cast<size_t>(i)] + w[i];
    const uint32_t s0 = rotateRight(a, 2) ^ rotateRight(a, 13) ^ rotateRight(a, 22);
    const uint32_t majority = (a & b) ^ (a & c) ^ (b & c);
    const uint32_t t2 = s0 + majority;
    h = g;
    g = f;
    f = e;
    e = d + t1;
    d = c;
    c = b;
    b = a;
    a = t1 + t2;
  }
  state[0] += a;
  state[1] += b;
  state[2] += c;
  state[3] += d;
  state[4] += e;
  state[5] += f;
  state[6] += g;
  state[7] += h;
}

// SHA-256 fed in pieces: whole blocks are compressed as they come, the rest
// waits in `pending` for the next piece or the end.
class Sha256 {
 public:
  void add(const unsigned char* data, size_t size) {
    length += size;
    while (size > 0) {
      const size_t taken = std::min(size, pending.size() - pendingSize);
      std::copy(data, data + taken, pending.begin() + static_cast<std::ptrdiff_t>(pendingSize));
      pendingSize += taken;
      data += taken;
      size -= taken;
      if (pendingSize == pending.size()) {
        compress(state, pending.data());
        pendingSize = 0;
      }
    }
  }

  std::string hex() {
    // The last bytes, a 1 bit, zeros and the length in bits as 64 bits big-endian.
    unsigned char tail[128] = {};
    std::copy(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(pendingSize), tail);
    tail[pendingSize] = 0x80;
    const size_t tailSize = pendingSize < 56 ? 64 : 128;
    const uint64_t bits = length * 8;
    for (int i = 0; i < 8; ++i)
      tail[tailSize - 1 - static_cast<size_t>(i)] = static_cast<unsigned char>(bits >> (8 * i));
    for (size_t at = 0; at < tailSize; at += 64) compress(state, tail + at);
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (uint32_t word : state)
      for (int shift = 28; shift >= 0; shift -= 4) text += digits[(word >> shift) & 0xF];
    return text;
  }

 private:
  std::array<uint32_t, 8> state = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                   0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
  std::array<unsigned char, 64> pending{};
  size_t pendingSize = 0;
  uint64_t length = 0;
};

}  // namespace

std::string sha256Hex(const std::string& bytes) {
  Sha256 digest;
  digest.add(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  return digest.hex();
}

platform::Result<FileDigest> digestFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return platform::fail("cannot read " + path);
  // Read in pieces, not into one buffer the file's size: the tests run in
  // processes forked from this one, and glibc raises its threshold for
  // serving allocations with mmap to the size of the largest mapped block
  // freed. A buffer of a 2 MB library would leave the children serving the
  // driver's 1 MiB blocks from the heap, whose pages then fill slowly (the
  // long run would judge a growth of resident memory that is not the plug-in's).
  std::vector<char> piece(64 * 1024);
  Sha256 sha256;
  uint64_t size = 0;
  while (file) {
    file.read(piece.data(), static_cast<std::streamsize>(piece.size()));
    const auto got = static_cast<size_t>(file.gcount());
    sha256.add(reinterpret_cast<const unsigned char*>(piece.data()), got);
    size += got;
  }
  if (file.bad()) return platform::fail("cannot read all of " + path);
  return FileDigest{.size = size, .sha256 = sha256.hex()};
}

}  // namespace validator
