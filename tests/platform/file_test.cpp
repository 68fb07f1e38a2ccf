// The file layer over temporary data and user folders: resolution, reading, lines, listing,
// whole files and atomic replacement.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/file.h"
#include "support/temp_roots.h"

namespace {

std::string read_whole(const char* path, const char* mode) {
  const FileHandle h = file_open(path, mode);
  if (!h) return "<none>";
  std::string out;
  char buf[1000];
  size_t n;
  while ((n = file_read(buf, 1, sizeof buf, h)) > 0) out.append(buf, n);
  file_close(h);
  return out;
}

// Directory order is unspecified, so the names are sorted before they are compared. Names that
// begin with a dot are listed too, which lets the tests see a leftover temporary.
std::vector<std::string> folder_names(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// ---------------------------------------------------------------- the recording reader

std::vector<int32_t> g_chunks;
int32_t g_reader_budget = 0;    // bytes the stand-in gives before it reports the end
int32_t g_reader_fail_code = 0; // a code to report with a short chunk instead of the end

// Gives the smaller of the request and the remaining budget, and records the request. A request
// equal to the budget still ends in CONTENT_OK, because a code is reported only when fewer bytes
// are given than were asked for.
int32_t recording_reader(void* buffer, int32_t bytes, FileHandle, ContentError* err) {
  g_chunks.push_back(bytes);
  const int32_t n = bytes < g_reader_budget ? bytes : g_reader_budget;
  std::memset(buffer, 'z', static_cast<size_t>(n));
  g_reader_budget -= n;
  err->code = n < bytes ? (g_reader_fail_code ? g_reader_fail_code : CONTENT_END_OF_FILE) : CONTENT_OK;
  return n;
}

// The recorder's state is global, so the constructor resets the chunks, budget and code before it
// installs the reader. The destructor takes the reader out even when an ASSERT leaves the test
// early, so later tests read real files again.
struct ReaderGuard {
  explicit ReaderGuard(int32_t budget, int32_t fail_code = 0) {
    g_chunks.clear();
    g_reader_budget = budget;
    g_reader_fail_code = fail_code;
    file_set_reader(recording_reader);
  }
  ~ReaderGuard() { file_set_reader(nullptr); }
};

}  // namespace

// ---------------------------------------------------------------- resolution

TEST(FileResolve, PartsMatchIgnoringCaseAndSlashKind) {
  TempRoots roots;
  TempRoots::put(roots.data, "Graphics/fx/Spark.tga", "spark");
  EXPECT_EQ(read_whole("graphics\\FX\\spark.tga", "rb"), "spark");
  EXPECT_EQ(read_whole("GRAPHICS/fx\\SPARK.TGA", "rb"), "spark");
  // The "." part and the empty part between the doubled slashes drop out before names are matched.
  EXPECT_EQ(read_whole(".\\graphics\\\\fx\\spark.tga", "rb"), "spark");
}

TEST(FileResolve, UserFolderHidesDataFolder) {
  TempRoots roots;
  TempRoots::put(roots.data, "Sounds/hit.wav", "data");
  // Folder and file are both spelled in another case than the data folder's copy, so hiding has to
  // work on names compared without case.
  TempRoots::put(roots.user, "sounds/HIT.wav", "user");
  EXPECT_EQ(read_whole("Sounds\\hit.wav", "rb"), "user");
}

TEST(FileResolve, ExactSpellingWinsElseFirstInByteOrder) {
  TempRoots roots;
  // These three puts need a file system that tells case apart; on one that does not, they would
  // all land in one file.
  TempRoots::put(roots.data, "foo.txt", "lower");
  TempRoots::put(roots.data, "Foo.txt", "capital");
  TempRoots::put(roots.data, "FOO.txt", "upper");
  EXPECT_EQ(read_whole("foo.txt", "rb"), "lower");
  EXPECT_EQ(read_whole("Foo.txt", "rb"), "capital");
  EXPECT_EQ(read_whole("fOO.txt", "rb"), "upper");  // "FOO" < "Foo" < "foo" in byte order
}

TEST(FileResolve, RefusedPathsAndModesGiveNoHandle) {
  TempRoots roots;
  TempRoots::put(roots.data, "x", "x");
  TempRoots::put(roots.data, "a/b", "b");
  // 200 characters, a slash and 58 more make 259, the longest path that opens; 59 more make 260.
  // Both files are created, so it is the length that refuses the second and not a missing file.
  const std::string long_folder(200, 'd');
  TempRoots::put(roots.data, long_folder + "/" + std::string(58, 'f'), "259");
  TempRoots::put(roots.data, long_folder + "/" + std::string(59, 'f'), "260");
  const FileHandle longest = file_open((long_folder + "\\" + std::string(58, 'f')).c_str(), "rb");
  EXPECT_NE(longest, 0u);  // 259 characters
  file_close(longest);

  struct Case {
    const char* path;
    const char* mode;
  };
  const std::string too_long = long_folder + "\\" + std::string(59, 'f');
  // Many of these name something that is there: "a\\..\\x" would come down to the existing "x" if
  // ".." were collapsed, and "a" is a folder. The modes "a", "r+" and "q" are tried on "x", a file
  // that opens with "rb".
  const Case cases[] = {{nullptr, "rb"}, {"x", nullptr},  {"", "rb"},       {too_long.c_str(), "rb"},
                        {"a\\..\\x", "rb"}, {"..\\x", "rb"}, {"/x", "rb"},     {"\\x", "rb"},
                        {"C:x", "rb"},     {"x", "a"},      {"x", "r+"},      {"x", "q"},
                        {"a", "rb"},       {"..\\x", "wb"}, {"/tmp/x", "wb"}, {"nowhere\\x", "rb"}};
  for (const Case& c : cases) {
    EXPECT_EQ(file_open(c.path, c.mode), 0u) << (c.path ? c.path : "(null)") << " " << (c.mode ? c.mode : "(null)");
  }
  // The record describes the latest refusal, which here is the missing "nowhere\\x".
  EXPECT_EQ(file_error()->code, CONTENT_FAILED);
}

TEST(FileResolve, NormalisedPaths) {
  char out[300];
  // The return value is the number of parts kept, and the parts are joined again with forward
  // slashes.
  EXPECT_EQ(content_normalise_path("Data\\Options.dat", out, sizeof out), 2);
  EXPECT_STREQ(out, "Data/Options.dat");
  // The empty part, the "." and the trailing slash all vanish, leaving the two parts "a" and "b".
  EXPECT_EQ(content_normalise_path("a//.\\b\\", out, sizeof out), 2);
  EXPECT_STREQ(out, "a/b");
  EXPECT_EQ(content_normalise_path("a\\..b", out, sizeof out), 2);  // ".." only as a whole part
  // A ".." is refused and not collapsed, even in "a/../b", which would stay inside the root. The
  // lone "." is refused as well, since no part is left once it is dropped.
  for (const char* bad : {"..", "a/../b", "\\\\server\\x", "D:\\x", ".", "\\"}) {
    EXPECT_EQ(content_normalise_path(bad, out, sizeof out), -1) << bad;
  }
}

// ---------------------------------------------------------------- writes

TEST(FileWrite, LandsInTheUserFolderReplacingAnyCaseOfTheName) {
  TempRoots roots;
  // The existing file differs from the requested path in the case of both folder and name. The
  // write has to adopt the spelling on disk, or the folder would end up with two names that differ
  // only by case.
  TempRoots::put(roots.user, "data/OPTIONS.DAT", "old");
  TempRoots::put(roots.data, "Data/Options.dat", "shipped");
  const FileHandle h = file_open("Data\\Options.dat", "wb");
  ASSERT_NE(h, 0u);
  EXPECT_EQ(file_write("new!", 1, 4, h), 4u);
  EXPECT_TRUE(file_close(h));
  EXPECT_EQ(folder_names(roots.user + "/data"), std::vector<std::string>{"OPTIONS.DAT"});
  EXPECT_EQ(TempRoots::slurp(roots.user + "/data/OPTIONS.DAT"), "new!");
  // The shipped copy has the same name in the data folder and must keep its bytes, since writes go
  // to the user folder.
  EXPECT_EQ(TempRoots::slurp(roots.data + "/Data/Options.dat"), "shipped");
}

TEST(FileWrite, NeedsTheParentInTheUserFolder) {
  TempRoots roots;
  TempRoots::put(roots.data, "Graphics/a.tga", "a");
  // The data folder has Graphics but the user folder does not, so the open is refused and no
  // parent folder is created on the way.
  EXPECT_EQ(file_open("Graphics\\b.tga", "wb"), 0u);
  EXPECT_EQ(file_open("nothing\\b.tga", "wb"), 0u);
  // The error text quotes the path as the caller spelled it, backslash included.
  EXPECT_NE(std::strstr(file_error()->description, "nothing\\b.tga"), nullptr);
  EXPECT_FALSE(TempRoots::exists(roots.user + "/Graphics"));
}

TEST(FileWrite, MakeDirResolvesParentsAndKeepsExistingFolders) {
  TempRoots roots;
  // "movies" has to come before "movies\\movie_sound", because a folder is made only when its
  // parent is already there, as "missing\\child" shows below.
  for (const char* folder : {"data", "mod_skins", "tcache", "movies", "movies\\movie_sound", "screenshots"}) {
    EXPECT_TRUE(file_make_dir(folder)) << folder;
  }
  EXPECT_TRUE(file_make_dir("MOVIES"));  // the existing "movies"
  EXPECT_TRUE(file_make_dir("Movies\\Movie_Sound"));
  EXPECT_EQ(folder_names(roots.user),
            (std::vector<std::string>{"data", "mod_skins", "movies", "screenshots", "tcache"}));
  // One name here means that asking for "Movie_Sound" found the existing folder and did not add a
  // second one.
  EXPECT_EQ(folder_names(roots.user + "/movies"), std::vector<std::string>{"movie_sound"});
  EXPECT_FALSE(file_make_dir("missing\\child"));
  EXPECT_FALSE(file_make_dir("..\\escape"));
}

TEST(FileWrite, RemovalTouchesTheUserFolderOnly) {
  TempRoots roots;
  TempRoots::put(roots.data, "shared.txt", "data");
  TempRoots::put(roots.user, "mine.txt", "user");
  // The file can be read through the layer but lives in the data folder, so removal reports false
  // and leaves it on disk.
  EXPECT_FALSE(file_remove("shared.txt"));
  EXPECT_TRUE(TempRoots::exists(roots.data + "/shared.txt"));
  EXPECT_TRUE(file_remove("MINE.TXT"));
  EXPECT_FALSE(TempRoots::exists(roots.user + "/mine.txt"));
}

TEST(FileWrite, ChildDyingMidWriteLeavesTheOldFile) {
  TempRoots roots;
  const std::string old(24, 'o');
  TempRoots::put(roots.user, "data/Options.dat", old);
  // A real process has to die between the write and the close, so the write is done in a child
  // while the parent looks at what is left.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const FileHandle h = file_open("Data\\Options.dat", "wb");
    const size_t n = h ? file_write("new new new!", 1, 12, h) : 0;
    // _exit runs no destructors or exit handlers, so the handle is never closed and the child does
    // not go on into the remaining tests. Code 0 tells the parent that all 12 bytes were accepted
    // before the death.
    _exit(n == 12 ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(TempRoots::slurp(roots.user + "/data/Options.dat"), old);
  EXPECT_EQ(read_whole("Data\\Options.dat", "rb"), old);

  // The dead writer's temporary file is left behind; the next mount removes it, and nothing
  // else: not a file of another name, nor a temporary this process is still writing.
  EXPECT_EQ(folder_names(roots.user + "/data").size(), 2u);
  // This leftover lies two folders deep, so the cleanup has to go through subfolders. The next
  // file carries the same marker at the end of its name instead of the start, and must survive.
  TempRoots::put(roots.user, "tcache/a/.vlmr-tmp-deep", "x");
  TempRoots::put(roots.user, "tcache/keep.vlmr-tmp-", "x");
  // Opened before the mount below, so its temporary is on disk while the cleanup runs.
  const FileHandle open_write = file_open("Data\\Secrets.dat", "wb");
  ASSERT_NE(open_write, 0u);
  ASSERT_TRUE(roots.mount());
  // The count is 2 before and after, but of different files: first Options.dat and the dead
  // child's temporary, now Options.dat and the temporary behind open_write.
  EXPECT_EQ(folder_names(roots.user + "/data").size(), 2u) << "the open write's temporary stays";
  EXPECT_TRUE(file_close(open_write));
  // Secrets.dat appears under its own name only once the handle is closed; until then its bytes
  // are in the temporary.
  EXPECT_EQ(folder_names(roots.user + "/data"), (std::vector<std::string>{"Options.dat", "Secrets.dat"}));
  EXPECT_EQ(folder_names(roots.user + "/tcache/a"), std::vector<std::string>{});
  EXPECT_EQ(folder_names(roots.user + "/tcache"), (std::vector<std::string>{"a", "keep.vlmr-tmp-"}));
}

TEST(FileWrite, FailedWriteKeepsTheOldFileAndCloseSaysSo) {
  TempRoots roots;
  TempRoots::put(roots.user, "big.dat", "old contents");
  // The size limit and the ignored signal apply to a whole process, so they are set in a child and
  // cannot disturb the other tests.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // A file-size limit makes the second write fail part-way.
    std::signal(SIGXFSZ, SIG_IGN);
    // Soft and hard limit are both 100 bytes: the first block of 80 fits, and the second would end
    // at 160 and crosses the limit. SIGXFSZ has to be ignored first, because its default action
    // kills the process instead of letting the write fail with EFBIG.
    struct rlimit limit = {100, 100};
    setrlimit(RLIMIT_FSIZE, &limit);
    const FileHandle h = file_open("big.dat", "wb");
    // The exit code tells the parent which step went wrong: 2 for no handle, 1 for a write or
    // close that claimed success, 3 for a description without the system's reason.
    if (!h) _exit(2);
    const std::string block(80, 'b');
    file_write(block.data(), 1, block.size(), h);
    const size_t second = file_write(block.data(), 1, block.size(), h);
    const bool closed = file_close(h);
    if (second >= block.size() || closed) _exit(1);
    // The close names the system's reason, not only that a write failed.
    _exit(std::strstr(file_error()->description, std::strerror(EFBIG)) ? 0 : 3);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(TempRoots::slurp(roots.user + "/big.dat"), "old contents");
  EXPECT_EQ(folder_names(roots.user), std::vector<std::string>{"big.dat"});  // no temporary left
}

// ---------------------------------------------------------------- reading

TEST(FileRead, LargeReadsGoInChunksOfHalfAMebibyte) {
  // No file is opened in this test: recording_reader ignores the handle it is given, so the 7
  // passed below need not belong to anything.
  ReaderGuard guard(1000000);
  std::vector<uint8_t> buf(1000000);
  EXPECT_EQ(file_read(buf.data(), 1, buf.size(), 7), 1000000u);
  // 524288 + 475712 = 1000000. The second request matches the remaining budget exactly, so the
  // read ends without an end-of-file code.
  EXPECT_EQ(g_chunks, (std::vector<int32_t>{524288, 475712}));
}

TEST(FileRead, ChunkEndedByAnotherErrorIsNotCounted) {
  // The first chunk is filled and leaves a budget of 100. The second asks for 475712, gets 100
  // bytes with CONTENT_FAILED, and those 100 are left out, so the result is 524288 and not 524388.
  ReaderGuard guard(524288 + 100, CONTENT_FAILED);
  std::vector<uint8_t> buf(1000000);
  EXPECT_EQ(file_read(buf.data(), 1, buf.size(), 7), 524288u);
}

TEST(FileRead, ShortFileGivesWholeItemsAndEndOfFile) {
  TempRoots roots;
  TempRoots::put(roots.data, "f37", std::string(37, 'x'));
  const FileHandle h = file_open("f37", "rb");
  ASSERT_NE(h, 0u);
  uint32_t items[10];
  // 40 bytes are asked for and 37 are there: nine whole items of 4, with one byte left over that
  // is not counted.
  EXPECT_EQ(file_read(items, 4, 10, h), 9u);
  EXPECT_EQ(file_error()->code, CONTENT_END_OF_FILE);
  file_close(h);
}

TEST(FileRead, RefusedRequestsGiveZero) {
  TempRoots roots;
  TempRoots::put(roots.data, "f", "abcdef");
  const FileHandle h = file_open("f", "rb");
  char buf[8];
  EXPECT_EQ(file_read(buf, 0, 4, h), 0u);
  EXPECT_EQ(file_read(buf, 4, 0, h), 0u);
  EXPECT_EQ(file_read(nullptr, 1, 4, h), 0u);
  // On size_t this product wraps round to 0, so the sizes have to be checked before they are
  // multiplied.
  EXPECT_EQ(file_read(buf, SIZE_MAX / 2 + 1, 2, h), 0u);
  EXPECT_EQ(file_read(buf, 1, 6, h), 6u);  // nothing was consumed by the refusals
  file_close(h);
}

TEST(FileRead, EachThreadHasItsOwnErrorRecord) {
  TempRoots roots;
  TempRoots::put(roots.data, "short", "ab");
  TempRoots::put(roots.data, "long", std::string(100, 'l'));
  const FileHandle h = file_open("short", "rb");
  char buf[16];
  EXPECT_EQ(file_read(buf, 1, 16, h), 2u);
  EXPECT_EQ(file_error()->code, CONTENT_END_OF_FILE);
  // Starts at -1 so that a thread that never stored its code cannot pass for CONTENT_OK.
  int32_t other_code = -1;
  std::thread([&] {
    const FileHandle g = file_open("long", "rb");
    char b[16];
    // Takes 16 of 100 bytes and so ends in CONTENT_OK on this thread. With one shared record, that
    // would replace the end-of-file code the main thread checks after the join.
    file_read(b, 1, 16, g);
    other_code = file_error()->code;
    file_close(g);
  }).join();
  EXPECT_EQ(other_code, CONTENT_OK);
  EXPECT_EQ(file_error()->code, CONTENT_END_OF_FILE);
  file_close(h);
}

TEST(FileRead, LocalCopyOfAMissingFileNamesIt) {
  TempRoots roots;
  TempRoots::put(roots.data, "Graphics/VLMR_FONT.ttf", "font");
  char path[4096];
  ContentError err = {};
  ASSERT_TRUE(content_get_local_copy("graphics\\vlmr_font.TTF", path, sizeof path, &err));
  // The returned path has the spelling on disk, not the one asked for, so it can be handed to code
  // that opens files directly.
  EXPECT_EQ(std::string(path), roots.data + "/Graphics/VLMR_FONT.ttf");
  EXPECT_FALSE(content_get_local_copy("Graphics\\Film_Full.bik", path, sizeof path, &err));
  EXPECT_NE(err.code, CONTENT_OK);
  EXPECT_NE(std::strstr(err.description, "Graphics\\Film_Full.bik"), nullptr) << err.description;
}

TEST(FileRead, FoldersDoNotOpenAsFiles) {
  TempRoots roots;
  TempRoots::put(roots.data, "Graphics/a", "a");
  EXPECT_EQ(file_open("graphics", "rb"), 0u);
  EXPECT_FALSE(file_exists("graphics", true));
  // A file in another case is found with either value of the second argument, while a folder or an
  // empty path is not a file.
  EXPECT_TRUE(file_exists("GRAPHICS\\A", true));
  EXPECT_TRUE(file_exists("GRAPHICS\\A", false));
  EXPECT_FALSE(file_exists("", true));
}

// ---------------------------------------------------------------- lines and positions

TEST(FileLines, GetsSplitsAtNewlinesAndEndsAtTheEnd) {
  TempRoots roots;
  TempRoots::put(roots.data, "ab", "a\nb");
  const FileHandle h = file_open("ab", "rb");
  char line[16];
  char* end = file_gets(line, sizeof line, h);
  ASSERT_NE(end, nullptr);
  EXPECT_STREQ(line, "a\n");
  // The result points at the terminating zero, two characters in, where the C library's fgets
  // would return the start of the buffer.
  EXPECT_EQ(end, line + 2);
  // The last line has no newline and is still given; null comes only from the call after it.
  ASSERT_NE(file_gets(line, sizeof line, h), nullptr);
  EXPECT_STREQ(line, "b");
  EXPECT_EQ(file_gets(line, sizeof line, h), nullptr);
  file_close(h);

  const FileHandle g = file_open("ab", "rb");
  // A size of 1 has room for the zero alone, so the line is empty and the result null. Nothing is
  // consumed: the next call still gets the "a".
  EXPECT_EQ(file_gets(line, 1, g), nullptr);
  EXPECT_STREQ(line, "");
  ASSERT_NE(file_gets(line, 2, g), nullptr);  // room for one byte
  EXPECT_STREQ(line, "a");
  file_close(g);
}

TEST(FileLines, TextModeDropsCarriageReturnsBeforeNewlines) {
  TempRoots roots;
  // Only a carriage return directly before a newline is dropped. The doubled one after "two" and
  // the one that ends the file stay.
  TempRoots::put(roots.data, "crlf", "one\r\ntwo\r\rx\r");
  EXPECT_EQ(read_whole("crlf", "r"), "one\ntwo\r\rx\r");
  EXPECT_EQ(read_whole("crlf", "rb"), "one\r\ntwo\r\rx\r");
  const FileHandle h = file_open("crlf", "r");
  char line[16];
  file_gets(line, sizeof line, h);
  EXPECT_STREQ(line, "one\n");
  // "one", the dropped carriage return and the newline make 5, although the line holds 4
  // characters.
  EXPECT_EQ(file_tell(h), 5);  // positions count the bytes on disk
  file_close(h);
}

TEST(FileLines, TextModeHandlesPairsSplitAcrossReads) {
  TempRoots roots;
  // Pairs that straddle the reader's internal buffer and the layer's 512 KiB chunks.
  std::string raw;
  std::string expected;
  // Each value is the offset of a carriage return. For 65535, 131071 and 524287 the newline falls
  // on 65536, 131072 and 524288, the first byte of the next block; 600000 is a pair away from
  // those edges.
  for (size_t at : {size_t{65535}, size_t{131071}, size_t{524287}, size_t{600000}}) {
    // Measured against raw and not expected, because the offsets are positions on disk and
    // expected falls one byte behind with each pair. The second fill is 131071 - 65537 = 65534.
    const size_t fill = at - raw.size();
    raw += std::string(fill, 'x');
    expected += std::string(fill, 'x');
    raw += "\r\n";
    expected += "\n";
  }
  raw += "end";
  expected += "end";
  TempRoots::put(roots.data, "big.txt", raw);
  // The text is four bytes shorter than raw once the pairs are translated, so this read runs into
  // the end of the file and n is less than the buffer.
  std::vector<char> buf(raw.size());
  const FileHandle h = file_open("big.txt", "r");
  const size_t n = file_read(buf.data(), 1, buf.size(), h);
  file_close(h);
  EXPECT_EQ(std::string(buf.data(), n), expected);
  // The same one byte at a time.
  const FileHandle g = file_open("big.txt", "r");
  std::string lines;
  // Larger than the whole file of 600005 bytes, so no line is split for lack of room.
  char line[700000];
  while (file_gets(line, sizeof line, g)) lines += line;
  file_close(g);
  EXPECT_EQ(lines, expected);
}

TEST(FileLines, SeekTellAndEnd) {
  TempRoots roots;
  TempRoots::put(roots.data, "abcd", "abcd");
  const FileHandle h = file_open("abcd", "rb");
  char buf[4];
  ASSERT_EQ(file_read(buf, 1, 2, h), 2u);
  // 3 is not one of the origins 0 (start), 1 (current) and 2 (end). The refusal leaves the
  // position at 2, as the tell below shows.
  EXPECT_EQ(file_seek(h, 0, 3), -1);
  EXPECT_FALSE(file_at_end(h));
  EXPECT_EQ(file_tell(h), 2);
  ASSERT_EQ(file_read(buf, 1, 2, h), 2u);
  EXPECT_EQ(std::string(buf, 2), "cd");
  // True as soon as the fourth byte has been read; no further read has to fail first, as it would
  // with the C library's feof.
  EXPECT_TRUE(file_at_end(h));
  EXPECT_EQ(file_seek(h, -1, 2), 0);
  EXPECT_EQ(file_tell(h), 3);
  // From position 3 this would land at -7, before the start of the file.
  EXPECT_EQ(file_seek(h, -10, 1), -1);
  EXPECT_EQ(file_tell(0), -1);
  EXPECT_EQ(file_error()->code, CONTENT_FAILED);
  file_close(h);
}

TEST(FileLines, UnknownSeekOriginLeavesTheRecordAlone) {
  TempRoots roots;
  TempRoots::put(roots.data, "ab", "ab");
  const FileHandle h = file_open("ab", "rb");
  char buf[4];
  // Asks for 4 bytes of 2 to put the end-of-file code in the record. The refused seeks must not
  // replace it, unlike the tell on handle 0 in the test above, which does set the record.
  file_read(buf, 1, 4, h);
  ASSERT_EQ(file_error()->code, CONTENT_END_OF_FILE);
  EXPECT_EQ(file_seek(h, 0, 3), -1);
  EXPECT_EQ(file_seek(h, 0, -1), -1);
  EXPECT_EQ(file_error()->code, CONTENT_END_OF_FILE);
  file_close(h);
}

// ---------------------------------------------------------------- listing

TEST(FileFind, MergesBothFoldersSortedIgnoringCase) {
  TempRoots roots;
  TempRoots::put(roots.data, "list/b.txt", "1");
  TempRoots::put(roots.data, "list/A.txt", "22");
  TempRoots::put(roots.data, "list/sub/x", "");
  // Hides A.txt from the data folder, so the merged list has one entry for that name, with the
  // user folder's spelling and size.
  TempRoots::put(roots.user, "LIST/a.TXT", "333");
  TempRoots::put(roots.user, "LIST/C.txt", "4444");
  // An unfinished write in the folder is not an entry.
  const FileHandle pending = file_open("list\\pending.txt", "wb");
  ASSERT_NE(pending, 0u);

  FileFindData e;
  const int32_t s = file_find_first("List\\*", 0, &e);
  ASSERT_NE(s, -1);
  std::vector<std::string> names;
  std::vector<int32_t> attrs;
  std::vector<uint32_t> sizes;
  int32_t r = 0;
  // file_find_first has already filled e, so the body runs before the first file_find_next. The -1
  // that ends the loop means there are no more entries.
  for (; r == 0; r = file_find_next(s, &e)) {
    names.push_back(e.name);
    attrs.push_back(e.attributes);
    sizes.push_back(e.size);
  }
  EXPECT_EQ(r, -1);
  file_find_close(s);
  // Plain byte order would put "C.txt" before "a.TXT" and "b.txt".
  EXPECT_EQ(names, (std::vector<std::string>{"a.TXT", "b.txt", "C.txt", "sub"}));
  // The 16 marks the folder "sub"; plain files have 0.
  EXPECT_EQ(attrs, (std::vector<int32_t>{0, 0, 0, 16}));
  EXPECT_EQ(sizes[0], 3u);  // the user folder's copy
  EXPECT_GT(e.write_time, 0);
  file_close(pending);
}

TEST(FileFind, FiltersAndMisses) {
  TempRoots roots;
  TempRoots::put(roots.data, "d/x.tga", "");
  FileFindData e;
  for (int32_t filter : {0, 1, 2}) {
    const int32_t s = file_find_first("D\\*.TGA", filter, &e);
    EXPECT_NE(s, -1) << filter;
    EXPECT_STREQ(e.name, "x.tga");
    file_find_close(s);
  }
  // Filter 3 finds nothing, although the same pattern matched x.tga with 0, 1 and 2.
  EXPECT_EQ(file_find_first("d\\*.tga", 3, &e), -1);
  EXPECT_EQ(file_find_first("d\\*.png", 0, &e), -1);
  EXPECT_EQ(file_find_first("nowhere\\*", 0, &e), -1);
  EXPECT_EQ(file_find_first("..\\*", 0, &e), -1);
}

TEST(FileListDir, ListsFilesByPathWithoutTheirLastExtension) {
  TempRoots roots;
  const std::string long_name(70, 'n');
  TempRoots::put(roots.data, "mod_skins/a.b.tga", "");
  TempRoots::put(roots.user, "Mod_Skins/Zed.TGA", "");
  TempRoots::put(roots.data, "mod_skins/" + long_name + ".tga", "");
  // Makes folder.tga a folder: it matches the pattern but must not be listed.
  TempRoots::put(roots.data, "mod_skins/folder.tga/inner", "");
  TempRoots::put(roots.data, "mod_skins/other.png", "");
  // The working directory is compared before and after, since listing a folder by path must not
  // move the process there.
  char before[4096];
  ASSERT_NE(getcwd(before, sizeof before), nullptr);

  char rows[8][64] = {};
  // Three of the five entries are listed, sorted without regard to case. "a.b.tga" loses only its
  // last extension, and the 70-character name is cut to 63 so that its zero fits in the 64-byte
  // row.
  EXPECT_EQ(file_list_dir(".", "mod_skins\\*.tga", rows, 8, 0), 3);
  EXPECT_STREQ(rows[0], "a.b");
  EXPECT_EQ(std::string(rows[1]), std::string(63, 'n'));
  EXPECT_STREQ(rows[2], "Zed");
  EXPECT_STREQ(rows[3], "");

  char after[4096];
  ASSERT_NE(getcwd(after, sizeof after), nullptr);
  EXPECT_STREQ(before, after);
}

TEST(FileListDir, StopsAtTheLimitBeforeCopying) {
  TempRoots roots;
  for (int i = 0; i < 10; ++i) TempRoots::put(roots.data, "skins/s" + std::to_string(i) + ".tga", "");
  // One row more than the limit of 256 passed below, so that a write past the limit would show in
  // the guard text.
  static char rows[257][64];
  std::memset(rows, 0, sizeof rows);
  std::strcpy(rows[256], "guard");
  // Filling starts at row 250, so 256 - 250 = 6 of the ten names fit: s0 to s5.
  EXPECT_EQ(file_list_dir("skins", "*.tga", rows, 256, 250), 6);
  EXPECT_STREQ(rows[249], "");
  EXPECT_STREQ(rows[250], "s0");
  EXPECT_STREQ(rows[255], "s5");
  EXPECT_STREQ(rows[256], "guard");
  // Starting at the limit leaves no room, so nothing is copied and the count is 0.
  EXPECT_EQ(file_list_dir("skins", "*.tga", rows, 256, 256), 0);
  EXPECT_STREQ(rows[256], "guard");
}

// ---------------------------------------------------------------- whole files

TEST(FileReadAll, GivesEveryBytePlusAZero) {
  TempRoots roots;
  // The length is given because the text holds a zero byte, at which the constructor would
  // otherwise stop. The carriage return has to survive too, so the file must be read untranslated.
  const std::string bytes("a\0b\r\nc", 6);
  TempRoots::put(roots.data, "whole.bin", bytes);
  uint8_t* data = nullptr;
  int32_t size = -1;
  ASSERT_TRUE(file_read_all("WHOLE.bin", &data, &size));
  ASSERT_EQ(size, 6);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(data), 6), bytes);
  // The extra zero lies one past size and is not counted in it.
  EXPECT_EQ(data[6], 0);
  // The buffer belongs to the caller and is released with free, not delete.
  std::free(data);

  TempRoots::put(roots.data, "empty", "");
  ASSERT_TRUE(file_read_all("empty", &data, &size));
  EXPECT_EQ(size, 0);
  EXPECT_EQ(data[0], 0);
  std::free(data);

  // A failed call resets both outputs, so data no longer holds the pointer freed above.
  EXPECT_FALSE(file_read_all("missing", &data, &size));
  EXPECT_EQ(data, nullptr);
  EXPECT_EQ(size, 0);
}

TEST(FileReadAll, ShortReadIsAFailure) {
  TempRoots roots;
  TempRoots::put(roots.data, "whole.bin", std::string(100, 'w'));
  // The file on disk has 100 bytes, but the reader reports the end after 60, as if it had shrunk
  // after its size was taken.
  ReaderGuard guard(60);
  // Starts as a value that is not null, so the check below proves that the failed call wrote to
  // it.
  uint8_t* data = reinterpret_cast<uint8_t*>(1);
  int32_t size = -1;
  EXPECT_FALSE(file_read_all("whole.bin", &data, &size));
  EXPECT_EQ(data, nullptr);
  EXPECT_EQ(size, 0);
}

TEST(FileNames, SafeNames) {
  for (const char* good : {"skin", "my skin.tga", "a.b", "\xe9t\xe9"}) EXPECT_TRUE(file_is_safe_name(good)) << good;
  // "a..b" is refused here, although content_normalise_path accepts ".." inside a longer part.
  // Bytes above 0x7f, as in the accepted name above, are allowed, while control characters and
  // 0x7f are not.
  for (const char* bad : {"", "a/b", "a\\b", "..", "a..b", "x\ny", "tab\t", "\x7f"}) {
    EXPECT_FALSE(file_is_safe_name(bad)) << bad;
  }
  EXPECT_FALSE(file_is_safe_name(nullptr));
}

TEST(FileThreads, SeveralThreadsShareTheTables) {
  TempRoots roots;
  for (int t = 0; t < 4; ++t) TempRoots::put(roots.data, "t" + std::to_string(t), std::string(300, 'a' + t));
  // Each thread writes only its own element, so no lock is needed, and the joins come before the
  // vector is read.
  std::vector<int> good(4, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t, &good] {
      const std::string name = "T" + std::to_string(t);
      for (int i = 0; i < 100; ++i) {
        // The files hold no carriage returns, so text and binary mode must give the same 300
        // bytes. Every round also opens and closes a handle and a search, so the threads keep
        // competing for both.
        const std::string bytes = read_whole(name.c_str(), i % 2 ? "r" : "rb");
        FileFindData e;
        const int32_t s = file_find_first("t*", 0, &e);
        if (s != -1) file_find_close(s);
        good[t] += bytes == std::string(300, 'a' + t) && s != -1;
      }
    });
  }
  for (std::thread& th : threads) th.join();
  EXPECT_EQ(good, std::vector<int>(4, 100));
}
