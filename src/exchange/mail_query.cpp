#include "exchange/mail_query.h"

namespace ravelo {

namespace {

// A field of the answer: the client cuts the line at tabs and ends it at a line break.
std::string Field(std::string_view s) {
  std::string out(Trimmed(s));
  for (char& c : out) {
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  }
  return out;
}

}  // namespace

std::string MailQueryLines(const EntryFields& entry) {
  std::string out;
  const std::string name = Field(entry.name);
  const std::string other = entry.address.empty() ? std::string() : Field(entry.address.front());
  for (const std::string& address : entry.emails) {
    out += Field(address) + '\t' + name + '\t' + other + '\n';
  }
  return out;
}

std::string MailQueryFirstLine(size_t addresses) {
  if (addresses == 0) return "ravelo: no address found\n";
  return "ravelo: " + std::to_string(addresses) + (addresses == 1 ? " address" : " addresses") +
         " found\n";
}

}  // namespace ravelo
