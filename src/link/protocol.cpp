/*
 * Builds the byte sequences sent to the panel and runs the single steps of an exchange over a
 * LinkPort. The frame and block builders return whole vectors, which Exchange::Send writes one
 * byte per port call. Replies are gathered a byte at a time by CollectDataReply and CollectAck.
 * After every port call a step checks the stop token first, so a termination request ends it with
 * Stopped before any time-out or error is looked at.
 */
#include "link/protocol.h"

#include "layout/image_map.h"

namespace velkor {

std::vector<std::uint8_t> MakeFrame(std::uint8_t command, std::span<const std::uint8_t> parameters) {
  std::vector<std::uint8_t> frame;
  // The four extra bytes are the start byte, L, the command and the checksum.
  frame.reserve(parameters.size() + 4);
  frame.push_back(PPKFrameStart);
  frame.push_back(static_cast<std::uint8_t>(parameters.size()));
  frame.push_back(command);
  frame.insert(frame.end(), parameters.begin(), parameters.end());
  // The checksum covers everything pushed so far. A call with no parameters gives a 4-byte frame:
  // start, 0, command, checksum.
  frame.push_back(Crc8(frame));
  return frame;
}

std::vector<std::uint8_t> MakeReadFrame(std::uint8_t command, int address, int count) {
  // The address goes low byte first and only its low 16 bits are kept. For example, address 0x0140
  // with count 64 gives the parameters 40 01 40.
  const std::uint8_t p[3] = {static_cast<std::uint8_t>(address & 0xFF),
                             static_cast<std::uint8_t>((address >> 8) & 0xFF), static_cast<std::uint8_t>(count)};
  return MakeFrame(command, p);
}

std::vector<std::uint8_t> MakeWriteRamFrame(int address, std::span<const std::uint8_t> data) {
  std::vector<std::uint8_t> p;
  p.reserve(data.size() + 3);
  p.push_back(static_cast<std::uint8_t>(address & 0xFF));
  p.push_back(static_cast<std::uint8_t>((address >> 8) & 0xFF));
  p.push_back(static_cast<std::uint8_t>(data.size()));
  p.insert(p.end(), data.begin(), data.end());
  return MakeFrame(PPKCmdWriteRAM, p);
}

std::vector<std::uint8_t> MakeTextBlock(std::span<const std::uint8_t> thirtyBytes) {
  std::vector<std::uint8_t> block;
  block.reserve(thirtyBytes.size() + 2);
  // Unlike MakeFrame there is no start byte or length, only the command, the data and a checksum
  // over both.
  block.push_back(PPKCmdText);
  block.insert(block.end(), thirtyBytes.begin(), thirtyBytes.end());
  block.push_back(Crc8(block));
  return block;
}

bool Exchange::ReadByte(std::uint8_t& byte) { return port_.Read(std::span(&byte, 1), kReadExtra); }

bool Exchange::WriteByte(std::uint8_t byte) {
  const std::uint8_t b[1] = {byte};
  return port_.Write(b, kWriteExtra);
}

// A steady stream of bytes keeps this loop going; only a read that times out or a stop request
// ends it.
StepResult Exchange::Drain() {
  for (;;) {
    std::uint8_t b = 0;
    bool got = ReadByte(b);
    if (StopRequested()) return StepResult::Stopped;
    if (!got) return StepResult::Ok;
  }
}

// Any reply other than the acknowledgement, and any time-out, sends the mode byte again. Only a
// failed write gives Error.
StepResult Exchange::Handshake(std::uint8_t mode) {
  for (;;) {
    bool sent = WriteByte(mode);
    if (StopRequested()) return StepResult::Stopped;
    if (!sent) return StepResult::Error;
    std::uint8_t b = 0;
    bool got = ReadByte(b);
    if (StopRequested()) return StepResult::Stopped;
    if (got && b == PPKModeAck) return StepResult::Ok;
  }
}

StepResult Exchange::VersionCheck(bool& accepted) {
  accepted = false;
  bool sent = WriteByte(PPKVersionQuery);
  if (StopRequested()) return StepResult::Stopped;
  if (!sent) return StepResult::Error;
  std::uint8_t b = 0;
  bool got = ReadByte(b);
  if (StopRequested()) return StepResult::Stopped;
  // A time-out or a wrong byte still returns Ok, with accepted left false; the caller decides what
  // follows.
  accepted = got && b == PPKVersionAck;
  return StepResult::Ok;
}

StepResult Exchange::Send(std::span<const std::uint8_t> bytes) {
  for (std::uint8_t b : bytes) {
    bool sent = WriteByte(b);
    if (StopRequested()) return StepResult::Stopped;
    if (!sent) return StepResult::Error;
  }
  return StepResult::Ok;
}

StepResult Exchange::CollectDataReply(std::vector<std::uint8_t>& reply) {
  reply.clear();
  int misses = 0;
  // Four bytes are needed before L is known. At the second byte the target becomes L + 4, so L =
  // 64 waits for 68 bytes, with the data at offsets 3 to 66.
  std::size_t want = 4;
  while (reply.size() < want) {
    std::uint8_t b = 0;
    bool got = ReadByte(b);
    if (StopRequested()) return StepResult::Stopped;
    if (!got) {
      // The miss counter counts time-outs in a row and is reset by any byte.
      if (++misses > 10) return StepResult::Restart;
      continue;
    }
    misses = 0;
    reply.push_back(b);
    if (reply.size() == 2) want = std::size_t{b} + 4;  // never beyond the 259-byte buffer
  }
  // The checksum over the whole reply, including its last byte, must come out as 0.
  if (reply[1] == 0 || Crc8(reply) != 0) return StepResult::Error;
  return StepResult::Ok;
}

StepResult Exchange::CollectAck(bool copyToFlash) {
  // On a normal acknowledgement the first byte may wait 11 misses, and so may each later byte.
  // When copying to FLASH the first byte may wait 151 misses, but each byte then resets the
  // counter to 90, so each later byte gets only 61.
  const int onByte = copyToFlash ? 90 : 0;
  const int giveUpAbove = copyToFlash ? 150 : 10;
  std::array<std::uint8_t, 4> ack{};
  std::size_t got = 0;
  int misses = 0;
  while (got < ack.size()) {
    std::uint8_t b = 0;
    bool ok = ReadByte(b);
    if (StopRequested()) return StepResult::Stopped;
    if (!ok) {
      if (++misses > giveUpAbove) return StepResult::Restart;
      continue;
    }
    misses = onByte;
    ack[got++] = b;
  }
  // Only bytes 1 and 2 are checked; bytes 0 and 3 may hold anything.
  if (ack[1] != 0 || ack[2] != 1) return StepResult::Restart;
  return StepResult::Ok;
}

}  // namespace velkor
