#include "suite/file_handling/ftp_address.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/automation/error.hpp"
#include "tests/support/raised_error.hpp"

namespace OrvCommonMTS {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

TEST(FtpAddressTest, ReadsAllParts) {
  const FtpAddress address = ParseFtpAddress("ftp://farm:secret@files.example.com:2121/suite/data/");
  EXPECT_EQ(address.server, "files.example.com:2121");
  EXPECT_EQ(address.user, "farm");
  EXPECT_EQ(address.password, "secret");
  EXPECT_EQ(address.root, "suite/data");
}

TEST(FtpAddressTest, KnowsTheUsualPortAndTheEmptyRoot) {
  const FtpAddress address = ParseFtpAddress("FTP://files.example.com");
  EXPECT_EQ(address.server, "files.example.com:21");
  EXPECT_EQ(address.user, "");
  EXPECT_EQ(address.root, "");
  EXPECT_EQ(ParseFtpAddress("ftp://host/").root, "");
}

TEST(FtpAddressTest, DecodesUserPasswordAndRoot) {
  const FtpAddress address = ParseFtpAddress("ftp://a%40b:p%40ss%3Aw%2Frd@host/My%20Data/100%25");
  EXPECT_EQ(address.user, "a@b");
  EXPECT_EQ(address.password, "p@ss:w/rd");
  EXPECT_EQ(address.root, "My Data/100%");
}

TEST(FtpAddressTest, ADoubledSlashStartsAtTheServersRoot) {
  EXPECT_EQ(ParseFtpAddress("ftp://host//srv/suite").root, "/srv/suite");
  EXPECT_EQ(ParseFtpAddress("ftp://host/%2Fsrv/suite").root, "/srv/suite");
}

TEST(FtpAddressTest, TakesBackslashesAndBlanksAsOperatorsWriteThem) {
  EXPECT_EQ(ParseFtpAddress("ftp://host/My Data\\suite").root, "My Data/suite");
}

TEST(FtpAddressTest, TheSchemeTellsWhetherAndHowTlsIsDemanded) {
  EXPECT_EQ(ParseFtpAddress("ftp://host").tls, FtpTls::None);
  const FtpAddress demanded = ParseFtpAddress("FTPES://farm:secret@host/suite");
  EXPECT_EQ(demanded.tls, FtpTls::Explicit);
  EXPECT_EQ(demanded.server, "host:21");
  EXPECT_EQ(demanded.user, "farm");
  EXPECT_EQ(demanded.root, "suite");
  const FtpAddress throughout = ParseFtpAddress("ftps://farm:secret@host/suite");
  EXPECT_EQ(throughout.tls, FtpTls::Implicit);
  EXPECT_EQ(throughout.server, "host:990");
  EXPECT_EQ(ParseFtpAddress("ftps://host:2990").server, "host:2990");
}

TEST(FtpAddressTest, TellsAddressesFromFolders) {
  EXPECT_TRUE(IsFtpAddress("ftp://host"));
  EXPECT_TRUE(IsFtpAddress("Ftp://host"));
  EXPECT_TRUE(IsFtpAddress("ftpes://host"));
  EXPECT_TRUE(IsFtpAddress("ftps://host"));
  EXPECT_FALSE(IsFtpAddress("sftp://host"));
  EXPECT_FALSE(IsFtpAddress("/mnt/ftp"));
  EXPECT_FALSE(IsFtpAddress("\\\\ftp\\share"));
  EXPECT_FALSE(IsFtpAddress("ftp"));
}

TEST(FtpAddressTest, RefusesWhatIsNoAddressWithoutShowingThePassword) {
  for (const char* text :
       {"ftp://", "ftp://u:secret@", "ftp://u:secret@host:port", "ftp://u:secret@host:99999",
        "ftp://u:secret@ho st/", "ftp://u:secret%0D%0ADELE@host/", "ftp://u:secret@host/a%0Ab",
        "ftp://u:secret\r\n@host/", "ftp://u:secret@host/a%00b", "ftp://u:secret@host/a/../b",
        "ftp://u:secret@host/a/%2E%2E/b", "ftp://u:secret@host/..", "sftp://u:secret@host/",
        "ftps://u:secret@", "ftpes://u:secret@host:port"}) {
    try {
      ParseFtpAddress(text);
      ADD_FAILURE() << text;
    } catch (const automation::Error& error) {
      EXPECT_EQ(error.Number(), 76) << text;
      EXPECT_THAT(error.Description(), Not(HasSubstr("secret")));
      EXPECT_THAT(error.Description(), HasSubstr("The FTP path of the shared folders cannot be used: "));
    }
  }
}

TEST(FtpAddressTest, APathIsNotCutAtANul) {
  const std::string path("ftp://host/suite\0/data", 22);
  EXPECT_EQ(orvane_test::ErrorOf([&] { ParseFtpAddress(path); }).Description(),
            "The FTP path of the shared folders cannot be used: it holds the control character \\x00.");
}

TEST(FtpAddressTest, APasswordMayLookLikeAPath) {
  EXPECT_EQ(ParseFtpAddress("ftp://u:a%2F..%2Fb@host/root").password, "a/../b");
}

}  // namespace
}  // namespace OrvCommonMTS
