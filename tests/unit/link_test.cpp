// The panel link: frames, the transfers against the panel model over an
// in-memory line, their fault outcomes, identifier reading, and the serial
// port layer on a pseudo-terminal.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "host/scripted_host.h"
#include "link/com_port.h"
#include "link/protocol.h"
#include "link/transfers.h"
#include "model_port.h"
#include "panel_model.h"

namespace velkor {
namespace {

using test::ModelPort;

std::vector<std::uint8_t> Bytes(std::initializer_list<int> list) {
  std::vector<std::uint8_t> v;
  for (int b : list) v.push_back(static_cast<std::uint8_t>(b));
  return v;
}

TEST(LinkFrames, KnownFramesCarryTheirChecksums) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> frame;
    std::vector<std::uint8_t> expected;
  } cases[] = {
      {"first read block", MakeReadFrame(PPKCmdRead, 0, 64), Bytes({0xA0, 0x03, 0x08, 0x00, 0x00, 0x40, 0x48})},
      {"last read block", MakeReadFrame(PPKCmdRead, 8128, 64), Bytes({0xA0, 0x03, 0x08, 0xC0, 0x1F, 0x40, 0xEF})},
      {"last RAM read-back", MakeReadFrame(PPKCmdReadRAM, 8000, 64), Bytes({0xA0, 0x03, 0x0B, 0x40, 0x1F, 0x40, 0x05})},
      {"copy to FLASH", MakeFrame(PPKCmdCopyToFlash, {}), Bytes({0xA0, 0x00, 0x0C, 0x55})},
      {"exit", MakeFrame(PPKCmdExit, {}), Bytes({0xA0, 0x00, 0x0E, 0xE9})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.frame, c.expected);
  }
  auto write = MakeWriteRamFrame(0x1234, Bytes({1, 2, 3}));
  EXPECT_EQ(write.size(), 3u + 6u + 1u);
  EXPECT_EQ(write[1], 6);
  EXPECT_EQ(Crc8(write), 0);
  auto text = MakeTextBlock(std::vector<std::uint8_t>(30, 0x20));
  EXPECT_EQ(text.size(), 32u);
  EXPECT_EQ(text[0], PPKCmdText);
  EXPECT_EQ(Crc8(text), 0);
}

ImageArray SampleImage() {
  ImageArray image{};
  for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>(i * 7 + (i >> 8));
  return image;
}

// A transfer run to its end on the test thread: the window's update runs as
// the main thread would, and pressing "OK" (or the window closing on an
// error) ends the worker.
struct TransferRun {
  ModelPort& port;
  ExchangeWindow window;
  ScriptedHost host;
  std::vector<int> pauses;
  std::vector<std::string> shown;  // every line, in order
  std::vector<int> gaugeAtLine;    // the gauge when each line was shown
  std::stop_source stop;
  int updates = 0;
  Variant variant = Variant::Current;

  explicit TransferRun(ModelPort& p, Variant v = Variant::Current) : port(p), variant(v) {}

  void Go(ExchangeMode mode, const std::function<void(TransferContext&)>& body) {
    TransferContext ctx{port, stop.get_token(),
                        [&](ExchangeProgress& p) {
                          ++updates;
                          if (!p.Line.empty()) {
                            shown.push_back(p.Line);
                            gaugeAtLine.push_back(p.GaugePos);
                          }
                          ExchangeUpdate(window, host, p, ExchangeErrorText(mode, variant));
                          if (window.Closed || window.OkButton) stop.request_stop();
                        },
                        [&](int ms) {
                          pauses.push_back(ms);
                          port.now += ms;
                        }};
    body(ctx);
  }
  int Starts(std::string_view firstLine) const {
    return static_cast<int>(std::count(shown.begin(), shown.end(), std::string(firstLine)));
  }
};

constexpr std::string_view kStartLine = "Инициализация обмена данными с ППК."_w;

// --- the line's bytes, written out from the panel's protocol as hexadecimal,
// independent of the constants either end of the line is built from ---

// "A0 03 ?? 40" as values; -1 stands for a byte nobody examines.
std::vector<int> Hex(std::string_view text) {
  std::vector<int> out;
  for (std::size_t i = 0; i + 2 <= text.size(); i += 3) {
    const std::string b(text.substr(i, 2));
    out.push_back(b == "??" ? -1 : std::stoi(b, nullptr, 16));
  }
  return out;
}

// `count` bytes of `bytes` from `from`, as hexadecimal with a blank after each.
template <class Array>
std::string HexOf(const Array& bytes, std::size_t from, std::size_t count) {
  std::string out;
  char b[4];
  for (std::size_t i = from; i < from + count; ++i) {
    std::snprintf(b, sizeof b, "%02X ", bytes[i]);
    out += b;
  }
  return out;
}

void ExpectBytes(const std::vector<std::uint8_t>& line, std::size_t at, std::string_view hex) {
  const std::vector<int> want = Hex(hex);
  ASSERT_LE(at + want.size(), line.size()) << hex;
  for (std::size_t i = 0; i < want.size(); ++i) {
    if (want[i] >= 0) {
      EXPECT_EQ(line[at + i], want[i]) << "byte " << i << " of " << hex;
    }
  }
}

TEST(LinkLineBytes, BothEndsComputeTheOneWireChecksum) {
  const std::string check = "123456789";
  struct Case {
    std::vector<std::uint8_t> bytes;
    std::uint8_t crc;
  } cases[] = {
      {std::vector<std::uint8_t>(check.begin(), check.end()), 0xA1},
      {Bytes({0xA0, 0x03, 0x08, 0x00, 0x00, 0x40}), 0x48},
      {Bytes({0xA0, 0x03, 0x08, 0xC0, 0x1F, 0x40}), 0xEF},
      {Bytes({0xA0, 0x03, 0x0B, 0x40, 0x1F, 0x40}), 0x05},
      {Bytes({0xA0, 0x00, 0x0C}), 0x55},
      {Bytes({0xA0, 0x00, 0x0E}), 0xE9},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Crc8(c.bytes), c.crc);
    EXPECT_EQ(sim::Checksum(c.bytes), c.crc);
  }
}

// Every transfer against a panel that answers at once: the opening bytes,
// the first and last frame of each phase and the way out, at the places a
// full exchange puts them.
TEST(LinkLineBytes, EachTransferSendsTheProtocolsBytes) {
  ImageArray image{};  // byte i is i & 0xFF; the tool makes byte 8063, the check byte, 6E
  for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>(i);
  TextImageArray text{};
  for (std::size_t i = 0; i < text.size(); ++i) text[i] = static_cast<std::uint8_t>(0x20 + i % 91);
  struct Row {
    std::size_t at;  // in what the tool wrote
    std::string hex;
  };
  struct Case {
    const char* name;
    ExchangeMode mode;
    std::size_t total;
    std::vector<Row> rows;
  };
  constexpr std::size_t writes = 2 + 126 * 71, readBacks = writes + 126 * 7, copy = readBacks + 4;
  const Case cases[] = {
      {"read",
       ExchangeMode::ReadConfig,
       2 + 128 * 7 + 4,
       {{0, "A5 A6"},
        {2, "A0 03 08 00 00 40 48"},
        {2 + 7, "A0 03 08 40 00 40 ??"},
        {2 + 127 * 7, "A0 03 08 C0 1F 40 EF"},
        {2 + 128 * 7, "A0 00 0E E9"}}},
      {"write",
       ExchangeMode::WriteConfig,
       copy + 126 * 7 + 4,
       {{0, "A5 A6"},
        {2, "A0 43 0A 00 00 40 " + HexOf(image, 0, 64) + "8D"},
        {2 + 125 * 71, "A0 43 0A 40 1F 40 " + HexOf(image, 8000, 63) + "6E 12"},
        {writes, "A0 03 0B 00 00 40 C0"},
        {writes + 125 * 7, "A0 03 0B 40 1F 40 05"},
        {readBacks, "A0 00 0C 55"},
        {copy, "A0 03 08 00 00 40 48"},
        {copy + 125 * 7, "A0 03 08 40 1F 40 8D"},
        {copy + 126 * 7, "A0 00 0E E9"}}},
      {"texts",
       ExchangeMode::WriteTexts,
       2 + 415 * 32 + 1,
       {{0, "A7 A6"},
        {2, "0F " + HexOf(text, 0, 30) + "C4"},
        {2 + 414 * 32, "0F " + HexOf(text, 12420, 30) + "94"},
        {2 + 415 * 32, "0E"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim::PanelModel panel({}, 0);
    panel.flash = image;
    panel.flash[8063] = 0x6E;  // a read checks the image
    ModelPort port(&panel);
    TransferRun run(port);
    // A byte the two ends disagree on can leave the tool beginning again for
    // ever: give up after ten minutes of line time or twice the bytes.
    port.afterCall = [&] {
      if (port.now > 600'000 || port.written.size() > 2 * c.total) run.stop.request_stop();
    };
    ImageArray buffer = image;
    run.Go(c.mode, [&](TransferContext& ctx) {
      if (c.mode == ExchangeMode::ReadConfig) ReadDBTransfer(ctx, buffer);
      if (c.mode == ExchangeMode::WriteConfig) StoreDBTransfer(ctx, buffer);
      if (c.mode == ExchangeMode::WriteTexts) TextDBTransfer(ctx, text);
    });
    EXPECT_EQ(run.window.ExchangeResult, kExchangeSuccess);
    EXPECT_EQ(port.written.size(), c.total);
    for (const Row& r : c.rows) ExpectBytes(port.written, r.at, r.hex);
    // The panel heard every request as one it knows, and the way out.
    EXPECT_TRUE(panel.stats.violations.empty()) << panel.stats.violations.front();
    EXPECT_EQ(panel.stats.exits, 1);
  }
}

// The simulated panel's side: its answer to each request, the requests
// written out as the protocol gives them, in one session.
TEST(LinkLineBytes, SimulatedPanelAnswersAsTheProtocolSays) {
  sim::PanelModel panel({}, 100);
  for (std::size_t i = 0; i < panel.flash.size(); ++i) panel.flash[i] = static_cast<std::uint8_t>(i * 3 + 1);
  const sim::Memory flash = panel.flash;
  ModelPort port(&panel);
  struct Row {
    const char* name;
    std::string request;
    std::string answer;  // bytes 0 and 2 of a reply are not examined
    bool data;           // a data reply: its checksum makes the whole check to 0
  };
  std::string textBlock = "0F ";
  for (int i = 0; i < 30; ++i) textBlock += "41 ";
  textBlock += "2D";
  const Row rows[] = {
      {"configuration mode", "A5", "06", false},
      {"version", "A6", "08", false},
      {"first FLASH block", "A0 03 08 00 00 40 48", "?? 40 ?? " + HexOf(flash, 0, 64) + "??", true},
      {"last FLASH block", "A0 03 08 C0 1F 40 EF", "?? 40 ?? " + HexOf(flash, 8128, 64) + "??", true},
      {"RAM write of 5A at 0x10", "A0 04 0A 10 00 01 5A 40", "?? 00 01 ??", false},
      {"RAM read-back", "A0 03 0B 10 00 01 92", "?? 01 ?? 5A ??", true},
      {"FLASH still as it was", "A0 03 08 10 00 01 1A", "?? 01 ?? " + HexOf(flash, 0x10, 1) + "??", true},
      {"copy to FLASH", "A0 00 0C 55", "?? 00 01 ??", false},
      {"FLASH after the copy", "A0 03 08 10 00 01 1A", "?? 01 ?? 5A ??", true},
      {"exit", "A0 00 0E E9", "", false},
      {"text mode", "A7", "06", false},
      {"version in text mode", "A6", "08", false},
      {"text block", textBlock, "?? 00 01 ??", false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    std::vector<std::uint8_t> request;
    for (int b : Hex(r.request)) request.push_back(static_cast<std::uint8_t>(b));
    ASSERT_TRUE(port.Write(request, 50));
    std::vector<std::uint8_t> answer;
    for (std::uint8_t b = 0; port.Read(std::span(&b, 1), 100);) answer.push_back(b);
    ASSERT_EQ(answer.size(), Hex(r.answer).size());
    ExpectBytes(answer, 0, r.answer);
    if (r.data) {
      EXPECT_EQ(Crc8(answer), 0);
    }
  }
  EXPECT_EQ(panel.stats.exits, 1);
  EXPECT_TRUE(panel.stats.violations.empty());
}

TEST(LinkTransfers, WriteStoresTheImageWithItsCheckByteAndVerifies) {
  sim::PanelModel panel({}, 5000);
  ModelPort port(&panel);
  TransferRun run(port);
  ImageArray image = SampleImage();
  run.Go(ExchangeMode::WriteConfig, [&](TransferContext& c) { StoreDBTransfer(c, image); });

  EXPECT_EQ(run.window.ExchangeResult, kExchangeSuccess);
  EXPECT_TRUE(run.host.messages().empty());
  ImageArray expected = SampleImage();
  SetImageCheckByte(expected);
  EXPECT_EQ(image[kCheckByte], expected[kCheckByte]);
  EXPECT_TRUE(std::equal(expected.begin(), expected.begin() + kRomSize, panel.flash.begin()));
  EXPECT_TRUE(panel.stats.violations.empty());
  EXPECT_EQ(panel.stats.exits, 1);
  EXPECT_EQ(panel.stats.handshakes, 1);

  const std::vector<std::string> finalLog = {
      std::string("Связь с ППК установлена."_w),
      std::string("Проверка версии ППК ...   соответствует."_w),
      std::string("Запись блока информации в ОЗУ ППК ...   завершена."_w),
      std::string("Проверка записанной информации в ОЗУ ...   завершена."_w),
      std::string("Копирование информации из ОЗУ во FLASH ...   завершено."_w),
      std::string("Проверка записанной информации во FLASH ...   завершена."_w),
      std::string("Выход из режима программирования ...   завершен."_w),
      std::string("Операция записи конфигурации завершена успешно."_w),
  };
  EXPECT_EQ(run.window.Log, finalLog);
  EXPECT_EQ(run.window.GaugeMax, 8064);
  EXPECT_EQ(run.window.GaugePos, 8064);
  // 126 RAM-write frames of 71 bytes (the last one 7 + 64), then 126 read-back
  // and 126 FLASH requests of 7 bytes, the copy and the exit frames: after
  // the two single bytes of the opening sequence.
  EXPECT_EQ(port.written.size(), 2u + 126u * 71u + 2u * 126u * 7u + 4u + 4u);
  // The copy to FLASH took its 5 s; the gauge stood at half meanwhile.
  EXPECT_GE(port.now, 5000);
  EXPECT_EQ(std::count(run.pauses.begin(), run.pauses.end(), 250), 12);
}

TEST(LinkTransfers, ReadFillsAllOfTheImageAndAcceptsEitherCheck) {
  struct Case {
    const char* name;
    int checkAt;  // where the panel's image has its check byte; -1 none
    std::uint8_t result;
  } cases[] = {
      {"current layout", 8063, kExchangeSuccess},
      {"older layout", 7167, kExchangeSuccess},
      {"neither check holds", -1, kExchangeError},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sim::PanelModel panel({}, 0);
    panel.flash = SampleImage();
    if (c.checkAt >= 0)
      panel.flash[static_cast<std::size_t>(c.checkAt)] =
          Crc8(std::span(panel.flash).first(static_cast<std::size_t>(c.checkAt)));
    else
      panel.flash[kCheckByte] = static_cast<std::uint8_t>(Crc8(std::span(panel.flash).first(kCheckByte)) ^ 1);
    ModelPort port(&panel);
    TransferRun run(port);
    ImageArray read{};
    run.Go(ExchangeMode::ReadConfig, [&](TransferContext& ctx) { ReadDBTransfer(ctx, read); });
    EXPECT_EQ(run.window.ExchangeResult, c.result);
    EXPECT_EQ(read, panel.flash);     // all 8192 bytes, even when the check fails
    EXPECT_EQ(panel.stats.exits, 1);  // the exit is sent before the check
    if (c.result == kExchangeSuccess) {
      EXPECT_EQ(run.window.GaugePos, 8064);
      EXPECT_EQ(run.window.GaugeMax, 8064);
      EXPECT_EQ(run.window.Log.back(), std::string("Операция чтения конфигурации завершена успешно."_w));
    } else {
      ASSERT_EQ(run.host.messages().size(), 1u);
      EXPECT_EQ(run.host.messages()[0].text, ExchangeErrorText(ExchangeMode::ReadConfig));
    }
  }
}

// Every row of the protocol's failure table, and the edge cases around it:
// an error stops the transfer with its message, a restart begins again with
// the opening sequence and then succeeds. The legacy program begins again
// only before its first data (the first reply, the first block's
// acknowledgement) and asks no version: the legacy columns.
TEST(LinkTransfers, FaultsEndInErrorOrRestartAsTheProtocolSays) {
  struct Outcome {
    std::uint8_t result;
    int starts;  // start lines shown: 1 + restarts
  };
  struct Case {
    const char* name;
    ExchangeMode mode;
    sim::PanelFaults faults;
    long long failWritesAfter;
    Outcome current, legacy;
  };
  auto f = [](auto set) {
    sim::PanelFaults x;
    set(x);
    return x;
  };
  constexpr Outcome error{kExchangeError, 1}, once{kExchangeSuccess, 1}, again{kExchangeSuccess, 2};
  const Case cases[] = {
      {"byte not written", ExchangeMode::WriteConfig, {}, 500, error, error},
      {"bad reply checksum", ExchangeMode::ReadConfig, f([](auto& x) { x.badChecksumReply = 3; }), -1, error, error},
      {"reply with L = 0", ExchangeMode::ReadConfig, f([](auto& x) { x.zeroLengthReply = 1; }), -1, error, error},
      {"reply past the image end", ExchangeMode::ReadConfig, f([](auto& x) { x.longReply = 128; }), -1, error, error},
      {"reply longer than asked", ExchangeMode::ReadConfig, f([](auto& x) { x.longReply = 5; }), -1, once, once},
      {"read-back differs", ExchangeMode::WriteConfig, f([](auto& x) { x.corruptRamAt = 100; }), -1, error, error},
      {"first reply cut short", ExchangeMode::ReadConfig, f([](auto& x) { x.cutReply = 1; }), -1, again, again},
      {"reply cut short", ExchangeMode::ReadConfig, f([](auto& x) { x.cutReply = 10; }), -1, again, error},
      {"read-back cut short", ExchangeMode::WriteConfig, f([](auto& x) { x.cutReply = 7; }), -1, again, error},
      {"first ack missing", ExchangeMode::WriteConfig, f([](auto& x) { x.missingAck = 1; }), -1, again, again},
      {"second ack missing", ExchangeMode::WriteConfig, f([](auto& x) { x.missingAck = 2; }), -1, again, error},
      {"ack status 0", ExchangeMode::WriteConfig, f([](auto& x) { x.ackStatusZero = 4; }), -1, again, error},
      {"ack missing", ExchangeMode::WriteConfig, f([](auto& x) { x.missingAck = 126; }), -1, again, error},
      {"copy not acknowledged", ExchangeMode::WriteConfig, f([](auto& x) { x.copyNoAck = 1; }), -1, again, error},
      {"version refused twice",
       ExchangeMode::WriteConfig,
       f([](auto& x) { x.versionRejects = 2; }),
       -1,
       {kExchangeSuccess, 3},
       once},
      {"stray bytes before the handshake", ExchangeMode::WriteConfig, f([](auto& x) { x.strayBytes = 7; }), -1, once,
       once},
  };
  for (Variant variant : {Variant::Current, Variant::Legacy}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(::testing::Message() << c.name << (variant == Variant::Legacy ? " (legacy)" : ""));
      const Outcome& want = variant == Variant::Legacy ? c.legacy : c.current;
      // A legacy panel takes a version query for a violation.
      sim::PanelModel panel(c.faults, 10, variant == Variant::Legacy);
      ModelPort port(&panel);
      port.failWritesAfter = c.failWritesAfter;
      TransferRun run(port, variant);
      ImageArray image = SampleImage();
      if (c.mode == ExchangeMode::ReadConfig) {
        panel.flash = SampleImage();
        SetImageCheckByte(panel.flash);
      }
      run.Go(c.mode, [&](TransferContext& ctx) {
        if (c.mode == ExchangeMode::ReadConfig)
          ReadDBTransfer(ctx, image, variant);
        else
          StoreDBTransfer(ctx, image, variant);
      });
      EXPECT_EQ(run.window.ExchangeResult, want.result);
      EXPECT_EQ(run.Starts(kStartLine), want.starts);
      EXPECT_TRUE(panel.stats.violations.empty()) << panel.stats.violations.front();
      if (want.result == kExchangeError) {
        ASSERT_EQ(run.host.messages().size(), 1u);
        EXPECT_EQ(run.host.messages()[0].text, ExchangeErrorText(c.mode, variant));
        EXPECT_EQ(run.host.messages()[0].title, kTitleError);
        EXPECT_TRUE(run.window.Closed);
      } else if (c.mode == ExchangeMode::WriteConfig) {
        EXPECT_TRUE(std::equal(image.begin(), image.begin() + kRomSize, panel.flash.begin()));
      } else {
        EXPECT_EQ(image, panel.flash);
      }
    }
  }
}

// The legacy program's write and read: no version byte on the line, the log
// rewritten at the start and once the panel answers, then lines appended; one
// wait of a second; the gauge moved only by the blocks of each phase.
TEST(LinkTransfers, LegacyTransfersReportLessAndWaitOnce) {
  struct Case {
    ExchangeMode mode;
    std::vector<std::string_view> log;
    std::size_t written;  // bytes the tool sent
    int gaugeReports;     // reports that moved the gauge: one per block
    int gaugeMax;
  };
  const Case cases[] = {
      {ExchangeMode::WriteConfig,
       {"Связь с ППК установлена."_w, "Запись блока информации в ОЗУ ППК ..."_w,
        "Проверка записанной информации в ОЗУ ..."_w, "Копирование информации из ОЗУ во FLASH (5-10 сек) ..."_w,
        "Проверка записанной информации во FLASH ..."_w, "Выход из режима программирования ..."_w,
        "Операция записи завершена."_w},
       1u + 126u * 71u + 2u * 126u * 7u + 4u + 4u,
       3 * 126,
       8064},
      {ExchangeMode::ReadConfig,
       {"Связь с ППК установлена."_w, "Чтение блока информации из ППК ..."_w, "Выход из режима программирования ..."_w,
        "Операция чтения завершена."_w},
       1u + 128u * 7u + 4u,
       128,
       8192},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    sim::PanelModel panel({}, 5000, true);
    SetImageCheckByte(panel.flash);
    ModelPort port(&panel);
    TransferRun run(port, Variant::Legacy);
    ImageArray image = SampleImage();
    std::vector<std::int32_t> gauge;  // the gauge at every report that changed it
    run.Go(c.mode, [&](TransferContext& ctx) {
      TransferContext watched = ctx;
      watched.synchronize = [&](ExchangeProgress& p) {
        if (gauge.empty() ? p.GaugeMax != 0 : (p.GaugePos != gauge.back())) gauge.push_back(p.GaugePos);
        ctx.synchronize(p);
      };
      if (c.mode == ExchangeMode::ReadConfig)
        ReadDBTransfer(watched, image, Variant::Legacy);
      else
        StoreDBTransfer(watched, image, Variant::Legacy);
    });
    EXPECT_EQ(run.window.ExchangeResult, kExchangeSuccess);
    EXPECT_TRUE(panel.stats.violations.empty()) << panel.stats.violations.front();
    EXPECT_EQ(port.written.size(), c.written);
    EXPECT_EQ(port.written[0], PPKModeConfig);
    EXPECT_EQ(port.written[1], PPKFrameStart);
    std::vector<std::string> log(c.log.begin(), c.log.end());
    EXPECT_EQ(run.window.Log, log);
    EXPECT_EQ(run.pauses.front(), 1000);
    EXPECT_EQ(std::count(run.pauses.begin(), run.pauses.end(), 250), 0);
    EXPECT_EQ(run.window.GaugeMax, c.gaugeMax);
    EXPECT_EQ(static_cast<int>(gauge.size()), c.gaugeReports);
    EXPECT_EQ(gauge.front(), 64);
  }
}

TEST(LinkTransfers, RestartWaitsOutItsLimitsAndRecomputesTheCheckByte) {
  // The copy to FLASH is waited for 151 read limits; a cut reply 11.
  sim::PanelFaults faults;
  faults.copyNoAck = 1;
  sim::PanelModel panel(faults, 0);
  ModelPort port(&panel);
  TransferRun run(port);
  ImageArray image = SampleImage();
  image[kCheckByte] = 0x77;  // whatever the last run left
  std::vector<long long> copyRequests;
  port.afterCall = [&] {
    const auto& w = port.written;
    if (w.size() >= 4 && w[w.size() - 4] == 0xA0 && w[w.size() - 3] == 0 && w[w.size() - 2] == PPKCmdCopyToFlash)
      if (copyRequests.empty() || copyRequests.back() != static_cast<long long>(w.size()))
        copyRequests.push_back(static_cast<long long>(w.size()));
  };
  long long before = 0;
  run.Go(ExchangeMode::WriteConfig, [&](TransferContext& c) {
    before = port.now;
    StoreDBTransfer(c, image);
  });
  EXPECT_EQ(run.window.ExchangeResult, kExchangeSuccess);
  EXPECT_EQ(copyRequests.size(), 2u);
  EXPECT_GE(port.now - before, 151 * 202);
  ImageArray expected = SampleImage();
  SetImageCheckByte(expected);
  EXPECT_EQ(panel.flash[kCheckByte], expected[kCheckByte]);
  // During the copy the gauge stands at half: the report before the copy line.
  auto copying = std::find(run.shown.begin(), run.shown.end(),
                           std::string("Копирование информации из ОЗУ во FLASH (5-10 сек) ..."_w));
  ASSERT_NE(copying, run.shown.end());
  EXPECT_EQ(run.gaugeAtLine[static_cast<std::size_t>(copying - run.shown.begin())], 4032);
}

TEST(LinkTransfers, CancelDuringTheHandshakeSendsNothingMore) {
  ModelPort port;  // nobody answers
  TransferRun run(port);
  std::size_t writtenAtCancel = 0;
  long long cancelledAt = 0;
  port.afterCall = [&] {
    if (port.written.size() == 5 && !run.stop.stop_requested()) {
      run.stop.request_stop();  // the window closes
      writtenAtCancel = port.written.size();
      cancelledAt = port.now;
    }
  };
  ImageArray image = SampleImage();
  run.Go(ExchangeMode::WriteConfig, [&](TransferContext& c) { StoreDBTransfer(c, image); });
  EXPECT_EQ(port.written.size(), writtenAtCancel);
  EXPECT_EQ(std::count(port.written.begin(), port.written.end(), PPKModeConfig), 5);
  EXPECT_LE(port.now - cancelledAt, CallTimeLimitMs(1, kReadExtra));
  EXPECT_EQ(run.window.ExchangeResult, kExchangeNotFinished);
  EXPECT_TRUE(run.host.messages().empty());
}

// Closing the window in any phase: not one byte more after the current
// one, the worker gone within one read limit, no message, and the panel
// left in programming mode (no exit command).
TEST(LinkTransfers, CancelInEveryPhaseSendsNothingMore) {
  constexpr std::size_t writes = 2 + 126 * 71, readBacks = writes + 126 * 7, copy = readBacks + 4;
  struct Case {
    const char* name;
    ExchangeMode mode;
    std::size_t cancelAfter;  // bytes written when "Отмена" is pressed...
    long long waitedMs;       // ...and the line quiet for this long since
  } cases[] = {
      {"RAM write, inside a frame", ExchangeMode::WriteConfig, 2 + 3 * 71 + 10, 0},
      {"RAM read-back", ExchangeMode::WriteConfig, writes + 3 * 7 + 2, 0},
      {"copy to FLASH, waiting for its answer", ExchangeMode::WriteConfig, copy, 1000},
      {"FLASH read-back", ExchangeMode::WriteConfig, copy + 5 * 7 + 3, 0},
      {"text blocks", ExchangeMode::WriteTexts, 2 + 10 * 32 + 7, 0},
      {"identifier, before the first character", ExchangeMode::ReadConfig, 0, 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim::PanelModel panel({}, 5000);
    const bool readId = c.mode == ExchangeMode::ReadConfig;
    ModelPort port(readId ? nullptr : &panel);
    TransferRun run(port);
    std::size_t writtenAtCancel = 0;
    long long cancelledAt = -1, quietSince = -1;
    port.afterCall = [&] {
      if (port.written.size() != c.cancelAfter) return;
      if (quietSince < 0) quietSince = port.now;
      if (cancelledAt < 0 && port.now - quietSince >= c.waitedMs) {
        run.stop.request_stop();
        cancelledAt = port.now;
        writtenAtCancel = port.written.size();
      }
    };
    ImageArray image = SampleImage();
    TextImageArray text{};
    std::string id = "old";
    run.Go(c.mode, [&](TransferContext& ctx) {
      if (c.mode == ExchangeMode::WriteConfig) StoreDBTransfer(ctx, image);
      if (c.mode == ExchangeMode::WriteTexts) TextDBTransfer(ctx, text);
      if (readId) ReadIDTransfer(ctx, id);
    });
    ASSERT_GE(cancelledAt, 0);
    EXPECT_EQ(port.written.size(), writtenAtCancel);
    EXPECT_LE(port.now - cancelledAt, CallTimeLimitMs(1, kReadExtra));
    EXPECT_EQ(run.window.ExchangeResult, kExchangeNotFinished);
    EXPECT_TRUE(run.host.messages().empty());
    EXPECT_EQ(panel.stats.exits, 0);
    EXPECT_FALSE(panel.stats.flashWritten && c.cancelAfter < copy);
  }
}

TEST(LinkTransfers, TextsGoAs415BlocksAndTheLeaveByte) {
  sim::PanelModel panel({}, 0);
  ModelPort port(&panel);
  TransferRun run(port);
  TextImageArray text{};
  for (std::size_t i = 0; i < text.size(); ++i) text[i] = static_cast<std::uint8_t>(0x20 + i % 90);
  run.Go(ExchangeMode::WriteTexts, [&](TransferContext& c) { TextDBTransfer(c, text); });
  EXPECT_EQ(run.window.ExchangeResult, kExchangeSuccess);
  EXPECT_EQ(panel.text, text);
  EXPECT_EQ(panel.stats.textBlocks, 415);
  EXPECT_EQ(port.written.size(), 2u + 415u * 32u + 1u);
  EXPECT_EQ(port.written.back(), PPKCmdExit);
  EXPECT_EQ(port.written.front(), PPKModeText);
  EXPECT_EQ(run.window.GaugeMax, 8064);
  EXPECT_EQ(run.window.GaugePos, 8064);
  EXPECT_EQ(run.window.Log.back(), std::string("Следите за процессом записи текстов из ППК в ПЖИ."_w));
  EXPECT_TRUE(panel.stats.violations.empty());
}

TEST(LinkReadId, CollectsHexCharactersUpToTheFirstPause) {
  auto text = [](const char* s) { return std::vector<std::uint8_t>(s, s + std::strlen(s)); };
  struct Chunk {
    long long at;
    std::vector<std::uint8_t> bytes;
  };
  struct Case {
    const char* name;
    std::vector<Chunk> chunks;
    std::string value;
  } cases[] = {
      {"code with CR LF", {{1000, text("0123456789ABCDEF\r\n")}}, "0123456789ABCDEF"},
      {"noise before the code", {{500, text("\r\nxyz")}, {900, text("00FF\r\n")}}, "00FF"},
      {"lower case dropped", {{500, text("12ab34CD")}}, "1234CD"},
      {"pause splits the code", {{500, text("ABCD")}, {1000, text("EF01")}}, "ABCD"},
      {"left-over bytes drained", {{0, text("9999")}, {800, text("1234")}}, "1234"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ModelPort port;
    for (const auto& ch : c.chunks) port.Schedule(ch.at, ch.bytes);
    TransferRun run(port);
    std::string value = "old";
    run.Go(ExchangeMode::ReadConfig, [&](TransferContext& ctx) { ReadIDTransfer(ctx, value); });
    EXPECT_EQ(value, c.value);
    EXPECT_EQ(run.window.ExchangeResult, kExchangeSuccess);
    EXPECT_TRUE(port.written.empty());
    EXPECT_EQ(run.window.Log.size(), 3u);
    EXPECT_EQ(run.window.Log[1], std::string("Прочитано значение: "_w) + c.value);
  }
}

TEST(LinkReadId, ClosesItself1500MsAfterSuccess) {
  ModelPort port;
  port.Schedule(300, {'4', '2'});
  ExchangeWindow window;
  ScriptedHost host;
  std::stop_source stop;
  std::vector<int> pauses;
  std::string value;
  TransferContext ctx{port, stop.get_token(),
                      [&](ExchangeProgress& p) { ExchangeUpdate(window, host, p, kReadIDErrorText); },
                      [&](int ms) { pauses.push_back(ms); }};
  ReadIDTransfer(ctx, value);
  EXPECT_EQ(value, "42");
  EXPECT_EQ(pauses, std::vector<int>{1500});
  EXPECT_TRUE(window.Closed);
  EXPECT_EQ(window.ExchangeResult, kExchangeSuccess);
}

// The session hands reports to the calling thread and stops a waiting worker.
TEST(LinkSession, ReportsRunOnTheCallingThreadAndCloseStopsTheWorker) {
  ModelPort port;  // silent: the worker stays in the handshake
  ExchangeWindow window;
  ScriptedHost host;
  const auto mainThread = std::this_thread::get_id();
  bool allOnMain = true;
  ImageArray image{};
  {
    ExchangeSession session(port, [&](TransferContext& c) { StoreDBTransfer(c, image); });
    for (int i = 0; i < 50 && window.Log.size() < 2; ++i)
      session.Pump(std::chrono::milliseconds(20), [&](ExchangeProgress& p) {
        allOnMain = allOnMain && std::this_thread::get_id() == mainThread;
        ExchangeUpdate(window, host, p, ExchangeErrorText(ExchangeMode::WriteConfig));
      });
    session.RequestStop();
    session.Join();
  }
  EXPECT_TRUE(allOnMain);
  ASSERT_EQ(window.Log.size(), 2u);
  EXPECT_EQ(window.Log[0], std::string(kStartLine));
  EXPECT_EQ(window.ExchangeResult, kExchangeNotFinished);
}

// A worker ended by an exception does not end the program: the calling
// thread gets the exception at its next pump, once.
TEST(LinkSession, AnExceptionOfTheWorkerReachesTheCallingThread) {
  ModelPort port;
  ExchangeSession session(port, [](TransferContext&) { throw std::runtime_error("worker failed"); });
  auto pump = [&] { return session.Pump(std::chrono::milliseconds(2000), [](ExchangeProgress&) {}); };
  EXPECT_THROW(
      {
        try {
          (void)pump();
        } catch (const std::runtime_error& e) {
          EXPECT_STREQ(e.what(), "worker failed");
          throw;
        }
      },
      std::runtime_error);
  EXPECT_FALSE(pump());
}

// The simulator's panel reports what a tool must never send.
TEST(LinkPanelModel, SeesProtocolViolations) {
  auto corrupt = [](std::vector<std::uint8_t> f) {
    f.back() ^= 1;
    return f;
  };
  struct Case {
    const char* name;
    std::uint8_t mode;
    std::vector<std::uint8_t> bytes;  // after the handshake
    std::size_t violations;
    std::size_t answered;  // bytes the panel sent after its 0x06
  } cases[] = {
      {"good read", PPKModeConfig, MakeReadFrame(PPKCmdRead, 0, 64), 0, 68},
      {"bad checksum", PPKModeConfig, corrupt(MakeReadFrame(PPKCmdRead, 0, 64)), 1, 0},
      {"read past the image", PPKModeConfig, MakeReadFrame(PPKCmdRead, 8160, 64), 1, 0},
      {"write past 8064", PPKModeConfig, MakeWriteRamFrame(8060, std::vector<std::uint8_t>(8, 1)), 1, 0},
      {"stray byte between frames", PPKModeConfig, Bytes({0x55}), 1, 0},
      {"text mode left early", PPKModeText, Bytes({PPKCmdExit}), 1, 0},
      {"text block acknowledged", PPKModeText, MakeTextBlock(std::vector<std::uint8_t>(30, 0x41)), 0, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sim::PanelModel panel({}, 0);
    std::vector<sim::PanelOutput> out;
    panel.Receive(c.mode, 0, out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].bytes, Bytes({PPKModeAck}));
    out.clear();
    for (std::uint8_t b : c.bytes) panel.Receive(b, 0, out);
    std::size_t answered = 0;
    for (const auto& o : out) answered += o.bytes.size();
    EXPECT_EQ(panel.stats.violations.size(), c.violations);
    EXPECT_EQ(answered, c.answered);
  }
}

// A frame cut off half-way (a cancelled transfer) does not swallow the next
// tool's handshake: a mode byte after a pause longer than any frame takes
// starts the panel afresh, while one inside a running frame is data.
TEST(LinkPanelModel, AHandshakeAfterAPauseStartsAfresh) {
  const std::vector<std::uint8_t> frame = MakeWriteRamFrame(0, std::vector<std::uint8_t>(64, 0x11));
  const std::vector<std::uint8_t> cut(frame.begin(), frame.begin() + 20);
  struct Case {
    const char* name;
    long long pauseMs;
    std::uint8_t next;
    bool answered;
  } cases[] = {
      {"configuration mode after a reset", sim::kFramePauseMs + 1, PPKModeConfig, true},
      {"text mode after a reset", 2000, PPKModeText, true},
      {"a data byte like a mode byte", 2, PPKModeConfig, false},
      {"the frame going on after a stall", 2000, 0x11, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim::PanelModel panel({}, 0);
    std::vector<sim::PanelOutput> out;
    panel.Receive(PPKModeConfig, 0, out);
    for (std::uint8_t b : cut) panel.Receive(b, 1, out);
    out.clear();
    panel.Receive(c.next, 1 + c.pauseMs, out);
    EXPECT_EQ(!out.empty() && out[0].bytes == Bytes({PPKModeAck}), c.answered);
    EXPECT_TRUE(panel.stats.violations.empty());
  }
}

// --- the serial port layer on a pseudo-terminal ---

struct PtyPair {
  int master = -1;
  std::string path;
  PtyPair() {
    master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master >= 0 && ::grantpt(master) == 0 && ::unlockpt(master) == 0) path = ::ptsname(master);
  }
  ~PtyPair() {
    if (master >= 0) ::close(master);
  }
};

// A limit is never cut short; how late a call ends is measured by the best
// of three tries, so that one try held up by a busy machine does not fail
// the test while a call that always overstays does.
constexpr long long kLateness = 100;
long long ShortestOfThree(const std::function<void()>& call) {
  long long shortest = std::numeric_limits<long long>::max();
  for (int i = 0; i < 3; ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    call();
    shortest = std::min<long long>(
        shortest, std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count());
  }
  return shortest;
}

TEST(LinkComPort, OpensAPseudoTerminalExclusivelyAndKeepsItsLimits) {
  PtyPair pty;
  ASSERT_FALSE(pty.path.empty());
  FRout port;
  ASSERT_TRUE(OpenComPortDevice(port, pty.path));
  EXPECT_NE(port.ComPortHandle, -1);

  FRout second;
  EXPECT_FALSE(OpenComPortDevice(second, pty.path));
  EXPECT_EQ(second.ComPortHandle, -1);
  EXPECT_FALSE(OpenComPortDevice(port, pty.path));  // already open: untouched
  EXPECT_EQ(port.DevicePath, pty.path);

  std::uint8_t b = 0;
  const long long read = ShortestOfThree([&] { EXPECT_FALSE(ReadComPort(port, std::span(&b, 1), 100)); });
  EXPECT_GE(read, 202);
  EXPECT_LE(read, 202 + kLateness);

  const std::uint8_t out[3] = {0xA5, 0x00, 0xFF};
  EXPECT_TRUE(WriteComPort(port, out, 50));
  std::uint8_t seen[3] = {};
  EXPECT_EQ(::read(pty.master, seen, 3), 3);
  EXPECT_TRUE(std::equal(seen, seen + 3, out));  // raw: no translation, no echo
  const std::uint8_t in[2] = {0x0D, 0x11};
  EXPECT_EQ(::write(pty.master, in, 2), 2);
  std::uint8_t got[2] = {};
  EXPECT_TRUE(ReadComPort(port, got, 100));
  EXPECT_TRUE(std::equal(got, got + 2, in));

  // Nobody reads the far end: once the line's buffer is full a one-byte
  // write gives up after its 102 ms.
  const std::vector<std::uint8_t> chunk(4096, 0x55);
  // The pseudo-terminal moves bytes on in the background: full means refused
  // several times over some milliseconds.
  for (int refused = 0; refused < 5;) {
    if (::write(port.ComPortHandle, chunk.data(), refused == 0 ? chunk.size() : 1) > 0) {
      refused = 0;
    } else {
      ++refused;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  const long long write = ShortestOfThree([&] { EXPECT_FALSE(WriteComPort(port, std::span(out, 1), 50)); });
  EXPECT_GE(write, 102);
  EXPECT_LE(write, 102 + kLateness);

  EXPECT_TRUE(CloseComPort(port));
  EXPECT_EQ(port.ComPortHandle, -1);
  EXPECT_TRUE(CloseComPort(port));
  EXPECT_TRUE(OpenComPortDevice(second, pty.path));  // released
}

TEST(LinkComPort, NumbersMapThroughTheEnvironmentAndTheScanFindsFreePorts) {
  PtyPair one, three;
  ASSERT_FALSE(one.path.empty());
  ASSERT_FALSE(three.path.empty());
  for (int n = 1; n <= 8; ++n) {
    std::string var = "VELKOR_COM" + std::to_string(n);
    std::string dev = n == 1 ? one.path : n == 3 ? three.path : "/nonexistent/tty" + std::to_string(n);
    ::setenv(var.c_str(), dev.c_str(), 1);
  }
  FRout port;
  for (int bad : {0, 9, -1}) {
    port.ComPortNumber = bad;
    EXPECT_FALSE(OpenComPort(port));
  }
  ComPortScan scan;
  EXPECT_TRUE(FoundCommPort(port, scan));
  EXPECT_EQ(port.ComPortNumber, 3);
  EXPECT_EQ(port.ComPortHandle, -1);
  for (int n = 1; n <= 8; ++n) EXPECT_EQ(scan.Free[static_cast<std::size_t>(n - 1)], n == 1 || n == 3) << n;

  FRout holder;
  holder.ComPortNumber = 3;
  ASSERT_TRUE(OpenComPort(holder));  // COM3 now busy
  EXPECT_TRUE(FoundCommPort(port, scan));
  EXPECT_EQ(port.ComPortNumber, 1);
  EXPECT_TRUE(CloseComPort(holder));
  for (int n = 1; n <= 8; ++n) ::unsetenv(("VELKOR_COM" + std::to_string(n)).c_str());

  EXPECT_EQ(ParseComPortName("COM2"), 2);
  EXPECT_EQ(ParseComPortName("com8"), 8);
  EXPECT_EQ(ParseComPortName("COM9"), 0);
  EXPECT_EQ(ParseComPortName("COM2 "), 0);
}

}  // namespace
}  // namespace velkor
