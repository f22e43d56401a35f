// gen_directory SAMPLE LINES [utf8]: writes a staff directory of exactly LINES lines (CR LF) to
// standard output: the bundled sample first, then invented entries in its style. With utf8, every
// tenth line names people in Greek, Cyrillic or Han instead, in UTF-8. The same arguments give
// the same bytes on every machine: the sequence is our own, not the library's.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Builds a directory of a requested length by reading the sample, appending random entries until
// there are enough lines, and cutting the surplus. Every random choice comes from this one state
// through Next, so an added or removed draw changes all the choices after it. The foreign-script
// lines are put in last, over finished lines, so asking for them leaves the other lines as they
// would have been.
uint32_t state = 20240607;
// A linear congruential step that relies on unsigned arithmetic wrapping at 32 bits. The low bits
// of such a sequence repeat quickly, the lowest one simply alternating, so the shift drops eight
// of them; otherwise Next() % 2 would give yes, no, yes, no. The result has 24 bits.
uint32_t Next() {
  state = state * 1664525u + 1013904223u;
  return state >> 8;
}
// The array length is deduced, so a list can grow or shrink without a count to update, though that
// changes the output. A repeated item is drawn more often: "Dr." fills two of the six places in
// kTitles.
template <size_t N>
const char* Pick(const char* const (&list)[N]) {
  return list[Next() % N];
}
// Leading zeros are kept because the digits are joined as text: Digits(4) can give 0042.
std::string Digits(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += char('0' + Next() % 10);
  return s;
}

const char* const kTitles[] = {"Professor", "Dr.", "Dr.", "Mr.", "Ms.", "Mrs."};
const char* const kFirst[] = {
    "Albertine", "Bartholomew", "Cordelia", "Desmond",   "Eudora",   "Fenwick",  "Griselda",
    "Horatio",   "Imogen",      "Jasper",   "Katrina",   "Leopold",  "Marigold", "Nathaniel",
    "Ottoline",  "Percival",    "Rosamund", "Sebastian", "Theodora", "Ulric",    "Wilhelmina"};
const char* const kLast[] = {"Quillfeather", "Ink-Pennyworth", "Fennimore-Wisp", "Larkspur-Odd",
                             "Thistlewood",  "Marrowby",       "Gallowglass",    "Peppercorn",
                             "Ashdown",      "Crumblethorpe",  "Hollowell",      "Nettlefold",
                             "Brambleby",    "Copperwick",     "Drizzlecombe",   "Farthingale",
                             "Mossbank",     "Umberleigh"};
const char* const kDepts[] = {
    "Cloud Hydrology",        "Applied Typography",    "Theoretical Gardening",
    "Comparative Weather",    "Imaginary Linguistics", "Lantern Optics",
    "Historical Cartography", "Quiet Acoustics",       "Tidal Economics"};
const char* const kStreets[] = {"Mistlane",       "Serif Row",    "Gearwheel Yard", "Lantern Walk",
                                "Old Mill Close", "Heron Street", "Tollgate Road"};
const char* const kTowns[] = {"Brackenford BF1", "Nettlecombe NC4", "Quillmouth QM2",
                              "Lower Wendle LW7", "Saltmarsh SM3"};
const char* const kDegrees[] = {"BSc", "MSc", "MA", "PhD", "BA", "MPhil"};
const char* const kSubjects[] = {"Hydrology", "Physics", "Letterforms", "Botany",   "Statistics",
                                 "Geography", "History", "Mathematics", "Economics"};
const char* const kColleges[] = {"University of Lower Wendle", "Quillmouth College", "Brackenford",
                                 "Saltmarsh Institute", "Nettlecombe Academy"};
const char* const kDuties[] = {"Head of department",
                               "Admissions tutor",
                               "Safety officer",
                               "Keeper of the type cabinet",
                               "Chair of the library committee",
                               "Examinations officer",
                               "Warden of the north staircase"};
const char* const kTopics[] = {"Rainfall statistics over invented valleys",
                               "Cloud drift models for small islands",
                               "The history of the semicolon in parish records",
                               "Fog statistics; measuring dew on invented meadows",
                               "Tide tables for lakes without tides",
                               "Echoes in empty reading rooms",
                               "Maps of towns that were never built"};
const char* const kCourses[] = {
    "First-year hydrology", "Typography I and II", "Hydrology laboratory", "Second-year statistics",
    "Reading proofs",       "Field methods",       "Map drawing"};
const char* const kNotes[] = {"** On leave in the spring term", "** Office hours by appointment",
                              "** DUTIES: also runs the departmental seminar series",
                              "** Visiting fellow until the summer"};

const char* const kGreekFirst[] = {"Δημήτρης", "Γιώργος", "Ελένη", "Μαρία", "Κώστας", "Σοφία"};
const char* const kGreekLast[] = {"Παπαδόπουλος", "Οικονόμου", "Γεωργίου", "Νικολάου", "Βασιλείου"};
const char* const kCyrillicFirst[] = {"Иван", "Ольга", "Сергей", "Наталья", "Дмитрий", "Анна"};
const char* const kCyrillicLast[] = {"Петрович Сидоров", "Иванова", "Смирнов", "Кузнецова",
                                     "Попов"};
const char* const kHan[] = {"王伟", "李娜", "张伟", "刘洋", "陈静", "杨帆", "赵磊", "黄敏"};

// A line that names a colleague in a script code page 437 lacks.
std::string ScriptLine(long n) {
  // The scripts take turns rather than being drawn: n = 0 is Greek, 1 Cyrillic, 2 Han, 3 Greek
  // again. Only the names within a script use the random sequence.
  switch (n % 3) {
    case 0:
      return std::string("  with ") + Pick(kGreekFirst) + " " + Pick(kGreekLast) + ", Athens";
    case 1:
      return std::string("  with ") + Pick(kCyrillicFirst) + " " + Pick(kCyrillicLast) + ", Sofia";
    default:
      return std::string("  with ") + Pick(kHan) + " and " + Pick(kHan) + ", Beijing";
  }
}

// Gives 9 to 13 lines: nine fixed ones, counting the closing blank line, and four optional ones.
// It is never empty, which the filling loop in main depends on to finish.
std::vector<std::string> Entry() {
  // Both names are kept because the e-mail line below uses them again.
  const std::string first = Pick(kFirst), last = Pick(kLast);
  std::vector<std::string> e;
  e.push_back("NAME: " + std::string(Pick(kTitles)) + " " + first + " " + last);
  e.push_back("ADDRESS: Department of " + std::string(Pick(kDepts)) + ", " +
              std::to_string(1 + Next() % 60) + " " + Pick(kStreets) + ", " + Pick(kTowns) + " " +
              Digits(1) + "AB");
  e.push_back("Telephone: +00 555 " + Digits(4));
  if (Next() % 2) e.push_back("Fax: +00 555 " + Digits(4));
  e.push_back("E-mail: " + std::string(1, char(first[0] + 32)) + "." + last + "@example.org");
  e.push_back("EDUCATION: " + std::string(Pick(kDegrees)) + " " + Pick(kSubjects) + ", " +
              Pick(kColleges));
  // One entry in three, on average, gets a second degree. Its eleven spaces match the width of
  // "EDUCATION: ", so the text lines up under the first degree; the second research topic does the
  // same with ten.
  if (Next() % 3 == 0)
    e.push_back("           " + std::string(Pick(kDegrees)) + " " + Pick(kSubjects) + ", " +
                Pick(kColleges));
  e.push_back("DUTIES: " + std::string(Pick(kDuties)));
  e.push_back("RESEARCH: " + std::string(Pick(kTopics)));
  if (Next() % 2) e.push_back("          " + std::string(Pick(kTopics)));
  e.push_back("TEACHING: " + std::string(Pick(kCourses)) + "; " + Pick(kCourses));
  if (Next() % 4 == 0) e.push_back(Pick(kNotes));
  e.push_back("");
  return e;
}

}  // namespace

int main(int argc, char** argv) {
  // A fourth argument other than utf8 leaves this false, and the count check below then prints the
  // usage.
  const bool utf8 = argc == 4 && std::string(argv[3]) == "utf8";
  if (argc != 3 && !utf8) {
    std::fprintf(stderr, "usage: gen_directory SAMPLE LINES [utf8]\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "gen_directory: cannot read %s\n", argv[1]);
    return 1;
  }
  const long want = std::atol(argv[2]);
  std::vector<std::string> lines;
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    // A last line without a line feed still counts. A text that ends in one adds no empty line,
    // since at then equals the size and the loop stops.
    if (end == std::string::npos) end = text.size();
    std::string l = text.substr(at, end - at);
    // The carriage return goes because the output adds its own CR LF to each line.
    if (!l.empty() && l.back() == '\r') l.pop_back();
    lines.push_back(l);
    at = end + 1;
  }
  // Whole entries are added, so the count may overshoot: 995 lines plus an entry of 11 make 1006
  // when 1000 are wanted.
  while (long(lines.size()) < want)
    for (auto& l : Entry()) lines.push_back(std::move(l));
  // Cuts back to the exact count, perhaps in the middle of an entry. A sample longer than LINES is
  // shortened here too.
  lines.resize(size_t(want));
  // Index 9 is the tenth line, and i / 10 numbers the replacements from 0. Whatever stood there is
  // overwritten, be it a NAME line, a blank line or part of the sample.
  if (utf8)
    for (size_t i = 9; i < lines.size(); i += 10) lines[i] = ScriptLine(long(i / 10));
  for (const auto& l : lines) std::fwrite((l + "\r\n").data(), 1, l.size() + 2, stdout);
  return std::fflush(stdout) == 0 ? 0 : 1;
}
