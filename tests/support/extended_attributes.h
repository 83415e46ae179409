#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace orvi_test {

/// The kinds of entry of a POSIX access control list, as the system keeps
/// them.
enum class AclTag : std::uint16_t {
  owner = 0x01,         // user::
  user = 0x02,          // user:ID:
  owning_group = 0x04,  // group::
  group = 0x08,         // group:ID:
  mask = 0x10,          // mask::
  other = 0x20,         // other::
};

/// One entry: its kind, its permissions (4 read, 2 write, 1 execute) and,
/// for a named user or group, the id.
struct AclEntry {
  AclTag tag;
  std::uint16_t permissions;
  std::uint32_t id = 0xffffffffu;
};

/// The value of system.posix_acl_access (or _default) that holds the
/// entries: a version 2 header, then each entry's tag, permissions and id,
/// little-endian. The system keeps the entries sorted by kind and id, and
/// shows them back in that order.
std::string posix_acl(const std::vector<AclEntry>& entries);

/// The extended attributes of a file, not followed through a symbolic
/// link. set_attribute gives true when it was made (errno tells why not);
/// attribute gives "" and false when there is none.
bool set_attribute(const std::string& path, const std::string& name, const std::string& value);
bool attribute(const std::string& path, const std::string& name, std::string* value);
/// The attribute's value, or "(none)" when there is none.
std::string attribute_or_none(const std::string& path, const std::string& name);

/// A fresh temporary directory on a file system that keeps user.*
/// attributes and access control lists: under the system's temporary
/// directory, or else beside the program under test. Null where neither
/// does.
std::unique_ptr<TempDir> attribute_temp_dir();

}  // namespace orvi_test
