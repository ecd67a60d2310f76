// The masks a chunk of a body is read off: bit i of each word stands for byte i of the
// chunk being a line end, a CR, or one of an input's four letters. One scan builds them
// per instruction set, each in a file of its own; the walk takes the fastest the machine
// has, picked once.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "sorting/passtable.h"

#if defined(__x86_64__) && defined(__GNUC__)
#define VARNOK_SCAN_AVX2 1
#endif
#if defined(__aarch64__) && defined(__ARM_NEON)
#define VARNOK_SCAN_NEON 1
#endif

namespace varnok {

inline constexpr std::size_t kChunk = 4096;
inline constexpr std::size_t kChunkWords = kChunk / 64;

// One more word of zeros behind the chunk's, for reading 64 bits from any position.
struct Masks {
    std::uint64_t nl[kChunkWords + 1];
    std::uint64_t cr[kChunkWords + 1];
    std::uint64_t letter[kChunkWords + 1];  // any of the four letters
};

using Letters = std::array<char, kSectionsPerInput>;
// Builds the masks of n <= kChunk bytes at p; the bytes up to the next multiple of 64
// must be readable (the read buffer's slack).
using MaskScan = void (*)(const char* p, std::size_t n, const Letters& letters, Masks& m);

// Byte by byte: built and tested on every machine.
void scanportable(const char* p, std::size_t n, const Letters& letters, Masks& m);
#ifdef VARNOK_SCAN_AVX2
// 32 bytes at a time, for x86-64 machines with AVX2.
void scanavx2(const char* p, std::size_t n, const Letters& letters, Masks& m);
#endif
#ifdef VARNOK_SCAN_NEON
// 16 bytes at a time, on every arm64 machine.
void scanneon(const char* p, std::size_t n, const Letters& letters, Masks& m);
#endif

// The fastest scan this machine has.
MaskScan fastestscan();

// Clears the bits past n and the word behind them: the scans' last step.
void endmasks(std::size_t n, Masks& m);

}  // namespace varnok
