// Files that cannot be turned against the user: links planted in shared folders, modes, FIFOs,
// sockets, read-only folders and the leftovers of killed imports.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <set>

#include "files/signal_cleanups.h"
#include "support/as_nobody.h"
#include "support/screen_helpers.h"

namespace ravelo {
namespace {

using test::HeadlessConsole;
using test::InChildAsNobody;
using test::kNobody;
using test::Root;
namespace fs = std::filesystem;

constexpr uid_t kStranger = 65533;

struct FolderTest : HeadlessConsole, ::testing::Test {
  std::string Error(auto f) {
    try {
      f();
    } catch (const ConsoleError& e) {
      return e.Message() + " in " + e.Where();
    }
    return "no error";
  }
  fs::path At(const std::string& name) const { return dir.path() / name; }
  mode_t Mode(const std::string& name) const {
    struct stat st {};
    EXPECT_EQ(::lstat(At(name).c_str(), &st), 0) << name;
    return st.st_mode;
  }
};

// The kernel's protected_symlinks rule, whatever the kernel's own switch says: in a folder that
// others may write, a link is followed only when it belongs to the user or to the folder's owner.
TEST_F(FolderTest, LinksInASharedFolderAreFollowedOnlyWhenTheyBelongToUsOrToTheFolderOwner) {
  if (!Root()) GTEST_SKIP() << "links of other users need root to plant";
  test::TempDir elsewhere;
  elsewhere.Write("victim", "the victim's own file\n");
  const fs::path victim = elsewhere.path() / "victim";
  ASSERT_EQ(::chmod(victim.c_str(), 0600), 0);
  struct Case {
    mode_t folderMode;
    uid_t linkOwner;
    bool followed;
  } cases[] = {
      {01777, kStranger, false}, {01777, kNobody, true},    {01777, 0, true},
      {00777, kStranger, false}, {01755, kStranger, false}, {00755, kStranger, true},
  };
  ASSERT_EQ(::chown(dir.path().c_str(), kNobody, kNobody), 0);  // the folder's owner
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << std::oct << c.folderMode << " link of " << std::dec << c.linkOwner);
    ASSERT_EQ(::chmod(dir.path().c_str(), c.folderMode), 0);
    for (const char* name : {"oUtPuT", "RAVELO-D.RND", "RAVELO-D.TXT"}) {
      fs::create_symlink(victim, At(name));
      ASSERT_EQ(::lchown(At(name).c_str(), c.linkOwner, c.linkOwner), 0);
    }
    const std::string refused = "Permission denied: another user's link ";
    const std::string append = Error([&] {
      con.OpenTextAppend("OUTPUT", 2);
      con.WriteTextLine(2, "appended");
      con.CloseFile(2);
    });
    const std::string record = Error([&] { con.OpenRecordFile("ravelo-d.rnd", 1, 80); });
    const std::string text = Error([&] { con.OpenTextInput("RAVELO-D.TXT", 2); });
    con.CloseFile();
    if (c.followed) {
      EXPECT_EQ(append, "no error");
      EXPECT_EQ(record, "no error");
      EXPECT_EQ(text, "no error");
      EXPECT_EQ(elsewhere.Read("victim"), "the victim's own file\nappended\r\n");
      elsewhere.Write("victim", "the victim's own file\n");
    } else {
      EXPECT_EQ(append, refused + "oUtPuT in OpenTextAppend");
      EXPECT_EQ(record, refused + "RAVELO-D.RND in OpenRecordFile");
      EXPECT_EQ(text, refused + "RAVELO-D.TXT in OpenTextInput");
      EXPECT_EQ(elsewhere.Read("victim"), "the victim's own file\n");
    }
    for (const char* name : {"oUtPuT", "RAVELO-D.RND", "RAVELO-D.TXT"}) fs::remove(At(name));
  }
  ::chmod(dir.path().c_str(), 0755);
}

// Every link of a chain is judged in the folder that holds it: the user's own link in a shared
// folder does not lend its trust to another user's link that it leads to.
TEST_F(FolderTest, EveryLinkOfAChainIsJudgedInItsOwnFolder) {
  if (!Root()) GTEST_SKIP() << "links of other users need root to plant";
  test::TempDir elsewhere, other;
  elsewhere.Write("victim", "private\n");
  const fs::path victim = elsewhere.path() / "victim";
  ASSERT_EQ(::chmod(victim.c_str(), 0600), 0);
  ASSERT_EQ(::chmod(dir.path().c_str(), 01777), 0);
  const fs::path beside = At("saved"), apart = other.path() / "saved";
  const fs::path up = fs::path("..") / dir.path().filename() / "saved";  // beside, the long way
  struct Case {
    const char* what;
    fs::path first;   // what OUTPUT's link (ours) holds
    fs::path second;  // where it leads: the second link of the chain
    mode_t secondFolderMode;
    uid_t secondOwner;
    bool followed;
  } cases[] = {
      {"a stranger's beside it", beside, beside, 01777, kStranger, false},
      {"ours beside it", beside, beside, 01777, 0, true},
      {"a stranger's in a shared folder", apart, apart, 01777, kStranger, false},
      {"a stranger's in a private folder", apart, apart, 0755, kStranger, true},
      {"a stranger's beside it, through ..", up, beside, 01777, kStranger, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("our link, then ") + c.what);
    ASSERT_EQ(::chmod(other.path().c_str(), c.secondFolderMode), 0);
    fs::create_symlink(c.first, At("OUTPUT"));
    fs::create_symlink(c.first, At("RAVELO-D.TXT"));
    fs::create_symlink(victim, c.second);
    ASSERT_EQ(::lchown(c.second.c_str(), c.secondOwner, c.secondOwner), 0);
    const std::string append = Error([&] {
      con.OpenTextAppend("OUTPUT", 2);
      con.WriteTextLine(2, "appended");
      con.CloseFile(2);
    });
    const std::string text = Error([&] { con.OpenTextInput("RAVELO-D.TXT", 1); });
    con.CloseFile();
    if (c.followed) {
      EXPECT_EQ(append, "no error");
      EXPECT_EQ(text, "no error");
      EXPECT_EQ(elsewhere.Read("victim"), "private\nappended\r\n");
    } else {
      EXPECT_EQ(append, "Permission denied: another user's link OUTPUT in OpenTextAppend");
      EXPECT_EQ(text, "Permission denied: another user's link RAVELO-D.TXT in OpenTextInput");
      EXPECT_EQ(elsewhere.Read("victim"), "private\n");
    }
    elsewhere.Write("victim", "private\n");
    for (const fs::path& p : {At("OUTPUT"), At("RAVELO-D.TXT"), c.second}) fs::remove(p);
  }
  ::chmod(dir.path().c_str(), 0755);
  ::chmod(other.path().c_str(), 0755);
}

// The kernel's protected_regular rule, whatever its switch says: in a folder that others may
// write, an existing file is written only when it belongs to the user or to the folder's owner,
// also at the end of a link; reading another user's file stays allowed.
TEST_F(FolderTest, AnotherUsersFileInASharedFolderIsReadButNotWritten) {
  if (!Root()) GTEST_SKIP() << "files of other users need root to plant";
  test::TempDir own;
  ASSERT_EQ(::chown(dir.path().c_str(), kNobody, kNobody), 0);  // the folder's owner
  struct Case {
    mode_t folderMode;
    uid_t fileOwner;
    bool viaLink;  // OUTPUT is our own link, in a folder of ours, to the file
    bool written;
  } cases[] = {
      {01777, kStranger, false, false}, {01777, kNobody, false, true},
      {01777, 0, false, true},          {00777, kStranger, false, false},
      {00755, kStranger, false, true},  {01777, kStranger, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::oct << c.folderMode << " file of " << std::dec
                                    << c.fileOwner << (c.viaLink ? " via a link" : ""));
    ASSERT_EQ(::chmod(dir.path().c_str(), c.folderMode), 0);
    for (const char* name : {"OUTPUT", "RAVELO-D.TXT"}) {
      dir.Write(name, "theirs\r\n");
      ASSERT_EQ(::chmod(At(name).c_str(), 0666), 0);
      ASSERT_EQ(::chown(At(name).c_str(), c.fileOwner, c.fileOwner), 0);
    }
    if (c.viaLink) fs::create_symlink(At("OUTPUT"), own.path() / "OUTPUT");
    HeadlessBackend keys;
    Console user(keys, c.viaLink ? own.path() : dir.path());
    const std::string append = Error([&] {
      user.OpenTextAppend("output", 2);
      user.WriteTextLine(2, "ours");
      user.CloseFile(2);
    });
    if (c.written) {
      EXPECT_EQ(append, "no error");
      EXPECT_EQ(dir.Read("OUTPUT"), "theirs\r\nours\r\n");
    } else {
      EXPECT_EQ(append, "Permission denied: another user's file OUTPUT in OpenTextAppend");
      EXPECT_EQ(dir.Read("OUTPUT"), "theirs\r\n");
    }
    con.OpenTextInput("RAVELO-D.TXT", 1);
    EXPECT_EQ(con.ReadTextLine(1), "theirs");
    con.CloseFile();
    fs::remove(own.path() / "OUTPUT");
  }
  ::chmod(dir.path().c_str(), 0755);
}

// A link swapped for another user's and back while the user's F10 runs (possible in a folder that
// everyone may write without the sticky bit) never leads the append into the other's target:
// what is judged is the link that was opened, not a second look at its name.
TEST_F(FolderTest, LinksSwappedDuringTheOpenNeverLeadToAnotherUsersTarget) {
  if (!Root()) GTEST_SKIP() << "links of other users need root to plant";
  test::TempDir elsewhere;
  elsewhere.Write("victim", "private\n");
  elsewhere.Write("saved", "");
  ASSERT_EQ(::chmod((elsewhere.path() / "victim").c_str(), 0600), 0);
  ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
  fs::create_symlink(elsewhere.path() / "saved", At("OUTPUT"));
  fs::create_symlink(elsewhere.path() / "victim", At("theirs"));
  ASSERT_EQ(::lchown(At("theirs").c_str(), kNobody, kNobody), 0);
  const pid_t swapper = ::fork();
  if (swapper == 0) {
    if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
      ::_exit(3);
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
    const std::string out = At("OUTPUT"), hold = At("hold"), theirs = At("theirs");
    while (std::chrono::steady_clock::now() < until) {
      ::rename(out.c_str(), hold.c_str());
      ::rename(theirs.c_str(), out.c_str());
      ::rename(out.c_str(), theirs.c_str());
      ::rename(hold.c_str(), out.c_str());
    }
    ::_exit(0);
  }
  int appended = 0, refused = 0;
  while (::waitpid(swapper, nullptr, WNOHANG) == 0) {
    const std::string e = Error([&] {
      con.OpenTextAppend("OUTPUT", 2);
      con.WriteTextLine(2, "x");
      con.CloseFile(2);
    });
    if (e == "no error") ++appended;
    if (e.starts_with("Permission denied: another user's link")) ++refused;
  }
  ::chmod(dir.path().c_str(), 0755);
  EXPECT_EQ(elsewhere.Read("victim"), "private\n");
  EXPECT_GT(appended, 0);
  EXPECT_GT(refused, 0) << "the swaps never met an open";
}

// An open for appending never waits: a FIFO that nobody reads and a socket fail at once.
TEST_F(FolderTest, AppendToAFifoWithoutReaderOrASocketFailsAtOnce) {
  ASSERT_EQ(::mkfifo(At("OUTPUT").c_str(), 0644), 0);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(Error([&] { con.OpenTextAppend("output", 2); }),
            "No such device or address in OpenTextAppend");
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  fs::remove(At("OUTPUT"));

  const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  const std::string path = At("OUTPUT");
  ASSERT_LT(path.size(), sizeof addr.sun_path);
  std::strcpy(addr.sun_path, path.c_str());
  ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ASSERT_EQ(::listen(s, 1), 0);
  EXPECT_EQ(Error([&] { con.OpenTextAppend("OUTPUT", 2); }),
            "No such device or address in OpenTextAppend");
  ::close(s);

  // A FIFO with a reader that takes nothing: the lines go in as far as they fit, then the append
  // stops with the failure instead of waiting for the reader.
  fs::remove(At("OUTPUT"));
  ASSERT_EQ(::mkfifo(At("OUTPUT").c_str(), 0644), 0);
  const int reader = ::open(At("OUTPUT").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  con.OpenTextAppend("OUTPUT", 2);
  for (int i = 0; i < 20000; ++i) con.WriteTextLine(2, std::string(70, 'x'));
  EXPECT_EQ(Error([&] { con.CloseFile(2); }), "Resource temporarily unavailable in CloseFile");
  ::close(reader);
}

// New files get 0666 less the umask; a replaced record file gives nothing of its own: not its
// mode, not its special bits, and a link in its place is replaced, never written through.
TEST_F(FolderTest, NewFilesGetTheUmasksModeAndTakeNothingFromTheFileTheyReplace) {
  test::TempDir elsewhere;
  const mode_t old = ::umask(027);
  struct Case {
    const char* what;
    std::function<void()> plant;
  } cases[] = {
      {"nothing there", [] {}},
      {"a planted set-id file",
       [&] {
         dir.Write("RAVELO-D.RND", "");
         ::chmod(At("RAVELO-D.RND").c_str(), 06777);
       }},
      {"a link to /dev/zero", [&] { fs::create_symlink("/dev/zero", At("RAVELO-D.RND")); }},
      {"a dangling link",
       [&] { fs::create_symlink(elsewhere.path() / "newfile", At("RAVELO-D.RND")); }},
  };
  for (bool named : {false, true}) {
    con.UseNamedTempFiles(named);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (named ? ", named temporary file" : ""));
      c.plant();
      con.OpenRecordFile("RAVELO-D.RND", 1, 80);
      EXPECT_EQ(con.FileLength(1), 0);
      con.OpenTempRecordFile("RAVELO-D.RND", 3, 80);
      con.WriteNextRecord(3);
      con.CommitFile(3);
      con.CloseFile();
      EXPECT_EQ(Mode("RAVELO-D.RND"), S_IFREG | 0640);
      EXPECT_EQ(dir.Names(), std::set<std::string>{"RAVELO-D.RND"});
      fs::remove(At("RAVELO-D.RND"));
    }
  }
  EXPECT_TRUE(fs::is_empty(elsewhere.path()));
  struct stat zero {};
  ASSERT_EQ(::stat("/dev/zero", &zero), 0);
  EXPECT_TRUE(S_ISCHR(zero.st_mode));

  con.OpenTextAppend("OUTPUT", 2);
  con.CloseFile(2);
  EXPECT_EQ(Mode("OUTPUT"), S_IFREG | 0640);
  ::umask(old);
}

// A read-only record file in a read-only folder is browsed by another user, and a read-only text
// file imported; nothing is created for it.
TEST_F(FolderTest, ReadOnlyFilesAndFoldersAreReadByAnotherUser) {
  dir.Write("RAVELO-D.RND", std::string(80, 'r'));
  dir.Write("RAVELO-D.TXT", "text\r\n");
  ASSERT_EQ(::chmod(At("RAVELO-D.RND").c_str(), 0444), 0);
  ASSERT_EQ(::chmod(At("RAVELO-D.TXT").c_str(), 0444), 0);
  ASSERT_EQ(::chmod(dir.path().c_str(), 0555), 0);
  EXPECT_TRUE(InChildAsNobody([&] {
    HeadlessBackend keys;
    Console other(keys, dir.path());
    other.OpenRecordFile("ravelo-d.rnd", 1, 80);
    other.ReadRecord(1, 1);
    other.OpenTextInput("RAVELO-D.TXT", 2);
    return other.RecordBuffer(1) == std::string(80, 'r') && other.ReadTextLine(2) == "text";
  }));
  // An import that cannot write into the folder builds its file elsewhere, without a name, and
  // reads it through the number it was kept as; two at once each have their own.
  EXPECT_TRUE(InChildAsNobody([&] {
    HeadlessBackend keys;
    Console one(keys, dir.path()), two(keys, dir.path());
    for (Console* c : {&one, &two}) {
      c->OpenTempRecordFile("RAVELO-D.RND", 3, 80);
      c->SetRecordText(3, c == &one ? "one" : "two");
      c->WriteNextRecord(3);
      c->CommitFile(3, 1);
    }
    one.ReadRecord(1, 1);
    two.ReadRecord(1, 1);
    return one.IsUnnamed(1) && two.IsUnnamed(1) && one.RecordBuffer(1).starts_with("one ") &&
           two.RecordBuffer(1).starts_with("two ") && one.FileLength(1) == 80;
  }));
  ::chmod(dir.path().c_str(), 0755);
  EXPECT_EQ(dir.Names(), (std::set<std::string>{"RAVELO-D.RND", "RAVELO-D.TXT"}));
}

// Whether a build could take its name, asked before the build: what the kernel lets a rename do.
TEST_F(FolderTest, MayReplaceOnlyWhereTheFolderLetsTheUserTakeTheName) {
  if (!Root()) GTEST_SKIP() << "files of other users need root to plant";
  enum class Held { kNothing, kOwnFile, kStrangersFile, kStrangersLink, kFolder };
  struct Case {
    const char* what;
    mode_t folderMode;
    uid_t folderOwner;
    Held held;
    bool may;
  } cases[] = {
      {"a free name in a shared folder", 01777, 0, Held::kNothing, true},
      {"our own file there", 01777, 0, Held::kOwnFile, true},
      {"another user's file there", 01777, 0, Held::kStrangersFile, false},
      {"another user's link there", 01777, 0, Held::kStrangersLink, false},
      {"another user's file in our own sticky folder", 01777, kNobody, Held::kStrangersFile, true},
      {"another user's file without the sticky bit", 00777, 0, Held::kStrangersFile, true},
      {"a folder holding the name", 00777, 0, Held::kFolder, false},
      {"a folder we may not write", 00555, kNobody, Held::kNothing, false},
  };
  const std::string name = "RAVELO-D.IDX";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    fs::remove_all(At(name));
    if (c.held == Held::kFolder) fs::create_directory(At(name));
    if (c.held == Held::kOwnFile || c.held == Held::kStrangersFile) dir.Write(name, "x");
    if (c.held == Held::kStrangersLink) fs::create_symlink("/dev/null", At(name));
    const uid_t owner = c.held == Held::kOwnFile ? kNobody : kStranger;
    if (c.held != Held::kNothing) {
      ASSERT_EQ(::lchown(At(name).c_str(), owner, owner), 0);
    }
    ASSERT_EQ(::chown(dir.path().c_str(), c.folderOwner, c.folderOwner), 0);
    ASSERT_EQ(::chmod(dir.path().c_str(), c.folderMode), 0);
    EXPECT_TRUE(InChildAsNobody([&] {
      HeadlessBackend keys;
      Console user(keys, dir.path());
      return user.MayReplace(name) == c.may;
    }));
  }
  ASSERT_EQ(::chown(dir.path().c_str(), 0, 0), 0);
  ::chmod(dir.path().c_str(), 0755);
}

// A folder that turns read-only while the import runs: the finished file is kept without its
// name and read through the number it was kept as. An unnamed one leaves nothing in the folder; a
// hidden name, which cannot go then, is a leftover that a later start removes.
TEST_F(FolderTest, AFolderThatTurnsReadOnlyDuringTheImportKeepsTheFileUnnamed) {
  if (Root()) {
    ASSERT_EQ(::chown(dir.path().c_str(), kNobody, kNobody), 0);
  }
  for (bool named : {false, true}) {
    SCOPED_TRACE(named ? "named temporary file" : "unnamed temporary file");
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    EXPECT_TRUE(InChildAsNobody([&] {
      HeadlessBackend keys;
      Console other(keys, dir.path());
      other.UseNamedTempFiles(named);
      other.OpenTempRecordFile("RAVELO-D.RND", 3, 80);
      other.SetRecordText(3, "kept");
      other.WriteNextRecord(3);
      if (::chmod(dir.path().c_str(), 0555) != 0) return false;
      other.CommitFile(3, 1);
      other.ReadRecord(1, 1);
      return other.IsUnnamed(1) && other.RecordBuffer(1).starts_with("kept ");
    }));
    ::chmod(dir.path().c_str(), 0755);
    if (!named) {
      EXPECT_TRUE(dir.Names().empty());
    }
  }
}

// A named temporary file (where there are no unnamed ones) is held locked while its import lives;
// a later start removes it once no live import holds it, and leaves other users' files alone. One
// look through the folder serves every name given, in whatever case the killed import wrote it.
TEST_F(FolderTest, LaterStartRemovesTheLeftoversOfKilledImportsOnly) {
  con.UseNamedTempFiles(true);
  auto killedImport = [&](const char* name = "RAVELO-D.RND") {
    const pid_t pid = ::fork();
    if (pid == 0) {
      HeadlessBackend keys;
      Console other(keys, dir.path());
      other.UseNamedTempFiles(true);
      other.OpenTempRecordFile(name, 3, 80);
      for (int i = 0; i < 100; ++i) other.WriteNextRecord(3);
      ::_exit(0);  // as if killed: nothing cleaned up
    }
    ::waitpid(pid, nullptr, 0);
  };
  killedImport();
  killedImport();
  killedImport("ravelo-d.key");
  killedImport("RAVELO-D.IDX");  // not among the names given below
  ASSERT_EQ(dir.Names().size(), 4u);
  std::string idx;
  for (const std::string& n : dir.Names())
    if (n.find(".IDX.") != std::string::npos) idx = n;
  ASSERT_FALSE(idx.empty());
  con.OpenTempRecordFile("RAVELO-D.RND", 3, 80);  // a live import
  ASSERT_EQ(SignalRemovals().size(), 1u);
  const std::string live = fs::path(SignalRemovals()[0]).filename();
  dir.Write(".RAVELO-D.RND.abcdef", "not a leftover of ours");
  if (Root()) {
    ASSERT_EQ(::chown(At(".RAVELO-D.RND.abcdef").c_str(), kNobody, kNobody), 0);
  }
  dir.Write(".RAVELO-D.RND.toolong", "not a temporary name");

  HeadlessBackend keys;
  Console later(keys, dir.path());
  later.RemoveLeftovers({"RAVELO-D.RND", "RAVELO-D.KEY"});
  std::set<std::string> expected{live, ".RAVELO-D.RND.toolong", idx};
  if (Root()) expected.insert(".RAVELO-D.RND.abcdef");
  EXPECT_EQ(dir.Names(), expected);

  con.CommitFile(3);
  EXPECT_EQ(fs::file_size(At("RAVELO-D.RND")), 0u);
}

}  // namespace
}  // namespace ravelo
