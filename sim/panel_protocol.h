#pragma once
// The bytes a panel in its programming modes hears and answers, written down
// for the simulated panel on its own. The tool keeps its own copy: a byte
// that one side gets wrong makes the conversation fail instead of passing on
// both ends.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace velkor::sim {

// Single bytes of the opening sequence.
inline constexpr std::uint8_t PPKModeConfig = 0xA5;    // from the tool: enter configuration mode
inline constexpr std::uint8_t PPKModeText = 0xA7;      // from the tool: enter text mode
inline constexpr std::uint8_t PPKModeAck = 0x06;       // to the tool: mode entered
inline constexpr std::uint8_t PPKVersionQuery = 0xA6;  // from the tool: is my version served?
inline constexpr std::uint8_t PPKVersionAck = 0x08;    // to the tool: yes
inline constexpr std::uint8_t kVersionRefused = 0x15;  // to the tool: any other byte means no

// Configuration mode: a request is start byte, L, command, L parameters and
// a checksum; addresses go low byte first.
inline constexpr std::uint8_t PPKFrameStart = 0xA0;
inline constexpr std::uint8_t PPKCmdRead = 0x08;         // address, count: data reply from FLASH
inline constexpr std::uint8_t PPKCmdWriteRAM = 0x0A;     // address, count N, N bytes: acknowledged
inline constexpr std::uint8_t PPKCmdReadRAM = 0x0B;      // address, count: data reply from RAM
inline constexpr std::uint8_t PPKCmdCopyToFlash = 0x0C;  // no parameters: acknowledged when done
inline constexpr std::uint8_t PPKCmdExit = 0x0E;         // no parameters, no answer

// Text mode: 0x0F, 30 bytes of the text image, checksum over those 31;
// the single byte 0x0E leaves the mode.
inline constexpr std::uint8_t PPKCmdText = 0x0F;
inline constexpr std::size_t kTextBlockData = 30;
inline constexpr int kTextBlocks = 415;

// An answer's status byte (offset 2): the request was carried out.
inline constexpr std::uint8_t kStatusDone = 1;

inline constexpr int kBlockMax = 64;
inline constexpr std::size_t kMemorySize = 8192;   // the configuration memory
inline constexpr std::size_t kWrittenSize = 8064;  // what the tool writes: bytes 0 to 8063
inline constexpr std::size_t kTextSize = kTextBlockData * kTextBlocks;

using Memory = std::array<std::uint8_t, kMemorySize>;
using TextMemory = std::array<std::uint8_t, kTextSize>;

// CRC-8/MAXIM (reflected polynomial 0x8C, start 0, no final inversion).
// Appended to what it covers, the whole checks to 0.
std::uint8_t Checksum(std::span<const std::uint8_t> bytes);

}  // namespace velkor::sim
