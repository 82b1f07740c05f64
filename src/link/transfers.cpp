/*
 * Runs whole transfers with the panel on a worker thread and passes their progress to the window's
 * thread. Each *Once function makes one attempt, from the opening prompt to Finish. It returns
 * Flow::Restart to have RunWithRestarts begin again, or Flow::End otherwise. Reporter fills one
 * ExchangeProgress and hands it over through ctx.synchronize. In ExchangeSession that is
 * Synchronize, which publishes a pointer in pending_ and blocks until Pump on the main thread has
 * applied it, normally through ExchangeUpdate, and cleared it. Pause waits on the same condition
 * variable, so a stop request cuts both waits short.
 */
#include "link/transfers.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

#include "link/protocol.h"

namespace velkor {

namespace {

constexpr int kLinePause = 250;
constexpr int kVersionPause = 1000;
constexpr int kReadIDClosePause = 1500;
constexpr int kConfigEnd = static_cast<int>(kRomSize);   // written and verified
constexpr int kImageEnd = static_cast<int>(kImageSize);  // read

constexpr std::string_view kInitExchange = "Инициализация обмена данными с ППК."_w;
constexpr std::string_view kResetPanel = "Необходимо выполнить аппаратный \"сброс\" ППК ..."_w;
constexpr std::string_view kLinked = "Связь с ППК установлена."_w;
constexpr std::string_view kVersion = "Проверка версии ППК ..."_w;
constexpr std::string_view kVersionBad = "Проверка версии ППК ...   не соответствует."_w;
constexpr std::string_view kVersionOk = "Проверка версии ППК ...   соответствует."_w;
constexpr std::string_view kReading = "Чтение блока информации из ППК ..."_w;
constexpr std::string_view kReadingDone = "Чтение блока информации из ППК ...   завершено."_w;
constexpr std::string_view kLeaving = "Выход из режима программирования ..."_w;
constexpr std::string_view kLeavingDone = "Выход из режима программирования ...   завершен."_w;
constexpr std::string_view kReadSuccess = "Операция чтения конфигурации завершена успешно."_w;
constexpr std::string_view kWritingRam = "Запись блока информации в ОЗУ ППК ..."_w;
constexpr std::string_view kWritingRamDone = "Запись блока информации в ОЗУ ППК ...   завершена."_w;
constexpr std::string_view kCheckRam = "Проверка записанной информации в ОЗУ ..."_w;
constexpr std::string_view kCheckRamDone = "Проверка записанной информации в ОЗУ ...   завершена."_w;
constexpr std::string_view kCopying = "Копирование информации из ОЗУ во FLASH (5-10 сек) ..."_w;
constexpr std::string_view kCopyingDone = "Копирование информации из ОЗУ во FLASH ...   завершено."_w;
constexpr std::string_view kCheckFlash = "Проверка записанной информации во FLASH ..."_w;
constexpr std::string_view kCheckFlashDone = "Проверка записанной информации во FLASH ...   завершена."_w;
constexpr std::string_view kWriteSuccess = "Операция записи конфигурации завершена успешно."_w;
constexpr std::string_view kInitTexts = "Инициализация записи текстов в ППК."_w;
constexpr std::string_view kFitTextProcessor = "Установите в ППК процессор для записи текстов ..."_w;
constexpr std::string_view kWritingTexts = "Запись текстовой информации в ППК ..."_w;
constexpr std::string_view kWritingTextsDone = "Запись текстовой информации в ППК ...   завершена."_w;
constexpr std::string_view kLeavingTexts = "Выход из режима записи текстов в ППК ..."_w;
constexpr std::string_view kLeavingTextsDone = "Выход из режима записи текстов в ППК ...   завершен."_w;
constexpr std::string_view kTextsSuccess = "Операция записи текстов в ППК завершена успешно."_w;
constexpr std::string_view kWatchTexts = "Следите за процессом записи текстов из ППК в ПЖИ."_w;
constexpr std::string_view kPresentId = "Необходимо поднести идентификатор к считывателю..."_w;
constexpr std::string_view kIdValue = "Прочитано значение: "_w;
constexpr std::string_view kIdSuccess = "Чтение идентификатора завершено успешно."_w;
constexpr std::string_view kLegacyReadSuccess = "Операция чтения завершена."_w;
constexpr std::string_view kLegacyWriteSuccess = "Операция записи завершена."_w;
constexpr int kLegacyLinkedPause = 1000;

// With pause set, Show waits kLinePause after the line has been handed over.
struct LogLine {
  std::string_view text;
  bool pause = false;
};

// The worker's side of the reporting: it fills the progress fields and hands
// them over; every pause and hand-over is a point where a closed window ends
// the worker.
class Reporter {
 public:
  explicit Reporter(TransferContext& ctx) : ctx_(ctx) {}

  bool Stopped() const { return ctx_.stop.stop_requested(); }
  ExchangeProgress& progress() { return p_; }

  // Blocks the worker until the main thread has taken the report or a stop was requested.
  void Update() { ctx_.synchronize(p_); }
  void Gauge(std::int32_t max, std::int32_t pos) {
    p_.GaugeMax = max;
    p_.GaugePos = pos;
    Update();
  }
  void GaugePos(std::int32_t pos) {
    p_.GaugePos = pos;
    Update();
  }
  // False when termination was requested meanwhile.
  bool Show(LogLine line) {
    // The line replaces the previous one rather than being appended. ExchangeUpdate empties it
    // once it has been logged.
    p_.Line = std::string(line.text);
    Update();
    if (line.pause) ctx_.pause(kLinePause);
    return !Stopped();
  }
  bool Rewrite(std::initializer_list<LogLine> lines) {
    // The clear goes as a report of its own, so the window empties its log before the new lines
    // arrive one report each.
    p_.ClearLog = true;
    Update();
    for (const LogLine& l : lines)
      if (!Show(l)) return false;
    return !Stopped();
  }
  bool Wait(int milliseconds) {
    ctx_.pause(milliseconds);
    return !Stopped();
  }
  // Error or Done: report it, then wait for the window to close.
  void Finish(bool success) {
    (success ? p_.Done : p_.Error) = true;
    Update();
    while (!Stopped()) ctx_.pause(kLinePause);
  }

 private:
  TransferContext& ctx_;
  ExchangeProgress p_;
};

enum class Flow { Next, Restart, End };

// After a step: Restart goes round again, Error reports, Stopped just ends.
Flow Judge(StepResult r, Reporter& rep) {
  switch (r) {
    case StepResult::Ok: return Flow::Next;
    case StepResult::Restart: return Flow::Restart;
    case StepResult::Error: rep.Finish(false); return Flow::End;
    case StepResult::Stopped: break;
  }
  return Flow::End;
}

// Drain, handshake, version check. Restart when the version is refused.
Flow Opening(Exchange& ex, Reporter& rep, std::uint8_t mode, std::initializer_list<LogLine> askVersion) {
  // The drain comes first so that a stale byte is not taken as the answer to the mode byte.
  if (Flow f = Judge(ex.Drain(), rep); f != Flow::Next) return f;
  if (Flow f = Judge(ex.Handshake(mode), rep); f != Flow::Next) return f;
  if (!rep.Rewrite(askVersion)) return Flow::End;
  bool accepted = false;
  if (Flow f = Judge(ex.VersionCheck(accepted), rep); f != Flow::Next) return f;
  if (accepted) return Flow::Next;
  // After a refused version the attempt shows the refusal, waits a second and starts over from the
  // reset prompt.
  if (!rep.Rewrite({{kLinked}, {kVersionBad}}) || !rep.Wait(kVersionPause)) return Flow::End;
  return Flow::Restart;
}

// When a step that asks to begin again may do so. The current program always
// may; the legacy one only before its first data has come, and never in a
// read-back.
enum class Restarts { Always, BeforeFirstData, Never };

// A Restart that is not allowed becomes an Error. With BeforeFirstData a Restart at address 0 is
// allowed, while one at address 64 becomes an Error. With Always or Never the address plays no
// part.
Flow Judge(StepResult r, Reporter& rep, Restarts restarts, int address) {
  const bool allowed = restarts == Restarts::Always || (restarts == Restarts::BeforeFirstData && address == 0);
  return Judge(r == StepResult::Restart && !allowed ? StepResult::Error : r, rep);
}

// Reads [0, end) with the given command, handing each reply's data bytes to
// `take(address, bytes)`; take returns false for a mismatch (an Error).
template <typename Take>
Flow ReadRegion(Exchange& ex, Reporter& rep, std::uint8_t command, int end, std::int32_t gaugeMax, Take take,
                Restarts restarts = Restarts::Always) {
  std::vector<std::uint8_t> reply;
  reply.reserve(kReplyBufferSize);
  int address = 0;
  while (address < end) {
    // Blocks are at most kBlockMax bytes, and the last may be shorter. For an end of 200 the
    // counts are 64, 64, 64 and 8.
    const int count = std::min(kBlockMax, end - address);
    if (Flow f = Judge(ex.Send(MakeReadFrame(command, address, count)), rep); f != Flow::Next) return f;
    if (Flow f = Judge(ex.CollectDataReply(reply), rep, restarts, address); f != Flow::Next) return f;
    // The address moves by the L the panel sent, not by the count asked for. CollectDataReply
    // rejects L = 0, so the loop always advances.
    const int length = reply[1];
    // A reply longer than asked is taken, but never past the image's end.
    if (address + length > kImageEnd ||
        !take(address, std::span<const std::uint8_t>(reply).subspan(3, static_cast<std::size_t>(length)))) {
      rep.Finish(false);
      return Flow::End;
    }
    address += length;
    // The gauge position is the number of bytes taken so far.
    rep.Gauge(gaugeMax, address);
  }
  return Flow::Next;
}

Flow ReadOnce(Exchange& ex, Reporter& rep, ImageArray& image) {
  rep.GaugePos(0);
  if (!rep.Rewrite({{kInitExchange}, {kResetPanel}})) return Flow::End;
  if (Flow f = Opening(ex, rep, PPKModeConfig, {{kLinked, true}, {kVersion, true}}); f != Flow::Next) return f;
  if (!rep.Rewrite({{kLinked}, {kVersionOk, true}, {kReading, true}})) return Flow::End;
  // Each reply's data is copied into the image at its address, so the image is filled in place.
  Flow f = ReadRegion(ex, rep, PPKCmdRead, kImageEnd, kImageEnd, [&](int address, std::span<const std::uint8_t> data) {
    std::copy(data.begin(), data.end(), image.begin() + address);
    return true;
  });
  if (f != Flow::Next) return f;
  if (!rep.Rewrite({{kLinked}, {kVersionOk}, {kReadingDone, true}})) return Flow::End;
  rep.GaugePos(0);
  if (!rep.Show({kLeaving, true})) return Flow::End;
  // The exit frame goes out before the image check, so the panel leaves programming mode even when
  // the check fails.
  if (Flow g = Judge(ex.Send(MakeFrame(PPKCmdExit, {})), rep); g != Flow::Next) return g;
  if (!ImageCheckOk(image)) {
    rep.Finish(false);
    return Flow::End;
  }
  // Both gauge values are set to kConfigEnd, which shows a full bar.
  rep.Gauge(kConfigEnd, kConfigEnd);
  if (!rep.Rewrite({{kLinked}, {kVersionOk}, {kReadingDone}, {kLeavingDone, true}})) return Flow::End;
  if (!rep.Show({kReadSuccess})) return Flow::End;
  rep.Finish(true);
  return Flow::End;
}

Flow StoreOnce(Exchange& ex, Reporter& rep, ImageArray& image) {
  // The check byte is set before any block is sent, so the written and verified data include it.
  SetImageCheckByte(image);
  rep.GaugePos(0);
  if (!rep.Rewrite({{kInitExchange}, {kResetPanel}})) return Flow::End;
  if (Flow f = Opening(ex, rep, PPKModeConfig, {{kLinked}, {kVersion, true}}); f != Flow::Next) return f;
  if (!rep.Rewrite({{kLinked}, {kVersionOk, true}, {kWritingRam, true}})) return Flow::End;

  // Each block must be acknowledged before the next is sent; a missing or wrong acknowledgement
  // restarts the whole attempt.
  for (int address = 0; address < kConfigEnd;) {
    const int n = std::min(kBlockMax, kConfigEnd - address);
    auto frame = MakeWriteRamFrame(address, std::span<const std::uint8_t>(image).subspan(
                                                static_cast<std::size_t>(address), static_cast<std::size_t>(n)));
    if (Flow f = Judge(ex.Send(frame), rep); f != Flow::Next) return f;
    // The address moves before the acknowledgement is collected, so the gauge shows the bytes sent
    // and acknowledged.
    address += n;
    if (Flow f = Judge(ex.CollectAck(), rep); f != Flow::Next) return f;
    rep.Gauge(kConfigEnd, address);
  }

  // Used for both read-backs, from RAM and from FLASH. A mismatch makes ReadRegion finish with an
  // error.
  auto same = [&](int address, std::span<const std::uint8_t> data) {
    return std::equal(data.begin(), data.end(), image.begin() + address);
  };
  if (!rep.Rewrite({{kLinked}, {kVersionOk}, {kWritingRamDone, true}})) return Flow::End;
  rep.GaugePos(0);
  if (!rep.Show({kCheckRam, true})) return Flow::End;
  if (Flow f = ReadRegion(ex, rep, PPKCmdReadRAM, kConfigEnd, kConfigEnd, same); f != Flow::Next) return f;

  if (!rep.Rewrite({{kLinked}, {kVersionOk}, {kWritingRamDone}, {kCheckRamDone, true}})) return Flow::End;
  // The copy reports no progress of its own, so the gauge is held at half until the
  // acknowledgement comes.
  rep.Gauge(kConfigEnd, kConfigEnd / 2);
  if (!rep.Show({kCopying, true})) return Flow::End;
  if (Flow f = Judge(ex.Send(MakeFrame(PPKCmdCopyToFlash, {})), rep); f != Flow::Next) return f;
  // The copy acknowledgement uses the longer wait that CollectAck gives a copy to FLASH.
  if (Flow f = Judge(ex.CollectAck(true), rep); f != Flow::Next) return f;

  rep.GaugePos(kConfigEnd);
  if (!rep.Rewrite({{kLinked}, {kVersionOk}, {kWritingRamDone}, {kCheckRamDone}, {kCopyingDone, true}}))
    return Flow::End;
  rep.GaugePos(0);
  if (!rep.Show({kCheckFlash, true})) return Flow::End;
  if (Flow f = ReadRegion(ex, rep, PPKCmdRead, kConfigEnd, kConfigEnd, same); f != Flow::Next) return f;

  if (!rep.Rewrite(
          {{kLinked}, {kVersionOk}, {kWritingRamDone}, {kCheckRamDone}, {kCopyingDone}, {kCheckFlashDone, true}}))
    return Flow::End;
  rep.GaugePos(0);
  if (!rep.Show({kLeaving, true})) return Flow::End;
  if (Flow f = Judge(ex.Send(MakeFrame(PPKCmdExit, {})), rep); f != Flow::Next) return f;

  rep.Gauge(kConfigEnd, kConfigEnd);
  if (!rep.Rewrite({{kLinked},
                    {kVersionOk},
                    {kWritingRamDone},
                    {kCheckRamDone},
                    {kCopyingDone},
                    {kCheckFlashDone},
                    {kLeavingDone, true}}))
    return Flow::End;
  if (!rep.Show({kWriteSuccess})) return Flow::End;
  rep.Finish(true);
  return Flow::End;
}

Flow TextsOnce(Exchange& ex, Reporter& rep, const TextImageArray& text) {
  rep.GaugePos(0);
  if (!rep.Rewrite({{kInitTexts}, {kFitTextProcessor}, {kResetPanel}})) return Flow::End;
  if (Flow f = Opening(ex, rep, PPKModeText, {{kLinked}, {kVersion, true}}); f != Flow::Next) return f;
  if (!rep.Rewrite({{kLinked}, {kVersionOk, true}, {kWritingTexts, true}})) return Flow::End;
  constexpr int kTextEnd = static_cast<int>(kTextImageSize);
  // Each block takes a full 30 bytes from offset, so kTextImageSize must be a multiple of
  // kTextBlockData.
  for (int offset = 0; offset < kTextEnd;) {
    auto block =
        MakeTextBlock(std::span<const std::uint8_t>(text).subspan(static_cast<std::size_t>(offset), kTextBlockData));
    if (Flow f = Judge(ex.Send(block), rep); f != Flow::Next) return f;
    offset += static_cast<int>(kTextBlockData);
    if (Flow f = Judge(ex.CollectAck(), rep); f != Flow::Next) return f;
    rep.Gauge(kTextEnd, offset);
  }
  if (!rep.Rewrite({{kLinked}, {kVersionOk}, {kWritingTextsDone, true}})) return Flow::End;
  rep.GaugePos(0);
  if (!rep.Show({kLeavingTexts, true})) return Flow::End;
  // In text mode the exit is a single command byte, not a framed request.
  const std::uint8_t leave[1] = {PPKCmdExit};
  if (Flow f = Judge(ex.Send(leave), rep); f != Flow::Next) return f;
  rep.Gauge(kConfigEnd, kConfigEnd);
  if (!rep.Rewrite({{kLinked}, {kVersionOk}, {kWritingTextsDone}, {kLeavingTextsDone, true}})) return Flow::End;
  if (!rep.Show({kTextsSuccess}) || !rep.Show({kWatchTexts})) return Flow::End;
  rep.Finish(true);
  return Flow::End;
}

// The legacy program's transfers: no version check, the log rewritten only
// at the start and once the panel has answered, later steps appended as they
// begin, one wait of a second and no pauses between lines, the gauge moved
// only by the blocks.

// Start lines, handshake, the linked lines with the first step, the wait.
Flow LegacyOpening(Exchange& ex, Reporter& rep, std::string_view firstStep) {
  if (!rep.Rewrite({{kInitExchange}, {kResetPanel}})) return Flow::End;
  if (Flow f = Judge(ex.Drain(), rep); f != Flow::Next) return f;
  if (Flow f = Judge(ex.Handshake(PPKModeConfig), rep); f != Flow::Next) return f;
  // There is no version check here; the fixed wait takes its place before the first block is sent.
  if (!rep.Rewrite({{kLinked}, {firstStep}}) || !rep.Wait(kLegacyLinkedPause)) return Flow::End;
  return Flow::Next;
}

Flow LegacyReadOnce(Exchange& ex, Reporter& rep, ImageArray& image) {
  if (Flow f = LegacyOpening(ex, rep, kReading); f != Flow::Next) return f;
  Flow f = ReadRegion(
      ex, rep, PPKCmdRead, kImageEnd, kImageEnd,
      [&](int address, std::span<const std::uint8_t> data) {
        std::copy(data.begin(), data.end(), image.begin() + address);
        return true;
      },
      Restarts::BeforeFirstData);
  if (f != Flow::Next) return f;
  if (!rep.Show({kLeaving})) return Flow::End;
  if (Flow g = Judge(ex.Send(MakeFrame(PPKCmdExit, {})), rep); g != Flow::Next) return g;
  if (!ImageCheckOk(image)) {
    rep.Finish(false);
    return Flow::End;
  }
  if (!rep.Show({kLegacyReadSuccess})) return Flow::End;
  rep.Finish(true);
  return Flow::End;
}

Flow LegacyStoreOnce(Exchange& ex, Reporter& rep, ImageArray& image) {
  SetImageCheckByte(image);
  if (Flow f = LegacyOpening(ex, rep, kWritingRam); f != Flow::Next) return f;
  for (int address = 0; address < kConfigEnd;) {
    const int n = std::min(kBlockMax, kConfigEnd - address);
    auto frame = MakeWriteRamFrame(address, std::span<const std::uint8_t>(image).subspan(
                                                static_cast<std::size_t>(address), static_cast<std::size_t>(n)));
    if (Flow f = Judge(ex.Send(frame), rep); f != Flow::Next) return f;
    address += n;
    // Only the first block's acknowledgement may begin the exchange again.
    const Restarts restarts = address < 100 ? Restarts::Always : Restarts::Never;
    if (Flow f = Judge(ex.CollectAck(), rep, restarts, address); f != Flow::Next) return f;
    rep.Gauge(kConfigEnd, address);
  }
  auto same = [&](int address, std::span<const std::uint8_t> data) {
    return std::equal(data.begin(), data.end(), image.begin() + address);
  };
  if (!rep.Show({kCheckRam})) return Flow::End;
  // In the read-back any Restart becomes an Error.
  if (Flow f = ReadRegion(ex, rep, PPKCmdReadRAM, kConfigEnd, kConfigEnd, same, Restarts::Never); f != Flow::Next)
    return f;
  if (!rep.Show({kCopying})) return Flow::End;
  if (Flow f = Judge(ex.Send(MakeFrame(PPKCmdCopyToFlash, {})), rep); f != Flow::Next) return f;
  // The address only matters for BeforeFirstData, so this one has no effect under Never.
  if (Flow f = Judge(ex.CollectAck(true), rep, Restarts::Never, kConfigEnd); f != Flow::Next) return f;
  if (!rep.Show({kCheckFlash})) return Flow::End;
  if (Flow f = ReadRegion(ex, rep, PPKCmdRead, kConfigEnd, kConfigEnd, same, Restarts::Never); f != Flow::Next)
    return f;
  if (!rep.Show({kLeaving})) return Flow::End;
  if (Flow f = Judge(ex.Send(MakeFrame(PPKCmdExit, {})), rep); f != Flow::Next) return f;
  if (!rep.Show({kLegacyWriteSuccess})) return Flow::End;
  rep.Finish(true);
  return Flow::End;
}

template <typename Once>
void RunWithRestarts(TransferContext& ctx, Once once) {
  // One Exchange and one Reporter serve every attempt, so gauge values carry over from one attempt
  // into the next. The loop ends on a stop request or when an attempt returns End.
  Exchange ex(ctx.port, ctx.stop);
  Reporter rep(ctx);
  while (!ctx.stop.stop_requested() && once(ex, rep) == Flow::Restart) {
  }
}

// Only digits and uppercase A to F count; lowercase hex and any other byte are skipped.
bool IsIdentifierChar(std::uint8_t b) { return (b >= '0' && b <= '9') || (b >= 'A' && b <= 'F'); }

}  // namespace

void ReadDBTransfer(TransferContext& ctx, ImageArray& DBReadArray, Variant variant) {
  RunWithRestarts(ctx, [&](Exchange& ex, Reporter& rep) {
    return variant == Variant::Legacy ? LegacyReadOnce(ex, rep, DBReadArray) : ReadOnce(ex, rep, DBReadArray);
  });
}

void StoreDBTransfer(TransferContext& ctx, ImageArray& DBStoreArray, Variant variant) {
  RunWithRestarts(ctx, [&](Exchange& ex, Reporter& rep) {
    return variant == Variant::Legacy ? LegacyStoreOnce(ex, rep, DBStoreArray) : StoreOnce(ex, rep, DBStoreArray);
  });
}

void TextDBTransfer(TransferContext& ctx, const TextImageArray& TextImage) {
  RunWithRestarts(ctx, [&](Exchange& ex, Reporter& rep) { return TextsOnce(ex, rep, TextImage); });
}

// It is not retried: it clears the log, shows the prompt and drains the port, then collects the
// characters until the reader falls silent.
void ReadIDTransfer(TransferContext& ctx, std::string& ReadIDValue) {
  Exchange ex(ctx.port, ctx.stop);
  Reporter rep(ctx);
  rep.progress().ClearLog = true;
  rep.Update();
  if (!rep.Show({kPresentId})) return;
  ReadIDValue.clear();
  // Drain only returns Ok or Stopped, so this return happens only on a stop request.
  if (ex.Drain() != StepResult::Ok) return;
  int counted = 0;
  bool lastGood = false;
  // Time-outs repeat the loop until the first identifier character arrives; after that the first
  // time-out ends it. Other bytes change nothing. For example, bytes "12", then a time-out, then
  // "AB" give "12" if any character had come before the time-out.
  while (counted == 0 || lastGood) {
    std::uint8_t b = 0;
    // It reads the port directly, because Exchange keeps its byte read private.
    bool got = ctx.port.Read(std::span(&b, 1), kReadExtra);
    if (ctx.stop.stop_requested()) return;
    if (!got) {
      lastGood = false;
    } else if (IsIdentifierChar(b)) {
      ReadIDValue.push_back(static_cast<char>(b));
      ++counted;
      lastGood = true;
    }
  }
  if (!rep.Show({std::string(kIdValue) + ReadIDValue}) || !rep.Show({kIdSuccess})) return;
  // Done turns the button to OK. After a short pause, Close has the window close itself.
  rep.progress().Done = true;
  rep.Update();
  if (!rep.Wait(kReadIDClosePause)) return;
  rep.progress().Close = true;
  rep.Update();
}

std::string_view ExchangeCaption(ExchangeMode mode) {
  return mode == ExchangeMode::WriteTexts ? "Запись текстов в ППК"_w : "Обмен данными с ППК"_w;
}

std::string_view ExchangeErrorText(ExchangeMode mode, Variant variant) {
  switch (mode) {
    case ExchangeMode::ReadConfig:
      // The legacy program's read error carries the write error's slip.
      if (variant == Variant::Legacy)
        return "Ошибка чтения базы данных!\r\rОпрерация чтения базы данных\rбыла прервана."_w;
      return "Ошибка чтения базы данных!\r\rОперация чтения базы данных\rбыла прервана."_w;
    case ExchangeMode::WriteConfig:
      return "Ошибка записи базы данных!\r\rОпрерация записи базы данных\rбыла прервана."_w;
    case ExchangeMode::WriteTexts: break;
  }
  return "Ошибка записи текста!\r\rОпрерация записи текста\rбыла прервана."_w;
}

// The checks run in a fixed order, and each of them ends the call. A closed window ignores
// everything. An error is shown and closes the window. Close just closes it. Done sets the result
// and the button. Only an ordinary report reaches the log and the gauge.
void ExchangeUpdate(ExchangeWindow& window, Host& host, ExchangeProgress& progress, std::string_view errorText) {
  if (window.Closed) return;
  if (progress.Error) {
    window.ExchangeResult = kExchangeError;
    ShowError(host, errorText);
    window.Closed = true;
    return;
  }
  if (progress.Close) {
    window.Closed = true;
    return;
  }
  if (progress.Done) {
    window.ExchangeResult = kExchangeSuccess;
    window.OkButton = true;
    return;
  }
  if (progress.ClearLog) {
    window.Log.clear();
    // The flag is cleared here because Reporter keeps the same progress object and never resets
    // it; otherwise every later report would wipe the log again.
    progress.ClearLog = false;
  }
  if (!progress.Line.empty()) {
    window.Log.push_back(std::move(progress.Line));
    // The line is emptied so that a later report, such as a gauge move, does not log it a second
    // time.
    progress.Line.clear();
  }
  window.GaugeMax = progress.GaugeMax;
  window.GaugePos = progress.GaugePos;
}

ExchangeSession::ExchangeSession(LinkPort& port, Body body, std::function<void()> reported)
    : port_(port), body_(std::move(body)), reported_(std::move(reported)), worker_([this](std::stop_token stop) {
        TransferContext ctx{port_, stop, [this, stop](ExchangeProgress& p) { Synchronize(stop, p); },
                            [this, stop](int ms) { Pause(stop, ms); }};
        std::exception_ptr failure;
        try {
          body_(ctx);
        } catch (...) {
          // An exception must not end the program from a thread of its own:
          // the window's thread takes it.
          failure = std::current_exception();
        }
        // The results are published under the lock and waiters are woken, so a Pump that is
        // waiting sees finished_ at once.
        std::lock_guard lock(mutex_);
        failure_ = failure;
        finished_ = true;
        cv_.notify_all();
      }) {}

ExchangeSession::~ExchangeSession() { Join(); }

void ExchangeSession::Synchronize(const std::stop_token& stop, ExchangeProgress& progress) {
  std::unique_lock lock(mutex_);
  // Once stopping, no report is published, so the main thread never reads a progress object the
  // worker is still changing.
  if (stop.stop_requested()) return;
  pending_ = &progress;
  cv_.notify_all();
  // The callback runs without the lock, so it may wake a main thread that then takes the mutex in
  // Pump.
  if (reported_) {
    lock.unlock();
    reported_();
    lock.lock();
  }
  // The wait ends when Pump clears the pointer or a stop is requested. Clearing it again
  // afterwards covers the stop path.
  cv_.wait(lock, stop, [&] { return pending_ == nullptr; });
  pending_ = nullptr;
}

void ExchangeSession::Pause(const std::stop_token& stop, int milliseconds) {
  std::unique_lock lock(mutex_);
  // The predicate is never true, so only the time running out or a stop request ends the wait.
  cv_.wait_for(lock, stop, std::chrono::milliseconds(milliseconds), [] { return false; });
}

bool ExchangeSession::Pump(std::chrono::milliseconds wait, const std::function<void(ExchangeProgress&)>& update) {
  std::unique_lock lock(mutex_);
  // It wakes for a pending report or for the worker's end, whichever comes first, or after wait
  // has passed.
  cv_.wait_for(lock, wait, [&] { return pending_ != nullptr || finished_; });
  if (pending_ != nullptr) {
    ExchangeProgress* p = pending_;
    // The worker is blocked until pending_ is cleared; the fields are ours.
    lock.unlock();
    try {
      update(*p);
    } catch (...) {
      // The report is taken all the same: the worker must not wait on it.
      lock.lock();
      // The pointer is cleared before the exception leaves, otherwise the worker would stay
      // blocked in Synchronize.
      pending_ = nullptr;
      cv_.notify_all();
      throw;
    }
    lock.lock();
    pending_ = nullptr;
    cv_.notify_all();
    return true;
  }
  // A stored failure is thrown only when no report is pending, and exchange clears it so it is
  // thrown once.
  if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
  // False only once the worker has finished and nothing is left to pump.
  return !finished_;
}

void ExchangeSession::RequestStop() {
  worker_.request_stop();
  // Notifying under the mutex means no waiter can be between checking its condition and blocking
  // when the wake-up arrives.
  std::lock_guard lock(mutex_);
  cv_.notify_all();
}

void ExchangeSession::Join() {
  // The stop comes first so that a worker looping in Finish or waiting in Synchronize returns. The
  // joinable check lets the destructor call Join again after an explicit one.
  RequestStop();
  if (worker_.joinable()) worker_.join();
}

}  // namespace velkor
