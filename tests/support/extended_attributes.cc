/*
 * Writes and reads extended attributes through the system calls and builds the binary value of an
 * access control list. The directory search ties these together: it makes a probe file in each
 * candidate directory, sets both kinds of attribute on it, and keeps the first directory where
 * both succeed.
 */
#include "support/extended_attributes.h"

#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>

#include "support/process.h"

namespace orvi_test {

namespace {

// The lowest byte goes first: 65534 in 4 bytes becomes fe ff 00 00.
void put_little_endian(std::string* out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out->push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

// True when a file in `dir` takes both a user.* attribute and an access
// control list.
bool keeps_attributes(const std::string& dir) {
  const std::string probe = dir + "/probe";
  write_file(probe, "");
  // The named user and the mask make this a list that plain mode bits cannot express, so a file
  // system has to keep real lists to take it.
  const std::string list = posix_acl({{AclTag::owner, 6},
                                      {AclTag::user, 6, 65534},
                                      {AclTag::owning_group, 0},
                                      {AclTag::mask, 6},
                                      {AclTag::other, 0}});
  const bool keeps = set_attribute(probe, "user.probe", "1") &&
                     set_attribute(probe, "system.posix_acl_access", list);
  ::unlink(probe.c_str());
  return keeps;
}

}  // namespace

// The header takes 4 bytes and each entry 8, so the five entries of the probe's list give 44
// bytes.
std::string posix_acl(const std::vector<AclEntry>& entries) {
  std::string value;
  put_little_endian(&value, 2, 4);
  for (const AclEntry& e : entries) {
    put_little_endian(&value, static_cast<std::uint16_t>(e.tag), 2);
    put_little_endian(&value, e.permissions, 2);
    put_little_endian(&value, e.id, 4);
  }
  return value;
}

bool set_attribute(const std::string& path, const std::string& name, const std::string& value) {
  // Flags of 0 create the attribute or replace the one already there.
  return ::lsetxattr(path.c_str(), name.c_str(), value.data(), value.size(), 0) == 0;
}

bool attribute(const std::string& path, const std::string& name, std::string* value) {
  value->clear();
  // A call with size 0 only asks how long the value is; the second call fetches it. An attribute
  // with an empty value still gives true, so the result, not the text, tells it from a missing
  // one.
  const ssize_t size = ::lgetxattr(path.c_str(), name.c_str(), nullptr, 0);
  if (size < 0) return false;
  value->resize(static_cast<std::size_t>(size));
  const ssize_t got = ::lgetxattr(path.c_str(), name.c_str(), value->data(), value->size());
  if (got < 0) return false;
  value->resize(static_cast<std::size_t>(got));
  return true;
}

std::string attribute_or_none(const std::string& path, const std::string& name) {
  std::string value;
  return attribute(path, name, &value) ? value : "(none)";
}

std::unique_ptr<TempDir> attribute_temp_dir() {
  const std::string binary = orvi_binary();
  // The empty base stands for the system's temporary directory and is tried first. For the second,
  // "build/orvi" gives "build", and a name without a slash gives ".".
  const std::size_t slash = binary.rfind('/');
  for (const std::string& base :
       {std::string(), slash == std::string::npos ? std::string(".") : binary.substr(0, slash)}) {
    auto dir = std::make_unique<TempDir>(base);
    if (keeps_attributes(dir->path())) return dir;
  }
  return nullptr;
}

}  // namespace orvi_test
