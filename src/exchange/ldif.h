// A reader of LDIF (RFC 2849), as ldapsearch -LLL writes it: records parted by blank lines, each
// beginning with its dn; lines folded by a leading blank; values plain, or base64 after "::";
// several values of one attribute on lines of their own; comments after "#".
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace ravelo {

struct LdifAttribute {
  std::string type;   // lower case, without its options (";lang-de", ";binary")
  std::string value;  // decoded: base64 values as their bytes
};

struct LdifRecord {
  size_t line = 0;  // where the record begins, counted from 1
  std::string dn;
  std::vector<LdifAttribute> attributes;
  bool change = false;  // a change record (changetype:), which describes no entry
  std::string error;    // what is wrong with it: a record in error holds nothing else
};

class LdifReader {
 public:
  // text must outlive the reader.
  explicit LdifReader(std::string_view text) : text_(text) {}

  // The next record, or false at the end of the text. A record in error is returned with its
  // error, and reading goes on with the record after it.
  bool Next(LdifRecord& record);

 private:
  // The next logical line (folded lines joined), and the number of its first line; false at
  // the end of the text.
  bool NextLine(std::string& line, size_t& number);
  // The physical line at pos_, without its line end; advances pos_.
  std::string_view TakePhysical();

  std::string_view text_;
  size_t pos_ = 0;
  size_t lineNumber_ = 0;  // of the physical line last taken
  bool first_ = true;      // before the first record: a "version:" line may stand there
};

// The bytes of a base64 text (RFC 4648, padded), or false when it is not one.
bool DecodeBase64(std::string_view text, std::string& bytes);

// The values of one attribute type (lower case) of a record, in their order.
std::vector<std::string> ValuesOf(const LdifRecord& record, std::string_view type);

}  // namespace ravelo
