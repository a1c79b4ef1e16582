// "OrvCommonMTS.FileHandling": the files that the servers of a web farm share.
//
// The shared place is an FTP server ("ftp://user:password@host:port/root"; "ftpes://" and "ftps://" demand
// TLS) or a folder of this machine, such as a mounted share. Below it each kind of files has the folder that
// it has in a suite's data folder: SRATTACHMENTS (kinds 1 and 15), DispatchFiles (11), tempAttachments (12),
// Archives (13) and CHAT (14), found without regard to case when the exact name does not exist.
#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/automation/class_table.hpp"
#include "platform/base/file_layer.hpp"
#include "suite/file_handling/ftp_session.hpp"

namespace OrvCommonMTS {

// Where files lie, for the members that are not told.
struct Places {
  std::string dataRoot;  // the suite's data folder on this machine
  // The shared place; nothing where there is no web farm, so that this machine's files are all there are. An
  // empty text is a web farm whose path is missing: members that need it raise 76, since a file that only the
  // shared place has must not be made anew.
  std::optional<std::string> shared;
};

struct FileHandlingOptions {
  // Asked once by each object that FileExists or StoreFile is called on: what it stores goes where it looked.
  std::function<Places()> places;
  // The name in a folder of this machine that is meant by one that does not exist as written; nothing when
  // there is none. May be called by several threads. When it is missing, the folder is read at every
  // question.
  std::function<std::optional<std::string>(const std::string& folder, const std::string& name)> otherSpelling;
  // Called before files of this machine are looked for or copied, so that all that were made are there.
  std::function<void()> beforeLooking = {};
  FtpOptions ftp;
  // A layer in which all changes stay, here and in the shared place, and a folder for copies that are made of
  // what a server holds; null where changes are made.
  std::shared_ptr<base::FileLayer> layer = nullptr;
  std::filesystem::path ownFolder = {};
  // Told how many files a shared folder holds before old ones are deleted in it. May be null.
  std::function<void(std::string_view folder, std::size_t files)> counted = {};
  // By which files are old.
  std::function<std::chrono::system_clock::time_point()> clock = &std::chrono::system_clock::now;
};

// Registers the component. Objects created from one table share the marks of SetInUse, which last as long as
// the table does.
void RegisterFileHandling(automation::ClassTable& classes, FileHandlingOptions options);

}  // namespace OrvCommonMTS
