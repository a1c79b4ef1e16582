// Where an FTP server is and who enters it, read from "ftp://user:password@host:port/root".
//
//   ftp://    plain text, the password included
//   ftpes://  the plain port, TLS demanded before the password is sent, for data connections too
//   ftps://   TLS from the first byte on, usually on port 990
#pragma once

#include <string>
#include <string_view>

namespace OrvCommonMTS {

enum class FtpTls { None, Explicit, Implicit };

struct FtpAddress {
  FtpTls tls = FtpTls::None;
  std::string server;  // "host:port", fit for a URL
  std::string user;    // empty: anonymous
  std::string password;
  std::string root;  // below the folder that the server puts the user in; with a leading "/": from the
                     // server's root. No "/" at the end.
};

bool IsFtpAddress(std::string_view path);

// User, password and root may be percent-encoded. Raises 76, without showing the text, for one that is no
// address, holds a control character or has a part "..": the text has a password in it.
FtpAddress ParseFtpAddress(std::string_view path);

}  // namespace OrvCommonMTS
