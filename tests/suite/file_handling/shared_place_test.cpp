// What the component does to a shared place, whatever kind of place that is.
#include "tests/suite/file_handling/shared_place.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <functional>
#include <initializer_list>

#include "platform/automation/error.hpp"
#include "tests/support/raised_error.hpp"

namespace orvane_test {
namespace {

namespace fs = std::filesystem;
using OrvCommonMTS::FolderKind;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

automation::Variant Names(const std::vector<std::string>& names) {
  return automation::VariantArray(names.begin(), names.end());
}

class SharedPlaceTest : public ::testing::TestWithParam<std::string> {
 protected:
  automation::Variant DeleteListed(const std::vector<std::string>& names, FolderKind kind) {
    return farm.Handling()->DeleteListedItems(farm.place.FtpPath(), Names(names), kind);
  }
  automation::Variant DeleteAged(std::int32_t keepMinutes, FolderKind kind) {
    return farm.Handling()->DeleteAgedFiles(farm.place.FtpPath(), keepMinutes, kind);
  }

  Farm farm{GetParam()};
  const SharedPlace& place = farm.place;
};

INSTANTIATE_TEST_SUITE_P(Places, SharedPlaceTest, ::testing::ValuesIn(KindsOfPlace()),
                         [](const auto& place) { return place.param; });

TEST_P(SharedPlaceTest, DeletesTheListedChatFilesAndNothingElse) {
  place.AddFile("CHAT/s1.txt");
  place.AddFile("CHAT/s2.txt");
  place.AddFile("CHAT/s3.txt");
  place.AddFile("HTML/s1.txt");

  EXPECT_EQ(DeleteListed({"s1.txt", "s3.txt"}, FolderKind::Chat), automation::Variant(2));

  EXPECT_THAT(place.Contents(), ElementsAre("CHAT/", "CHAT/s2.txt", "HTML/", "HTML/s1.txt"));
  EXPECT_THAT(*farm.runtime.log, IsEmpty());
}

TEST_P(SharedPlaceTest, DeletesAttachmentFoldersWithEverythingInside) {
  place.AddFile("SRATTACHMENTS/17Q/a.txt");
  place.AddFile("SRATTACHMENTS/17Q/.hidden");
  place.AddFile("SRATTACHMENTS/17Q/deep/er/b.txt");
  place.AddFolder("SRATTACHMENTS/17Q/empty");
  place.AddFile("SRATTACHMENTS/18Q/a.txt");
  place.AddFile("SRATTACHMENTS/17A/a.txt");

  EXPECT_EQ(DeleteListed({"17Q"}, FolderKind::QuestionFolders), automation::Variant(1));

  EXPECT_THAT(place.Contents(), ElementsAre("SRATTACHMENTS/", "SRATTACHMENTS/17A/", "SRATTACHMENTS/17A/a.txt",
                                            "SRATTACHMENTS/18Q/", "SRATTACHMENTS/18Q/a.txt"));
}

TEST_P(SharedPlaceTest, DeletesTheListedFilesInsideAttachmentFoldersAndLeavesTheFolders) {
  place.AddFile("SRATTACHMENTS/17A/report.txt");
  place.AddFile("SRATTACHMENTS/17A/other.txt");
  place.AddFile("SRATTACHMENTS/18Q/report.txt");

  EXPECT_EQ(DeleteListed({"17A\\report.txt", "18Q\\report.txt"}, FolderKind::OldAttachmentFiles),
            automation::Variant(2));

  EXPECT_THAT(place.Contents(), ElementsAre("SRATTACHMENTS/", "SRATTACHMENTS/17A/",
                                            "SRATTACHMENTS/17A/other.txt", "SRATTACHMENTS/18Q/"));
}

TEST_P(SharedPlaceTest, ALinkInsideADeletedFolderGoesAndWhatItLeadsToStays) {
  place.AddFile("Archives/precious.xml");
  place.AddFile("SRATTACHMENTS/17Q/deep/a.txt");
  fs::create_directory_symlink("../../../Archives", place.Root() / "SRATTACHMENTS/17Q/deep/link");
  fs::create_symlink("../../Archives/precious.xml", place.Root() / "SRATTACHMENTS/17Q/file-link");

  DeleteListed({"17Q"}, FolderKind::QuestionFolders);

  EXPECT_THAT(place.Contents(), ElementsAre("Archives/", "Archives/precious.xml", "SRATTACHMENTS/"));
}

TEST_P(SharedPlaceTest, ALinkInPlaceOfAnAttachmentFolderIsRemovedAsALink) {
  place.AddFile("Archives/precious.xml");
  place.AddFolder("SRATTACHMENTS");
  fs::create_directory_symlink("../Archives", place.Root() / "SRATTACHMENTS/17Q");

  EXPECT_EQ(DeleteListed({"17Q"}, FolderKind::QuestionFolders), automation::Variant(1));

  EXPECT_THAT(place.Contents(), ElementsAre("Archives/", "Archives/precious.xml", "SRATTACHMENTS/"));
}

TEST_P(SharedPlaceTest, AFileIsNotDeletedThroughALinkedAttachmentFolder) {
  place.AddFile("Archives/precious.xml");
  place.AddFolder("SRATTACHMENTS");
  fs::create_directory_symlink("../Archives", place.Root() / "SRATTACHMENTS/17A");

  const automation::Error error =
      ErrorOf([&] { DeleteListed({"17A\\precious.xml"}, FolderKind::OldAttachmentFiles); });

  EXPECT_EQ(error.Number(), 75);
  EXPECT_THAT(error.Description(), HasSubstr("is a link"));
  EXPECT_TRUE(fs::exists(place.Root() / "Archives/precious.xml"));
}

TEST_P(SharedPlaceTest, RefusesNamesThatWouldLeaveTheFolderAndSaysSoInTheLog) {
  place.AddFile("outside.txt");
  place.AddFile("CHAT/inside.txt");

  EXPECT_EQ(DeleteListed({"..\\outside.txt", "inside.txt"}, FolderKind::Chat), automation::Variant(1));

  EXPECT_THAT(place.Contents(), ElementsAre("CHAT/", "outside.txt"));
  EXPECT_THAT(*farm.runtime.log,
              ElementsAre(LogEntry{"OrvCommonMTS.FileHandling",
                                   "OrvCommonMTS.FileHandling.DeleteListedItems refused the name "
                                   "\"..\\outside.txt\" in CHAT: it would leave its folder.",
                                   0}));
}

TEST_P(SharedPlaceTest, AnEmptySlotOfTheListIsNoName) {
  place.AddFile("SRATTACHMENTS/17Q/a.txt");
  place.AddFile("SRATTACHMENTS/18Q/a.txt");

  EXPECT_EQ(DeleteListed({"17Q", "", ""}, FolderKind::QuestionFolders), automation::Variant(1));

  EXPECT_THAT(place.Contents(),
              ElementsAre("SRATTACHMENTS/", "SRATTACHMENTS/18Q/", "SRATTACHMENTS/18Q/a.txt"));
  EXPECT_THAT(*farm.runtime.log, IsEmpty());
}

TEST_P(SharedPlaceTest, WhatIsGoneAlreadyIsNoFailure) {
  place.AddFile("CHAT/s1.txt");
  place.AddFolder("SRATTACHMENTS/17A");

  EXPECT_EQ(DeleteListed({"gone.txt", "s1.txt"}, FolderKind::Chat), automation::Variant(1));
  EXPECT_EQ(DeleteListed({"17Q", "18Q"}, FolderKind::QuestionFolders), automation::Variant(0));
  EXPECT_EQ(DeleteListed({"17A\\gone.txt", "18A\\gone.txt"}, FolderKind::OldAttachmentFiles),
            automation::Variant(0));
}

TEST_P(SharedPlaceTest, AMissingFolderIsAnEmptyOne) {
  EXPECT_EQ(DeleteListed({"s1.txt"}, FolderKind::Chat), automation::Variant(0));
  EXPECT_EQ(DeleteAged(60, FolderKind::Dispatch), automation::Variant(0));
}

TEST_P(SharedPlaceTest, AnItemThatStaysIsNamedInTheErrorAfterTheOthersAreGone) {
  place.AddFolder("CHAT/stubborn/inside");
  place.AddFile("CHAT/s1.txt");

  const automation::Error error = ErrorOf([&] { DeleteListed({"stubborn", "s1.txt"}, FolderKind::Chat); });

  EXPECT_EQ(error.Number(), 75);
  EXPECT_EQ(error.Source(), "OrvCommonMTS.FileHandling");
  EXPECT_THAT(error.Description(), HasSubstr("1 of 2 items could not be deleted: stubborn: "));
  EXPECT_THAT(place.Contents(), ElementsAre("CHAT/", "CHAT/stubborn/", "CHAT/stubborn/inside/"));
}

TEST_P(SharedPlaceTest, TakesNamesThatAreUnusualButHarmless) {
  const std::string longest(255, 'n');
  const std::vector<std::string> names = {
      "it's",      "two  blanks", "Größe-Øst-日本", "100%25#?.txt", "-r",     "[a]*",      "~root",
      "a;b&c|d$e", longest,       "..hidden",       "trailing ",    "x -> y", "\"quoted\""};
  for (const std::string& name : names) place.AddFile(fs::path("CHAT") / name);
  place.AddFile("CHAT/other");

  EXPECT_EQ(DeleteListed(names, FolderKind::Chat),
            automation::Variant(static_cast<std::int32_t>(names.size())));

  EXPECT_THAT(place.Contents(), ElementsAre("CHAT/", "CHAT/other"));
  EXPECT_THAT(*farm.runtime.log, IsEmpty());
}

TEST_P(SharedPlaceTest, AFolderFullOfUnusualNamesIsDeletedWhole) {
  for (const char* name :
       {"it's", "  two  blanks", "Größe-Øst-日本", "100%25#?.txt", "-r", "[a]*", "x -> y"}) {
    place.AddFile(fs::path("SRATTACHMENTS/17Q") / name);
    place.AddFile(fs::path("SRATTACHMENTS/17Q/folders") / name / "file");
  }

  EXPECT_EQ(DeleteListed({"17Q"}, FolderKind::QuestionFolders), automation::Variant(1));

  EXPECT_THAT(place.Contents(), ElementsAre("SRATTACHMENTS/"));
}

TEST_P(SharedPlaceTest, FindsAFolderThatIsSpeltInAnotherCase) {
  place.AddFile("chat/s1.txt");

  EXPECT_EQ(DeleteListed({"s1.txt"}, FolderKind::Chat), automation::Variant(1));

  EXPECT_THAT(place.Contents(), ElementsAre("chat/"));
}

TEST_P(SharedPlaceTest, PrefersTheFolderThatIsSpeltExactly) {
  place.AddFile("chat/s1.txt");
  place.AddFile("CHAT/s1.txt");

  DeleteListed({"s1.txt"}, FolderKind::Chat);

  EXPECT_THAT(place.Contents(), ElementsAre("CHAT/", "chat/", "chat/s1.txt"));
}

TEST_P(SharedPlaceTest, AgedFilesAreThoseUnusedForLongerThanTheKeepPeriod) {
  place.AddFile("DispatchFiles/week.xml", "x", 7 * 24 * 60);
  place.AddFile("DispatchFiles/old.xml", "x", 62);
  place.AddFile("DispatchFiles/young.xml", "x", 58);
  place.AddFile("DispatchFiles/new.xml", "x", 0);
  place.AddFile("DispatchFiles/tomorrow.xml", "x", -24 * 60);
  place.AddFile("DispatchFiles/sub/week.xml", "x", 7 * 24 * 60);
  place.AddFile("tempAttachments/week.xml", "x", 7 * 24 * 60);

  EXPECT_EQ(DeleteAged(60, FolderKind::Dispatch), automation::Variant(2));

  EXPECT_THAT(place.Contents(),
              ElementsAre("DispatchFiles/", "DispatchFiles/new.xml", "DispatchFiles/sub/",
                          "DispatchFiles/sub/week.xml", "DispatchFiles/tomorrow.xml",
                          "DispatchFiles/young.xml", "tempAttachments/", "tempAttachments/week.xml"));
}

TEST_P(SharedPlaceTest, AFileThatIsExactlyAsOldAsTheKeepPeriodStays) {
  // Anew until the call saw the second that the file was made for. By the clock that the call reads:
  // std::time may be some milliseconds behind it.
  const auto second = [] { return std::chrono::system_clock::to_time_t(std::chrono::system_clock::now()); };
  std::time_t now = 0;
  do {
    now = second();
    place.AddFile("CHAT/exact", "x", now - 3600, now - 3600);
    place.AddFile("CHAT/older", "x", now - 3601, now - 3601);
    DeleteAged(60, FolderKind::Chat);
  } while (second() != now);

  EXPECT_THAT(place.Contents(), ElementsAre("CHAT/", "CHAT/exact"));
}

TEST_P(SharedPlaceTest, EachKindAgesOutAFolderOfItsOwn) {
  place.AddFile("DispatchFiles/old", "x", 600);
  place.AddFile("tempAttachments/old", "x", 600);
  place.AddFile("CHAT/old", "x", 600);

  DeleteAged(60, FolderKind::TempAttachments);
  EXPECT_THAT(place.Contents(),
              ElementsAre("CHAT/", "CHAT/old", "DispatchFiles/", "DispatchFiles/old", "tempAttachments/"));
  DeleteAged(60, FolderKind::Chat);
  EXPECT_THAT(place.Contents(),
              ElementsAre("CHAT/", "DispatchFiles/", "DispatchFiles/old", "tempAttachments/"));
}

TEST_P(SharedPlaceTest, WithoutAKeepPeriodNothingIsDeletedByAge) {
  place.AddFile("CHAT/old", "x", 600);

  EXPECT_EQ(DeleteAged(0, FolderKind::Chat), automation::Variant(0));
  EXPECT_EQ(DeleteAged(-60, FolderKind::Chat), automation::Variant(0));

  EXPECT_THAT(place.Contents(), ElementsAre("CHAT/", "CHAT/old"));
}

TEST_P(SharedPlaceTest, AFolderOrALinkToOneIsNeverDeletedByAge) {
  place.AddFolder("CHAT/folder");
  place.AddFile("Archives/precious.xml", "x", 600);
  fs::create_directory_symlink("../Archives", place.Root() / "CHAT/link");

  EXPECT_EQ(DeleteAged(1, FolderKind::Chat), automation::Variant(0));

  EXPECT_THAT(place.Contents(),
              ElementsAre("Archives/", "Archives/precious.xml", "CHAT/", "CHAT/folder/", "CHAT/link"));
}

TEST_P(SharedPlaceTest, RefusesKindsThatAnOperationDoesNotKnow) {
  EXPECT_EQ(ErrorOf([&] { DeleteAged(60, FolderKind::QuestionFolders); }).Number(), 5);
  EXPECT_EQ(ErrorOf([&] { DeleteAged(60, FolderKind::Archives); }).Number(), 5);
  EXPECT_EQ(ErrorOf([&] { DeleteAged(60, static_cast<FolderKind>(99)); }).Number(), 5);
  EXPECT_EQ(ErrorOf([&] { DeleteListed({"a"}, FolderKind::Archives); }).Number(), 5);
  EXPECT_EQ(ErrorOf([&] {
              farm.Handling()->DeleteListedItems(place.FtpPath(), "no list", FolderKind::Chat);
            }).Number(),
            13);
}

TEST_P(SharedPlaceTest, TheLongestKeepPeriodThatASettingCanHoldKeepsEveryFile) {
  place.AddFile("CHAT/s1.txt");
  EXPECT_EQ(automation::ToInt32(DeleteAged(35'791'394 * 60, FolderKind::Chat)), 0);
  EXPECT_THAT(place.Contents(), ElementsAre("CHAT/", "CHAT/s1.txt"));
}

TEST_P(SharedPlaceTest, AMissingRootIsAnErrorAndNotAnEmptyPlace) {
  const automation::Error error =
      ErrorOf([&] { farm.Handling()->DeleteAgedFiles(place.FtpPath() + "/nowhere", 60, FolderKind::Chat); });
  EXPECT_EQ(error.Number(), 76);
  EXPECT_THAT(error.Description(), HasSubstr("nowhere"));
}

// A NUL would end the path early, and a deletion would empty the folder above; a line break would end the
// command that the path is sent in.
TEST_P(SharedPlaceTest, APathWithAControlCharacterIsUsedByNoMember) {
  place.AddFile("CHAT/s1.txt", "x", 600);
  place.AddFile("SRATTACHMENTS/17Q/a.txt");
  place.AddFile("Archives/a.xml", "shared");
  const std::vector<std::string> before = place.Contents();
  const fs::path target = farm.data.Write("Archives/a.xml", "mine");
  const automation::VariantArray archives = {std::int16_t{13}};
  for (const auto& [control, shown] : {std::pair(std::string("\0", 1), "\\x00"),
                                       {std::string("\r\nDELE x"), "\\x0D"},
                                       {std::string("\x7F"), "\\x7F"}}) {
    for (const std::string& path : {place.FtpPath() + control, place.FtpPath() + control + "/below"}) {
      farm.sharedPath = path;
      const OrvCommonMTS::FileHandlingPtr handling = farm.Handling();
      for (const std::function<void()>& call : std::initializer_list<std::function<void()>>{
               [&] { handling->DeleteAgedFiles(path, 60, FolderKind::Chat); },
               [&] { handling->DeleteListedItems(path, Names({"s1.txt"}), FolderKind::Chat); },
               [&] { handling->DeleteListedItems(path, Names({"17Q"}), FolderKind::QuestionFolders); },
               [&] { handling->FetchFile(path, "a.xml", target.string(), FolderKind::Archives, 10); },
               [&] { handling->StoreFile(target.string(), FolderKind::Archives); },
               [&] { handling->FileExists("b.xml", archives); }}) {
        const automation::Error error = ErrorOf(call);
        EXPECT_EQ(error.Number(), 76);
        EXPECT_THAT(error.Description(), HasSubstr(std::string("holds the control character ") + shown));
      }
    }
  }
  EXPECT_EQ(place.Contents(), before);
  EXPECT_EQ(TemporaryFolder::Read(target), "mine");
  EXPECT_EQ(TemporaryFolder::Read(place.Root() / "Archives/a.xml"), "shared");
}

TEST_P(SharedPlaceTest, ANameOrALocalPathWithAControlCharacterIsUsedByNoMember) {
  place.AddFile("CHAT/s1.txt");
  place.AddFile("Archives/a.xml", "shared");
  const std::string target = farm.data.Write("Archives/a.xml", "mine").string();
  const std::string nul("\0", 1);
  const automation::VariantArray archives = {std::int16_t{13}};
  const OrvCommonMTS::FileHandlingPtr handling = farm.Handling();
  const auto refused = [](const std::function<void()>& call) {
    const automation::Error error = ErrorOf(call);
    EXPECT_EQ(error.Number(), 52);
    return error.Description();
  };
  EXPECT_EQ(refused([&] { handling->FileExists("a.xml" + nul, archives); }),
            "The name \"a.xml\\x00\" is refused: it holds a control character.");
  EXPECT_EQ(
      refused([&] { handling->FetchFile(place.FtpPath(), "a.xml" + nul, target, FolderKind::Archives, 10); }),
      "The name \"a.xml\\x00\" is refused: it holds a control character.");
  EXPECT_EQ(refused([&] {
              handling->FetchFile(place.FtpPath(), "a.xml", target + nul + "x", FolderKind::Archives, 10);
            }),
            "The path \"" + target + "\\x00x\" is refused: it holds the control character \\x00.");
  EXPECT_EQ(refused([&] { handling->StoreFile("/elsewhere" + nul + "/a.xml", FolderKind::Archives); }),
            "The path \"/elsewhere\\x00/a.xml\" is refused: it holds the control character \\x00.");
  farm.dataRoot += nul;
  EXPECT_EQ(refused([&] { farm.Handling()->FileExists("a.xml", archives); }),
            "The path \"" + farm.data.Path().string() +
                "\\x00\" is refused: it holds the control character \\x00.");
  EXPECT_EQ(DeleteListed({"s1.txt" + nul}, FolderKind::Chat), automation::Variant(0));
  ASSERT_EQ(farm.runtime.log->size(), 1U);
  EXPECT_THAT(farm.runtime.log->front().message, HasSubstr("refused the name \"s1.txt\\x00\" in CHAT"));
  EXPECT_THAT(place.Contents(), ElementsAre("Archives/", "Archives/a.xml", "CHAT/", "CHAT/s1.txt"));
  EXPECT_EQ(TemporaryFolder::Read(target), "mine");
}

TEST_P(SharedPlaceTest, APathThatClimbsIsRefused) {
  place.AddFile("CHAT/s1.txt");
  for (const char* climbing : {"/CHAT/..", "/CHAT/../", "\\CHAT\\..\\CHAT\\.."}) {
    const automation::Error error = ErrorOf([&] {
      farm.Handling()->DeleteListedItems(place.FtpPath() + climbing, Names({"s1.txt"}), FolderKind::Chat);
    });
    EXPECT_EQ(error.Number(), 76) << climbing;
    EXPECT_THAT(error.Description(), HasSubstr("cannot be used: it has a part \"..\".")) << climbing;
  }
  EXPECT_THAT(place.Contents(), ElementsAre("CHAT/", "CHAT/s1.txt"));
}

// Without the path nobody can tell what the other servers have: a file made anew here would wipe out theirs.
TEST_P(SharedPlaceTest, AWebFarmWithoutAPathIsAnErrorAndNotASingleServer) {
  const fs::path source = farm.data.Write("Archives/a.xml", "mine");
  const automation::VariantArray archives = {std::int16_t{13}};
  for (const char* path : {"", "  "}) {
    farm.sharedPath = path;
    for (const std::function<void()>& call : std::initializer_list<std::function<void()>>{
             [&] { farm.Handling()->FileExists("b.xml", archives); },
             [&] { farm.Handling()->StoreFile(source.string(), FolderKind::Archives); }}) {
      const automation::Error error = ErrorOf(call);
      EXPECT_EQ(error.Number(), 76);
      EXPECT_EQ(error.Description(), "The path of the shared folders is empty.");
    }
  }
  farm.sharedPath.reset();
  EXPECT_FALSE(farm.Handling()->FileExists("b.xml", archives));
  farm.Handling()->StoreFile(source.string(), FolderKind::Archives);
  EXPECT_THAT(place.Contents(), IsEmpty());
}

TEST_P(SharedPlaceTest, BlanksAroundThePathDoNotMatter) {
  place.AddFile("CHAT/s1.txt");
  farm.Handling()->DeleteListedItems("  " + place.FtpPath() + " ", Names({"s1.txt"}), FolderKind::Chat);
  EXPECT_THAT(place.Contents(), ElementsAre("CHAT/"));
}

TEST_P(SharedPlaceTest, AnAddressOfAnUnknownKindIsRefusedWithoutShowingItsPassword) {
  const automation::Error error = ErrorOf(
      [&] { farm.Handling()->DeleteAgedFiles("sftp://farm:shared-secret@host/root", 60, FolderKind::Chat); });
  EXPECT_EQ(error.Number(), 76);
  EXPECT_EQ(error.Description(), "The path of the shared folders is neither an FTP address nor a folder.");
}

TEST_P(SharedPlaceTest, KnowsAFileOfThisMachineOrOfTheSharedPlace) {
  farm.data.Write("Archives/here.xml", "x");
  place.AddFile("Archives/there.xml");
  place.AddFolder("Archives/folder");
  const automation::VariantArray kinds = {static_cast<std::int16_t>(13)};

  EXPECT_TRUE(farm.Handling()->FileExists("here.xml", kinds));
  EXPECT_TRUE(farm.Handling()->FileExists("there.xml", kinds));
  EXPECT_FALSE(farm.Handling()->FileExists("nowhere.xml", kinds));
  EXPECT_FALSE(farm.Handling()->FileExists("folder", kinds));
  EXPECT_EQ(ErrorOf([&] { farm.Handling()->FileExists("..\\x", kinds); }).Number(), 52);
}

TEST_P(SharedPlaceTest, FetchesTheSharedCopyOfAFile) {
  std::string content;
  for (int i = 0; i < 256; ++i) content += static_cast<char>(i);
  content += "\r\n\n\r";
  place.AddFile("Archives/NoBP_jdoe_SR.xml", content);
  const fs::path target = farm.data.Write("Archives/NoBP_jdoe_SR.xml", "older");

  farm.Handling()->FetchFile(place.FtpPath(), "NoBP_jdoe_SR.xml", target.string(), FolderKind::Archives, 10);

  EXPECT_EQ(TemporaryFolder::Read(target), content);
  EXPECT_FALSE(fs::exists(target.parent_path() / ".NoBP_jdoe_SR.xml.saving"));
}

TEST_P(SharedPlaceTest, AFileThatOnlyThisServerHasStaysAsItIs) {
  const fs::path target = farm.data.Write("Archives/only.xml", "mine");

  farm.Handling()->FetchFile(place.FtpPath(), "only.xml", target.string(), FolderKind::Archives, 10);

  EXPECT_EQ(TemporaryFolder::Read(target), "mine");
}

TEST_P(SharedPlaceTest, StoresAFileForTheOtherServersAndReplacesTheirCopy) {
  const fs::path source = farm.data.Write("Archives/BP1_a@b.c_SR.xml", "first\r\n");
  farm.Handling()->StoreFile(source.string(), FolderKind::Archives);
  EXPECT_EQ(TemporaryFolder::Read(place.Root() / "Archives/BP1_a@b.c_SR.xml"), "first\r\n");

  farm.data.Write("Archives/BP1_a@b.c_SR.xml", "second\n");
  farm.Handling()->StoreFile(source.string(), FolderKind::Archives);
  EXPECT_EQ(TemporaryFolder::Read(place.Root() / "Archives/BP1_a@b.c_SR.xml"), "second\n");
  EXPECT_THAT(place.Contents(), ElementsAre("Archives/", "Archives/BP1_a@b.c_SR.xml"));
}

TEST_P(SharedPlaceTest, AFileInUseIsMarkedForAllObjectsOfTheRuntime) {
  EXPECT_FALSE(farm.Handling()->IsInUse("a.xml"));
  farm.Handling()->SetInUse("a.xml", -1);
  EXPECT_TRUE(farm.Handling()->IsInUse("a.xml"));
  EXPECT_FALSE(farm.Handling()->IsInUse("b.xml"));
  farm.Handling()->SetInUse("a.xml", 0);
  EXPECT_FALSE(farm.Handling()->IsInUse("a.xml"));
}

}  // namespace
}  // namespace orvane_test
