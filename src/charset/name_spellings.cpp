/*
 * Looks up the Latin spellings of a name in one of two fixed lists, one for Korean surnames and
 * one for Arabic, Persian and Hebrew names. The lists are written as arrays of rows, and the first
 * call to a lookup function turns its array into a hash table that stays for the rest of the
 * process. Both functions then go through the same search and return a view into that table, so a
 * lookup copies no spellings. The tables are const once built, so threads can read them without a
 * lock.
 */
#include "charset/name_spellings.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <string>
#include <unordered_map>
#include <vector>

#include "charset/cp437.h"

namespace ravelo {

namespace {

// A line of the source lists. It owns nothing: the views point at string literals, and the array
// behind the initializer_list lasts as long as the Row it initializes, which for the lists here is
// the whole program. A copied Row would still refer to the first one's array, so rows should not
// be built as temporaries and kept.
struct Row {
  std::string_view written;
  std::initializer_list<std::string_view> spellings;
};

// The surnames most Koreans bear, with the spellings their passports and business cards use.
const Row kKoreanSurnames[] = {
    {"김", {"Kim", "Gim"}},
    {"이", {"Lee", "Yi", "Rhee", "I"}},
    {"박", {"Park", "Pak", "Bak"}},
    {"최", {"Choi", "Choe"}},
    {"정", {"Jung", "Jeong", "Chung"}},
    {"강", {"Kang", "Gang"}},
    {"조", {"Cho", "Jo"}},
    {"윤", {"Yoon", "Yun"}},
    {"장", {"Jang", "Chang"}},
    {"임", {"Lim", "Im", "Rim"}},
    {"한", {"Han"}},
    {"오", {"Oh", "O"}},
    {"서", {"Seo", "Suh"}},
    {"신", {"Shin", "Sin"}},
    {"권", {"Kwon", "Gwon"}},
    {"황", {"Hwang"}},
    {"안", {"Ahn", "An"}},
    {"송", {"Song"}},
    {"류", {"Ryu", "Yoo", "Yu"}},
    {"유", {"Yoo", "Yu"}},
    {"홍", {"Hong"}},
    {"전", {"Jeon", "Jun", "Chun"}},
    {"고", {"Ko", "Go"}},
    {"문", {"Moon", "Mun"}},
    {"양", {"Yang"}},
    {"손", {"Son", "Sohn"}},
    {"배", {"Bae"}},
    {"백", {"Baek", "Paik"}},
    {"허", {"Heo", "Huh"}},
    {"남", {"Nam"}},
    {"노", {"Noh", "Roh"}},
    {"하", {"Ha"}},
    {"곽", {"Kwak"}},
    {"성", {"Sung", "Seong"}},
    {"차", {"Cha"}},
    {"주", {"Joo", "Ju"}},
    {"우", {"Woo"}},
    {"민", {"Min"}},
    {"나", {"Na", "Ra"}},
    {"진", {"Jin", "Chin"}},
    {"지", {"Ji"}},
    {"엄", {"Eom", "Um"}},
    {"채", {"Chae"}},
    {"원", {"Won"}},
    {"천", {"Cheon", "Chun"}},
    {"방", {"Bang"}},
    {"공", {"Kong", "Gong"}},
    {"현", {"Hyun", "Hyeon"}},
    {"함", {"Ham"}},
    {"변", {"Byun", "Byeon"}},
    {"염", {"Yeom"}},
    {"여", {"Yeo"}},
    {"추", {"Choo", "Chu"}},
    {"도", {"Do"}},
    {"석", {"Seok", "Suk"}},
    {"선", {"Sun", "Seon"}},
    {"설", {"Seol"}},
    {"마", {"Ma"}},
    {"길", {"Gil", "Kil"}},
    {"연", {"Yeon"}},
    {"표", {"Pyo"}},
    {"명", {"Myung"}},
    {"기", {"Ki", "Gi"}},
    {"왕", {"Wang"}},
    {"금", {"Keum", "Geum"}},
    {"육", {"Yook", "Yuk"}},
    {"인", {"In"}},
    {"맹", {"Maeng"}},
    {"탁", {"Tak"}},
    {"국", {"Kook", "Guk"}},
    {"은", {"Eun"}},
    {"용", {"Yong"}},
    {"경", {"Kyung", "Gyeong"}},
    {"봉", {"Bong"}},
};

// Common given names and surnames as they are written without vowel marks, with their usual
// spellings in Latin letters.
const Row kSemiticNames[] = {
    // Arabic
    {"محمد", {"Mohammed", "Muhammad", "Mohamed", "Mohammad", "Mohamad"}},
    {"أحمد", {"Ahmed", "Ahmad"}},
    {"احمد", {"Ahmed", "Ahmad"}},
    {"محمود", {"Mahmoud", "Mahmud"}},
    {"علي", {"Ali"}},
    {"عمر", {"Omar", "Umar"}},
    {"عثمان", {"Othman", "Osman", "Usman"}},
    {"حسن", {"Hassan", "Hasan"}},
    {"حسين", {"Hussein", "Hussain", "Hossein"}},
    {"حسان", {"Hassan"}},
    {"خالد", {"Khaled", "Khalid"}},
    {"عبد", {"Abdul", "Abd", "Abdel"}},
    {"عبدالله", {"Abdullah", "Abdallah"}},
    {"الله", {"Allah", "ullah"}},
    {"إبراهيم", {"Ibrahim", "Ebrahim"}},
    {"ابراهيم", {"Ibrahim", "Ebrahim"}},
    {"يوسف", {"Youssef", "Yusuf", "Yousef", "Joseph"}},
    {"مصطفى", {"Mustafa", "Moustafa", "Mostafa"}},
    {"سعيد", {"Said", "Saeed"}},
    {"سالم", {"Salem", "Salim"}},
    {"كريم", {"Karim", "Kareem"}},
    {"فاطمة", {"Fatima", "Fatma", "Fatemeh"}},
    {"عائشة", {"Aisha", "Aicha", "Ayesha"}},
    {"مريم", {"Maryam", "Mariam", "Meryem"}},
    {"زينب", {"Zainab", "Zeinab", "Zaynab"}},
    {"خديجة", {"Khadija", "Khadidja"}},
    {"نور", {"Nour", "Noor", "Nur"}},
    {"ليلى", {"Layla", "Leila", "Laila"}},
    {"سارة", {"Sara", "Sarah"}},
    {"ياسمين", {"Yasmin", "Yasmine", "Jasmin"}},
    {"رشيد", {"Rashid", "Rachid"}},
    {"طارق", {"Tariq", "Tarek"}},
    {"جمال", {"Jamal", "Gamal"}},
    {"ناصر", {"Nasser", "Nasir"}},
    {"طه", {"Taha"}},
    {"اللطيف", {"Latif", "al-Latif"}},
    {"الرحمن", {"Rahman", "al-Rahman", "ar-Rahman"}},
    {"العزيز", {"Aziz", "al-Aziz"}},
    {"منصور", {"Mansour", "Mansur"}},
    {"حداد", {"Haddad"}},
    {"الحسن", {"Hassan", "al-Hassan"}},
    {"عباس", {"Abbas"}},
    {"بكر", {"Bakr", "Bakir"}},
    // Persian
    {"رضا", {"Reza"}},
    {"رضایی", {"Rezaei", "Rezaee", "Rezai"}},
    {"محمدی", {"Mohammadi"}},
    {"حسینی", {"Hosseini", "Husseini"}},
    {"احمدی", {"Ahmadi"}},
    {"کریمی", {"Karimi"}},
    {"موسوی", {"Mousavi", "Musavi"}},
    {"علی", {"Ali"}},
    {"حسین", {"Hossein", "Hussein"}},
    {"مهدی", {"Mehdi", "Mahdi"}},
    {"زهرا", {"Zahra"}},
    {"فاطمه", {"Fatemeh", "Fatima"}},
    {"مریم", {"Maryam"}},
    {"امیر", {"Amir"}},
    {"جعفری", {"Jafari", "Jaafari"}},
    {"رحیمی", {"Rahimi"}},
    {"صادقی", {"Sadeghi", "Sadeqi"}},
    {"نوری", {"Nouri", "Nuri"}},
    // Hebrew
    {"כהן", {"Cohen", "Kohen", "Cohn"}},
    {"לוי", {"Levi", "Levy"}},
    {"מזרחי", {"Mizrahi", "Mizrachi"}},
    {"פרץ", {"Peretz", "Perez"}},
    {"ביטון", {"Biton", "Bitton"}},
    {"דהן", {"Dahan"}},
    {"אברהם", {"Avraham", "Abraham"}},
    {"פרידמן", {"Friedman", "Fridman"}},
    {"אזולאי", {"Azoulay", "Azulai"}},
    {"מלכה", {"Malka"}},
    {"שפירא", {"Shapira", "Shapiro"}},
    {"דוד", {"David"}},
    {"משה", {"Moshe", "Moses"}},
    {"יוסף", {"Yosef", "Joseph"}},
    {"יעקב", {"Yaakov", "Jacob"}},
    {"יצחק", {"Yitzhak", "Isaac"}},
    {"שלמה", {"Shlomo"}},
    {"אליהו", {"Eliyahu"}},
    {"חיים", {"Haim", "Chaim"}},
    {"שרה", {"Sarah", "Sara"}},
    {"רחל", {"Rachel", "Rahel"}},
    {"לאה", {"Leah", "Lea"}},
    {"רבקה", {"Rivka", "Rebecca"}},
    {"מרים", {"Miriam"}},
    {"נועה", {"Noa"}},
    {"תמר", {"Tamar"}},
    {"יעל", {"Yael"}},
    {"אורי", {"Uri", "Ori"}},
    {"נתן", {"Natan", "Nathan"}},
    {"בן", {"Ben"}},
};

using Table = std::unordered_map<std::string_view, std::vector<std::string_view>>;

// Joins the lists into one table keyed by the written form. Keys and spellings remain views of the
// rows' literals; only the vectors that hold the views are allocated.
Table Build(std::initializer_list<std::span<const Row>> parts) {
  Table t;
  for (std::span<const Row> rows : parts) {
    for (const Row& r : rows) {
      // Creates an empty entry the first time a form is met and finds the same one again if
      // another row repeats it, so repeated rows add up instead of the later one replacing the
      // earlier.
      std::vector<std::string_view>& s = t[r.written];
      // Appending keeps the order of the rows, which is what puts the usual spelling first. A
      // repeat is dropped by exact comparison: rows giving Hassan, Hasan and then Hassan, Hussein
      // for one form would leave Hassan, Hasan, Hussein.
      for (std::string_view sp : r.spellings)
        if (std::find(s.begin(), s.end(), sp) == s.end()) s.push_back(sp);
    }
  }
  return t;
}

// The span refers to the vector inside t, so t must outlive it and stay unchanged; the static
// tables below meet both. The key is needed only during the search. It has to match byte for byte,
// and find, unlike operator[], adds no entry for a miss.
std::span<const std::string_view> Look(const Table& t, std::string_view key) {
  auto it = t.find(key);
  if (it == t.end()) return {};
  return it->second;
}

}  // namespace

// Each key in the list is a single syllable, so a longer string, such as a surname with its given
// name, finds nothing. The UTF-8 made for the search can go when the call returns, as the result
// points into the table and not at the key.
std::span<const std::string_view> KoreanSurnameSpellings(std::u32string_view syllable) {
  static const Table table = Build({kKoreanSurnames});
  return Look(table, cp437::Utf8Of(syllable));
}

// The word is searched for as given, with no folding of letter variants. That is why أحمد and احمد
// have a row each, and why علي with the Arabic yeh and علی with the Persian one do too; a new name
// needs a row for every way of writing it that should be found.
std::span<const std::string_view> NameSpellings(std::string_view utf8Word) {
  static const Table table = Build({kSemiticNames});
  return Look(table, utf8Word);
}

}  // namespace ravelo
