/*
 * Plays a panel's side of the programming protocol, one byte at a time. Receive collects bytes
 * into frame_ and hands each complete text block to TextBlock and each complete configuration
 * frame to ConfigFrame, which answer through DataReply and Ack. Answers are appended to the
 * caller's list as delayed PanelOutput chunks, never written directly. ram and flash are the
 * shared state: a handshake reloads ram from flash, RAM writes change ram, and a copy moves ram's
 * first kWrittenSize bytes into flash. PanelFaults numbers choose which reply or acknowledgement
 * to spoil, counted from 1 over the session.
 */
#include "panel_model.h"

#include <algorithm>

namespace velkor::sim {

namespace {

// Formats only the low byte, as "0x" and two upper-case digits; for example, 171 gives 0xAB.
std::string Hex(int v) {
  static const char digits[] = "0123456789ABCDEF";
  std::string s = "0x";
  s += digits[(v >> 4) & 0xF];
  s += digits[v & 0xF];
  return s;
}

}  // namespace

Memory BlankFlash() {
  Memory image{};
  // The last byte of the written area becomes the Checksum of the zero bytes before it.
  image[kWrittenSize - 1] = Checksum(std::span(image).first(kWrittenSize - 1));
  return image;
}

PanelModel::PanelModel(PanelFaults faults, int copyDelayMs, bool legacy)
    : flash(BlankFlash()), faults_(faults), copyDelayMs_(copyDelayMs), legacy_(legacy) {
  ram = flash;
  text.fill(0);
}

std::vector<std::uint8_t> PanelModel::StrayBytes() const {
  // Leftovers that look like answers, so that taking them for one shows.
  static constexpr std::uint8_t pattern[] = {PPKModeAck, PPKVersionAck, 0x55, 0x00, 0xFF};
  std::vector<std::uint8_t> out;
  // Repeats the five-byte pattern as far as asked; for example, 7 gives all five, then the first
  // two again.
  for (int i = 0; i < faults_.strayBytes; ++i) out.push_back(pattern[i % 5]);
  return out;
}

// A negative limit never hangs up; 0 counts as hung up from the first check on.
bool PanelModel::HungUp() const { return faults_.hangUpAfterBytes >= 0 && stats.bytesIn >= faults_.hangUpAfterBytes; }

void PanelModel::Violation(std::string what) { stats.violations.push_back(std::move(what)); }

void PanelModel::Handshake(std::uint8_t mode, std::vector<PanelOutput>& out) {
  ++stats.handshakes;
  // A handshake while already in a mode also counts as a restart.
  if (mode_ != Mode::Idle) ++stats.restarts;
  mode_ = mode == PPKModeConfig ? Mode::Config : Mode::Text;
  frame_.clear();
  textBlock_ = 0;
  // RAM writes not yet copied to flash are therefore lost.
  ram = flash;  // a reset panel starts from its stored configuration
  out.push_back({0, {PPKModeAck}});
}

void PanelModel::Receive(std::uint8_t byte, long long atMs, std::vector<PanelOutput>& out) {
  ++stats.bytesIn;
  // A mode byte after such a pause is the next tool's handshake (the user
  // has reset the panel), not the rest of a frame cut off half-way.
  const bool paused = atMs - lastByteAt_ > kFramePauseMs;
  // Updated for every byte, so each pause is measured from the byte just before.
  lastByteAt_ = atMs;
  if (paused && !frame_.empty() && (byte == PPKModeConfig || byte == PPKModeText)) frame_.clear();
  if (mode_ == Mode::Idle) {
    // Not listening: only a mode byte, just after the user's reset, counts.
    if (byte == PPKModeConfig || byte == PPKModeText) Handshake(byte, out);
    return;
  }
  // At a frame boundary the byte decides what follows. A mode byte restarts, a version query is
  // answered at once, and exit in text mode leaves. Anything else must be the frame's start byte,
  // or it is dropped as a violation.
  if (frame_.empty()) {
    if (byte == PPKModeConfig || byte == PPKModeText) {
      Handshake(byte, out);
      return;
    }
    if (byte == PPKVersionQuery) {
      if (legacy_) {
        Violation("version query to a legacy panel");
        return;
      }
      ++versionQueries_;
      // The first versionRejects queries are refused and later ones accepted; for example, with 2,
      // queries 1 and 2 are refused and query 3 is accepted.
      out.push_back({0, {versionQueries_ <= faults_.versionRejects ? kVersionRefused : PPKVersionAck}});
      return;
    }
    if (mode_ == Mode::Text && byte == PPKCmdExit) {
      if (textBlock_ != kTextBlocks) Violation("text mode left after " + std::to_string(textBlock_) + " blocks");
      ++stats.exits;
      mode_ = Mode::Idle;
      return;
    }
    const std::uint8_t start = mode_ == Mode::Config ? PPKFrameStart : PPKCmdText;
    if (byte != start) {
      Violation("unexpected byte " + Hex(byte) + " outside a frame");
      return;
    }
  }
  frame_.push_back(byte);
  if (mode_ == Mode::Text) {
    // A text block is its start byte, kTextBlockData data bytes and one more byte that must bring
    // the block's Checksum to zero.
    if (frame_.size() == kTextBlockData + 2) TextBlock(out);
    return;
  }
  // Byte 1 is the parameter length L. The frame is complete at L + 4 bytes: start, L, command, L
  // parameters and a check byte. For example, a read with L = 3 is 7 bytes.
  if (frame_.size() >= 2 && frame_.size() == std::size_t{frame_[1]} + 4) ConfigFrame(out);
}

void PanelModel::TextBlock(std::vector<PanelOutput>& out) {
  std::vector<std::uint8_t> block;
  block.swap(frame_);
  ++stats.frames;
  // A bad block is dropped with no reply, and the block counter does not advance.
  if (Checksum(block) != 0) {
    Violation("text block with a bad checksum");
    return;
  }
  if (textBlock_ >= kTextBlocks) {
    Violation("text block beyond the text image");
    return;
  }
  // Block k's data, after its start byte, lands in text at k × kTextBlockData.
  std::copy(block.begin() + 1, block.begin() + 1 + static_cast<long>(kTextBlockData),
            text.begin() + static_cast<long>(textBlock_) * static_cast<long>(kTextBlockData));
  ++textBlock_;
  ++stats.textBlocks;
  stats.textWritten = true;
  Ack(true, out);
}

void PanelModel::ConfigFrame(std::vector<PanelOutput>& out) {
  std::vector<std::uint8_t> f;
  f.swap(frame_);
  ++stats.frames;
  if (Checksum(f) != 0) {
    Violation("frame with a bad checksum");
    return;
  }
  const int length = f[1];
  const std::uint8_t command = f[2];
  ++stats.commands[command];
  // The address is little-endian, taken from the first two parameter bytes.
  const int address = length >= 2 ? f[3] | (f[4] << 8) : 0;
  switch (command) {
    case PPKCmdRead:
    case PPKCmdReadRAM: {
      const int count = length == 3 ? f[5] : 0;
      // A read needs exactly an address and a count, with 1 to kBlockMax bytes, all within
      // kMemorySize.
      if (length != 3 || count < 1 || count > kBlockMax || address + count > static_cast<int>(kMemorySize)) {
        Violation("bad read request");
        return;
      }
      DataReply(command == PPKCmdRead ? flash : ram, address, count, out);
      return;
    }
    case PPKCmdWriteRAM: {
      const int count = length >= 3 ? f[5] : 0;
      // The length must be the three header parameters plus the data, and a write may reach only
      // kWrittenSize. For example, a count of 16 needs L = 19.
      if (length != count + 3 || count < 1 || count > kBlockMax || address + count > static_cast<int>(kWrittenSize)) {
        Violation("bad RAM write request");
        return;
      }
      std::copy(f.begin() + 6, f.begin() + 6 + count, ram.begin() + address);
      // Inverts only the first write whose range covers corruptRamAt; later writes there are
      // stored intact.
      if (!corrupted_ && faults_.corruptRamAt >= address && faults_.corruptRamAt < address + count) {
        ram[static_cast<std::size_t>(faults_.corruptRamAt)] ^= 0xFF;
        corrupted_ = true;
      }
      Ack(true, out);
      return;
    }
    case PPKCmdCopyToFlash: {
      if (length != 0) {
        Violation("copy request with parameters");
        return;
      }
      ++copies_;
      // The first copyNoAck copies neither reach flash nor get an acknowledgement.
      if (copies_ <= faults_.copyNoAck) return;
      std::copy(ram.begin(), ram.begin() + static_cast<long>(kWrittenSize), flash.begin());
      stats.flashWritten = true;
      // The copy acknowledgement waits copyDelayMs_ and is not counted for the missing-ack and
      // status-zero faults.
      Ack(false, out, copyDelayMs_);
      return;
    }
    case PPKCmdExit:
      if (length != 0) Violation("exit request with parameters");
      ++stats.exits;
      mode_ = Mode::Idle;
      return;
    default: Violation("unknown command " + Hex(command));
  }
}

void PanelModel::DataReply(const Memory& memory, int address, int count, std::vector<PanelOutput>& out) {
  ++dataReplies_;
  const int n = dataReplies_;
  int length = count;
  // A long reply has 64 more bytes, capped at 64 past the end of memory; any byte past the end is
  // sent as zero.
  if (n == faults_.longReply) length = std::min(count + 64, static_cast<int>(kMemorySize) - address + 64);
  std::vector<std::uint8_t> reply = {PPKFrameStart,
                                     static_cast<std::uint8_t>(n == faults_.zeroLengthReply ? 0 : length), kStatusDone};
  // A zero-length reply announces L = 0 and carries no data, but still has its status and a check
  // byte.
  if (n != faults_.zeroLengthReply)
    for (int i = 0; i < length; ++i) {
      const int a = address + i;
      reply.push_back(a < static_cast<int>(kMemorySize) ? memory[static_cast<std::size_t>(a)] : 0);
    }
  std::uint8_t crc = Checksum(reply);
  if (n == faults_.badChecksumReply) crc ^= 0x5A;
  reply.push_back(crc);
  // A cut reply keeps only start, length and status, so no data or check byte ever follows.
  if (n == faults_.cutReply) reply.resize(3);
  out.push_back({0, std::move(reply)});
}

void PanelModel::Ack(bool faultable, std::vector<PanelOutput>& out, int delayMs) {
  std::uint8_t status = kStatusDone;
  if (faultable) {
    ++ramAcks_;
    // Only RAM write and text block acknowledgements are counted. The missing one produces no
    // output at all.
    if (ramAcks_ == faults_.missingAck) return;
    if (ramAcks_ == faults_.ackStatusZero) status = 0;
  }
  std::vector<std::uint8_t> ack = {PPKFrameStart, 0, status};
  ack.push_back(Checksum(ack));
  out.push_back({delayMs, std::move(ack)});
}

}  // namespace velkor::sim
