// A corpus through every fuzz target: inputs that once went wrong, real ones, and damaged copies of each.
#include <gtest/gtest.h>

#include <string>

#include "tests/fuzz/fuzz_targets.hpp"
#include "tests/support/damage.hpp"

namespace {

const char* const kSeeds[] = {
    "",
    "'",
    "select * from T where dateadd(d,1,E)<'7-26-2004 09:05:03' and A='x",
    "select distinct (A + isnull(B,'')),A from T where dateadd(d,-3,C)<{ts '2004-07-26 09:05:03'} or '",
    "DELETE FROM T WHERE  (A = 1 AND B =1) or  (A = 2 AND B =1) --",
    "((((((((()))",
    "isnull(,)dateadd(d,,)+'a'+isnull(a,",
    "{ts}{ts 'x'}{",
    "a /* b -- ' */ ; ; c",
    "Provider=SQLite;Data Source={a}}b};Mode='x''y';=",
    "a={b;c=\"d",
    "SESSIONID='it''s'",
    "[A]]b]=-12e5",
    "A=99999999999999999999999",
    "A=.6.3",
    "\"Doe, Jane; \\\"J\\\"\" (a (b\\)) c) <\"jane doe\"@b\xC3\xBC"
    "cher.example>, Team: x@[192.0.2.1]; ;y@z (",
    "<\"a\\",
    "\xFF\xFE\xC3",
    "version: 1\n# people\ndn: uid=jdoe,ou=people\nuid: jdoe\ncn:: TcO8bGxlcg==\nsn: Do\n e\n\ndn: "
    "cn=orvane\n"
    "userPassword: secret\n",
    "dn: cn=a\nchangetype: add\n",
    "dn: cn=a\nphoto:< file:///etc/passwd\n",
    "dn:: =\n",
    "CN=\"Doe, J\" , OU = a\\2Cb + uid=\\C3\\BC;DC=x",
    "cn=#04020348,1.2.3=y",
    "<siteConfiguration><product name=\"Orvane\"><connection "
    "name=\"Orvane\">Provider=SQLite</connection></product>"
    "<section name='CDO'><key name='sendusing'> 1 </key><!-- x --><?y?></section></siteConfiguration>",
    "<!DOCTYPE siteConfiguration [<!ENTITY a 'b'>]>\n<siteConfiguration>&a;</siteConfiguration>",
    "<siteConfiguration>\n<section name='A'><key name='k'>1</key><key "
    "name='k'>2</key></section></siteConfiguration>",
    "total 8\r\ndrwxr-xr-x 2 ftp ftp 4096 Jul 26 09:05 .\r\n-rw-r--r-- 1 ftp ftp 12 Jul 26 2004 a b.txt\r\n"
    "lrwxrwxrwx 1 ftp ftp 3 2004-07-26 09:05 l -> a b\r\n",
    "07-26-04  09:05AM       <DIR>          CHAT\r\n07-26-2004  09:05AM  12 a.txt\r\n07-26-04 09:05AM "
    "<JUNCTION> l [x]\r\n",
    "type=file;size=12;modify=20040726090503.123; a b.txt\r\nType=cdir;Perm=el; /\r\ntype=OS.unix=slink:/x; "
    "l\r\n",
    "20040726090560",
    "ftpes://us%65r:p%40ss@host:2121/a/..%2Fb/",
    "FTP://[::1]:21//root\\Data\\",
    "ftp://a:b@c:99999/%00",
};

template <class Target>
void Replay(Target target) {
  for (const char* seed : kSeeds) {
    const std::string text = seed;
    for (std::size_t length = 0; length <= text.size(); ++length) target(text.substr(0, length));
    for (int first : {1, 5, 17, 40, 255}) target(std::string(1, static_cast<char>(first)) + text);
    target(text + '\0' + text);
    for (unsigned damage = 0; damage < 50; ++damage) target(orvane_test::Damaged(text, damage));
  }
}

TEST(FuzzReplayTest, TheSqlParsersTakeAnyBytes) {
  Replay(orvane_fuzz::SqlText);
}
TEST(FuzzReplayTest, TheConnectionStringParserTakesAnyBytes) {
  Replay(orvane_fuzz::ConnectionString);
}
TEST(FuzzReplayTest, TheAddressParserTakesAnyBytes) {
  Replay(orvane_fuzz::MailAddresses);
}
TEST(FuzzReplayTest, TheCriterionParserTakesAnyBytes) {
  Replay(orvane_fuzz::Criterion);
}
TEST(FuzzReplayTest, TheLdifReaderTakesAnyBytes) {
  Replay(orvane_fuzz::Ldif);
}
TEST(FuzzReplayTest, NamesOfEntriesMayBeAnyBytes) {
  Replay(orvane_fuzz::DistinguishedName);
}
TEST(FuzzReplayTest, TheSiteFileReaderTakesAnyBytes) {
  Replay(orvane_fuzz::SiteConfiguration);
}
TEST(FuzzReplayTest, TheReadersOfFtpListingsTakeAnyBytes) {
  Replay(orvane_fuzz::FtpListing);
}
TEST(FuzzReplayTest, TheFtpAddressParserTakesAnyBytes) {
  Replay(orvane_fuzz::FtpAddress);
}

}  // namespace
