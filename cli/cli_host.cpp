/*
 * Turns the Host's messages into plain terminal lines. Each title and text goes through
 * TerminalText to change Windows-1251 into UTF-8, then is printed to out_ and flushed right away,
 * so lines keep their order with other output. Ask never reads input and returns the answerYes_
 * fixed at construction.
 */
#include "cli_host.h"

#include <string>

namespace velkor::cli {

std::string TerminalText(std::string_view cp1251) {
  std::string utf8 = Cp1251ToUtf8(cp1251);
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    // Both "\r\n" and a lone "\r" become one "\n", so "a\r\nb\rc" gives "a\nb\nc".
    if (utf8[i] == '\r') {
      out.push_back('\n');
      if (i + 1 < utf8.size() && utf8[i + 1] == '\n') ++i;
    } else {
      out.push_back(utf8[i]);
    }
  }
  return out;
}

void CliHost::Message(MessageIcon /*icon*/, std::string_view title, std::string_view text) {
  // messages_ counts Message and FileError calls, but not Ask.
  ++messages_;
  std::fprintf(out_, "%s: %s\n", TerminalText(title).c_str(), TerminalText(text).c_str());
  std::fflush(out_);
}

void CliHost::FileError(std::string_view text, std::string_view path, std::string_view reason, bool /*boxNamesFile*/) {
  ++messages_;
  std::string line = TerminalText(kTitleError) + ": " + TerminalText(text);
  for (std::string_view more : {path, reason})
    if (!more.empty()) line.append(": ").append(more);
  std::fprintf(out_, "%s\n", line.c_str());
  std::fflush(out_);
}

bool CliHost::Ask(MessageIcon /*icon*/, std::string_view title, std::string_view text) {
  std::fprintf(out_, "%s: %s\n%s\n", TerminalText(title).c_str(), TerminalText(text).c_str(),
               answerYes_ ? "-> Да (--yes)" : "-> Нет");
  std::fflush(out_);
  return answerYes_;
}

}  // namespace velkor::cli
