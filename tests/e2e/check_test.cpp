// "check" and the preflight of "run" on an embedded suite, each with the faults that they are for.
#include <gmock/gmock.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/e2e/demo_suite.hpp"
#include "tests/e2e/hand_made_suite.hpp"
#include "tests/e2e/host_process.hpp"

namespace orvane_test {
namespace {

namespace fs = std::filesystem;
using testing::AllOf;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testing::StartsWith;
using Strings = std::vector<std::string>;

class CheckTest : public testing::Test {
 protected:
  CheckTest() {
    const Outcome made = RunHost({"init", Home()});
    if (made.exitCode != 0) throw std::runtime_error(made.err);
  }
  std::string Home() const { return (folder_.Path() / "home").string(); }
  fs::path Path(const std::string& name) const { return folder_.Path() / "home" / name; }
  void Execute(const std::string& sql) { Database(Path("db/orvane.sqlite")).Execute(sql); }
  void Replace(const std::string& file, const std::string& what, const std::string& with) {
    std::string text = TemporaryFolder::Read(Path(file));
    const std::size_t at = text.find(what);
    if (at == std::string::npos) throw std::runtime_error(what + " is not in " + file);
    folder_.Write("home/" + file, text.replace(at, what.size(), with));
  }
  void Configure(const std::string& what, const std::string& with) {
    Replace("config/siteConfiguration.xml", what, with);
  }
  void SetParameter(const std::string& name, const std::string& value) {
    Execute("UPDATE PARAMETERS SET PARAM_VALUE = '" + value + "' WHERE PARAM_NAME = '" + name + "'");
  }
  // A question that waits for its customer, and is due.
  void AddReminder(int id, bool question, const std::string& originator = "ann",
                   const std::string& prospect = "0, NULL") {
    if (question) {
      Execute("INSERT INTO QUESTIONS (Q_ID, Q_STATUS, Q_ORIGINATOR, PROSPECT, EMAILID) VALUES (" +
              std::to_string(id) + ", 100, '" + originator + "', " + prospect + ")");
    }
    Execute("INSERT INTO REMINDER VALUES (" + std::to_string(id) + ", '2004-07-26 09:05:03', NULL, 150)");
  }
  void AddPerson(const std::string& id) {
    folder_.Write("home/config/directory.ldif", TemporaryFolder::Read(Path("config/directory.ldif")) +
                                                    "\ndn: uid=" + id + "\nuid: " + id +
                                                    "\nobjectClass: inetOrgPerson\ncn: x\nsn: x\n");
  }

  Outcome Check(const Strings& more = {}) const {
    Strings words{"check", "--home", Home()};
    words.insert(words.end(), more.begin(), more.end());
    return RunHost(words);
  }
  // Of one check: the lines that are no notes.
  std::string Told(int exitCode, const Strings& more = {}) const {
    const Outcome outcome = Check(more);
    EXPECT_EQ(outcome.exitCode, exitCode) << outcome.out << outcome.err;
    std::istringstream lines(outcome.out);
    std::string told;
    for (std::string line; std::getline(lines, line);) {
      if (!line.starts_with("note: ")) told += line + "\n";
    }
    return told;
  }
  Outcome Run(const Strings& jobs) const {
    Strings words{"run", "--home", Home()};
    words.insert(words.end(), jobs.begin(), jobs.end());
    return RunHost(words);
  }
  bool SomethingWasBegun() const { return fs::exists(folder_.Path() / "OrvLog"); }

  TemporaryFolder folder_;
};

TEST_F(CheckTest, ANewSuiteIsInOrder) {
  const Outcome outcome = Check();
  EXPECT_EQ(outcome.exitCode, 0);
  EXPECT_THAT(outcome.out, AllOf(StartsWith("note: locale \"C\": dates are written as "),
                                 Not(HasSubstr("error")), Not(HasSubstr("warning"))));
  EXPECT_EQ(outcome.err, "orvane-host: 0 errors, 0 warnings, 1 notes\n");
}

// Every file with its content and its mode.
std::map<std::string, std::string> Everything(const fs::path& folder) {
  std::map<std::string, std::string> all;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    struct stat status {};
    stat(entry.path().c_str(), &status);
    all[entry.path().string()] = std::to_string(status.st_mode) + " " +
                                 (entry.is_regular_file() ? TemporaryFolder::Read(entry.path()) : "");
  }
  return all;
}

TEST_F(CheckTest, TheDemoIsCheckedInSecondsAndStaysAsItIs) {
  const std::string home = (folder_.Path() / "demo" / "home").string();
  MakeDemoSuite(home);
  const auto before = Everything(folder_.Path());
  // Of its own work: the machine may be busy with others'.
  const auto seconds = [] {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec;
  };
  const auto begin = seconds();
  const Outcome outcome = RunHost({"check", "--home", home});
  EXPECT_LT(seconds() - begin, 5);
  EXPECT_EQ(outcome.exitCode, 0) << outcome.out;
  EXPECT_THAT(outcome.out,
              HasSubstr("warning: QUESTIONS: due questions of prospects without a mail address: "));
  EXPECT_EQ(Everything(folder_.Path()), before);
}

TEST_F(CheckTest, PrintsOneObjectALineAndNothingElse) {
  Configure("<key name=\"smtpserver\">", "<key name=\"smtpservr\">");
  const Outcome outcome = Check({"--json", "DormantUserExpiry"});
  EXPECT_EQ(outcome.exitCode, 78);
  EXPECT_EQ(outcome.err, "");
  EXPECT_THAT(outcome.out,
              StartsWith("{\"v\":1,\"severity\":\"error\",\"id\":\"site.key\",\"where\":\"" + Home() +
                         "/config/siteConfiguration.xml, section \\\"CDO\\\", key "
                         "\\\"smtpservr\\\"\",\"what\":\"is read by no job\",\"do\":\"if "
                         "\\\"smtpserver\\\" is meant, write it so\",\"unavailable\":false}\n"));
}

TEST_F(CheckTest, AnUnknownJobIsAUsageError) {
  EXPECT_EQ(Check({"Dispatch"}).exitCode, 64);
}

TEST_F(CheckTest, AConfigurationThatCannotBeReadIsAllThatIsTold) {
  folder_.Write("home/config/siteConfiguration.xml", "<siteConfiguration>");
  EXPECT_THAT(Told(78), AllOf(StartsWith("error: " + Home() + "/config/siteConfiguration.xml: "),
                              HasSubstr("expected well-formed XML; set it right")));
}

TEST_F(CheckTest, NamesTheTableThatIsMissing) {
  Execute("DROP TABLE PROSPECT");
  EXPECT_THAT(Told(78, {"DormantUserExpiry"}),
              StartsWith("error: suite's database, table PROSPECT: cannot be read: no such table: PROSPECT"));
  EXPECT_EQ(Told(0, {"Archive"}), "");
}

TEST_F(CheckTest, NamesTheColumnsThatAreMissing) {
  Execute("ALTER TABLE REMINDER RENAME COLUMN T2_DATE TO T3_DATE");
  EXPECT_THAT(Told(78, {"SolveOnNoResponse"}),
              StartsWith("error: suite's database, table REMINDER: columns that a job reads are missing: "
                         "T2_DATE; "));
  Execute("ALTER TABLE DATAFILES RENAME COLUMN LASTUPLOAD TO UPLOADED");
  EXPECT_THAT(Told(78, {"CleanUp"}),
              StartsWith("error: suite's database, table DATAFILES: columns that a job reads are missing: "
                         "LASTUPLOAD; "));
}

TEST_F(CheckTest, NamesADatabaseThatIsNotThere) {
  fs::remove(Path("db/ecatalog.sqlite"));
  EXPECT_THAT(Told(78, {"Archive"}),
              StartsWith("error: catalogue database: cannot be opened: unable to open database file"));
  EXPECT_EQ(Told(0, {"DormantUserExpiry"}), "");
}

TEST_F(CheckTest, TellsOfSettingsThatDeleteEverybody) {
  SetParameter("MAXDORMANCYTIME", "0");
  EXPECT_THAT(Told(0),
              StartsWith("warning: PARAMETERS, row \"MAXDORMANCYTIME\": is 0: every customer without "
                         "an open question is deleted"));
}

TEST_F(CheckTest, ARefusedAccountIsAnErrorAndRefusesTheRun) {
  Configure("<key name=\"MemScriptCode\">secret", "<key name=\"MemScriptCode\">wrong");
  EXPECT_THAT(Told(69), StartsWith("error: the membership directory: does not do what OrvaneProcess.Archive "
                                   "needs of it: The directory refuses the account cn=orvane; "));
  const Outcome outcome = Run({"DormantUserExpiry", "Archive"});
  EXPECT_EQ(outcome.exitCode, 69);
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(
      outcome.err,
      "orvane-host: the membership directory does not do what OrvaneProcess.Archive needs of it, nothing "
      "was begun: The directory refuses the account cn=orvane\norvane-host: --no-preflight begins all the "
      "same\n");
  EXPECT_FALSE(SomethingWasBegun());
  EXPECT_EQ(Run({"--no-preflight", "Archive"}).exitCode, 0);
  EXPECT_EQ(Run({"DormantUserExpiry", "CleanUp"}).exitCode, 0);  // they ask nobody
}

TEST_F(CheckTest, ADirectoryServerThatDoesNotAnswerRefusesTheRun) {
  Configure("<key name=\"LDAPServer\">", "<key name=\"LDAPServer\">ldap://127.0.0.1:1");
  EXPECT_THAT(Told(69, {"Archive"}), HasSubstr("ldap://127.0.0.1:1: bind: Can't contact LDAP server"));
  EXPECT_EQ(Run({"SolveOnNoResponse"}).exitCode, 69);
  EXPECT_FALSE(SomethingWasBegun());
}

TEST_F(CheckTest, ADirectoryFileWithoutPasswordsPasses) {
  folder_.Write("home/config/directory.ldif",
                "dn: uid=ann\nuid: ann\nobjectClass: inetOrgPerson\ncn: x\nsn: x\n");
  EXPECT_EQ(Told(0), "");
  EXPECT_EQ(Run({"Archive", "SolveOnNoResponse"}).exitCode, 0);
}

TEST_F(CheckTest, AMailTransportThatDoesNotAnswerRefusesTheRunThatNeedsIt) {
  fs::remove(Path("mail/pickup"));
  EXPECT_THAT(
      Told(69, {"SolveOnNoResponse"}),
      StartsWith("error: the mail transport: does not do what OrvaneProcess.SolveOnNoResponse needs of "
                 "it: Path not found: the pickup folder "));
  EXPECT_EQ(Run({"SolveOnNoResponse"}).exitCode, 69);
  Configure("<key name=\"sendusing\">1", "<key name=\"sendusing\">2");
  Configure("<key name=\"smtpserver\">", "<key name=\"smtpserver\">127.0.0.1");
  Configure("<key name=\"smtpserverport\">25", "<key name=\"smtpserverport\">1");
  EXPECT_THAT(Told(69, {"SolveOnNoResponse"}), HasSubstr("The transport failed to connect to the server."));
  EXPECT_EQ(Run({"SolveOnNoResponse"}).exitCode, 69);
  EXPECT_FALSE(SomethingWasBegun());
  EXPECT_EQ(Run({"Archive"}).exitCode, 0);
}

TEST_F(CheckTest, BothAreWorthMoreThanAServiceThatIsDown) {
  fs::remove(Path("mail/pickup"));
  SetParameter("Reminder_Time", "soon");
  Told(78);
}

TEST_F(CheckTest, NamesAStyleSheetThatIsMissingOrNone) {
  fs::remove(Path("Orvane/Mail/Sheets/reminder.xsl"));
  folder_.Write("home/Orvane/Mail/Sheets/conclusion.xsl", "<xsl:stylesheet");
  EXPECT_THAT(Told(78), AllOf(HasSubstr("error: EMAIL, row 8, sheet \"reminder.xsl\": cannot be used: "),
                              HasSubstr("error: EMAIL, row 10, sheet \"conclusion.xsl\": cannot be used: ")));
  Execute("UPDATE EMAIL SET Mail_HTML_File = 0");
  EXPECT_EQ(Told(0), "");
}

TEST_F(CheckTest, NamesATemplateWithoutRowOrSender) {
  Execute("DELETE FROM EMAIL WHERE Mail_Id = 8; UPDATE EMAIL SET Mail_From = NULL");
  EXPECT_THAT(Told(78), AllOf(HasSubstr("error: EMAIL: row 8 is missing"),
                              HasSubstr("error: EMAIL, row 10: has no sender")));
}

TEST_F(CheckTest, NamesFoldersThatAreMissing) {
  fs::remove(Path("Data/HTML"));
  EXPECT_THAT(Told(78), StartsWith("error: " + Path("Data/HTML").string() +
                                   ": is no folder, and it is needed for the pages of mails; make it\n"));
  fs::remove_all(Path("Data"));
  EXPECT_THAT(Told(78), StartsWith("error: " + Path("Data").string() + ": is no folder"));
}

TEST_F(CheckTest, TellsOfAConfigurationThatEverybodyMayRead) {
  chmod(Path("config/siteConfiguration.xml").c_str(), 0644);
  EXPECT_THAT(Told(0), StartsWith("warning: " + Path("config/siteConfiguration.xml").string() +
                                  ": everybody on this machine can get at it, and it holds passwords; "));
}

TEST_F(CheckTest, TellsOfASharedPlaceThatIsNotThere) {
  SetParameter("Webfarm Implemented", "True");
  SetParameter("FTPPath", "ftp://user:geheim@127.0.0.1:1/root");
  const std::string told = Told(69, {"CleanUp"});
  EXPECT_THAT(told, StartsWith("error: shared place: cannot be used: "));
  EXPECT_THAT(told, Not(HasSubstr("geheim")));
  SetParameter("FTPPath", folder_.Path().string());
  EXPECT_EQ(Told(0, {"CleanUp"}), "");
}

TEST_F(CheckTest, TellsOfRemindersThatEndThePass) {
  AddPerson("ann");
  AddReminder(5, false);
  AddReminder(7, true);
  AddReminder(8, true, "nobody");
  AddReminder(9, true, "ann", "1, ''");
  const std::string told = Told(0);
  EXPECT_THAT(told, HasSubstr("warning: REMINDER: rows without their question in QUESTIONS: 5; once one"));
  EXPECT_THAT(told, HasSubstr("warning: REMINDER: due reminders are of customers that the directory does not "
                              "know: nobody (question 8); "));
  EXPECT_THAT(told, HasSubstr("warning: QUESTIONS: due questions of prospects without a mail address: 9; "));
  Execute("DELETE FROM REMINDER WHERE Q_ID IN (5, 8, 9)");
  EXPECT_EQ(Told(0), "");
}

TEST_F(CheckTest, TellsOfAttachmentsWhoseFolderIsGone) {
  Execute(
      "INSERT INTO DATAFILES VALUES (7, 'a.txt', 1, '2004-07-26 09:05:03'), "
      "(8, 'b.txt', 3, '2004-07-26 09:05:03')");
  fs::create_directories(Path("Data/SRATTACHMENTS/7Q"));
  EXPECT_THAT(Told(0),
              StartsWith("warning: " + Path("Data/SRATTACHMENTS").string() +
                         ": folders are gone whose rows in DATAFILES are due: 8A; the purge may end at "
                         "the first of them with \"Path not found (76)\", in every run; make the "
                         "folders again, empty: the next run removes them together with their rows\n"));
  fs::create_directories(Path("Data/SRATTACHMENTS/8A"));
  EXPECT_EQ(Told(0), "");
}

TEST_F(CheckTest, TellsOfChatsWithoutTheirFolder) {
  Execute("INSERT INTO CHATSESSIONS VALUES ('1.txt', NULL)");
  EXPECT_EQ(Told(0), "");
  fs::remove(Path("Data/CHAT"));
  EXPECT_THAT(Told(0), HasSubstr("is missing while CHATSESSIONS has rows"));
}

TEST_F(CheckTest, TellsOfArchiveFilesThatCannotBeRead) {
  folder_.Write("home/Data/Archives/NoBP_ann_SR.xml", "<QuestionsArchive></QuestionsArchive>\r\n");
  folder_.Write("home/Data/Archives/NoBP_ann_trans.xml", "<TransactionsArchive>");
  folder_.Write("home/Data/Archives/NoBP_bob_SR.xml", "<TransactionsArchive/>");
  const std::string told = Told(0, {"Archive"});
  EXPECT_THAT(told, HasSubstr("NoBP_ann_trans.xml: cannot be read: "));
  EXPECT_THAT(told, HasSubstr("NoBP_bob_SR.xml: cannot be read: its root is <TransactionsArchive>, not "
                              "<QuestionsArchive>; "));
  EXPECT_THAT(told, Not(HasSubstr("NoBP_ann_SR.xml")));
}

TEST_F(CheckTest, TellsOfALookUpTableWithoutRows) {
  Execute("INSERT INTO QUESTIONHISTORY (Q_ID, Q_CATEGORY) VALUES (1, 3), (2, 0)");
  EXPECT_THAT(Told(0),
              StartsWith("warning: catalogue database, table FAQCATEGORY: is empty, and closed requests "
                         "name entries of it"));
  Database(Path("db/ecatalog.sqlite")).Execute("INSERT INTO FAQCATEGORY VALUES (3, 'Parts')");
  EXPECT_EQ(Told(0), "");
}

TEST_F(CheckTest, WhatThisAccountMayNotWriteIsAnError) {
  for (const auto& entry : fs::recursive_directory_iterator(folder_.Path())) {
    ASSERT_EQ(lchown(entry.path().c_str(), kUnprivilegedId, kUnprivilegedId), 0);
  }
  ASSERT_EQ(lchown(folder_.Path().c_str(), kUnprivilegedId, kUnprivilegedId), 0);
  EXPECT_EQ(RunHostUnprivileged({"check", "--home", Home()}).exitCode, 0);
  chmod(Path("Data/HTML").c_str(), 0550);
  chmod(Path("mail/pickup").c_str(), 0550);
  const Outcome outcome = RunHostUnprivileged({"check", "--home", Home()});
  EXPECT_EQ(outcome.exitCode, 78);
  EXPECT_THAT(outcome.out, HasSubstr("error: " + Path("Data/HTML").string() +
                                     ": may not be written by this account, as is needed for its sweep: "
                                     "Permission denied; "));
  EXPECT_THAT(outcome.out, HasSubstr("error: the mail transport: "));
}

}  // namespace
}  // namespace orvane_test
