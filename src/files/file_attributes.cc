#include "files/file_attributes.h"

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

namespace orvi {

namespace {

// Where the system keeps a file's access control list: POSIX lists, and
// NFSv4's.
constexpr char POSIX_ACCESS_LIST[] = "system.posix_acl_access";
constexpr char NFS4_ACCESS_LIST[] = "system.nfs4_acl";

enum class Kind {
  access_list,  // must be passed on
  required,     // must be passed on
  if_allowed,   // passed on where the system takes it
  left,         // never passed on
};

Kind kind_of(const std::string& name) {
  const auto begins = [&name](const char* prefix) { return name.rfind(prefix, 0) == 0; };
  if (name == POSIX_ACCESS_LIST || name == NFS4_ACCESS_LIST) return Kind::access_list;
  if (begins("user.")) return Kind::required;
  if (name == "security.selinux" || begins("trusted.")) return Kind::if_allowed;
  return Kind::left;
}

// The file system or the security policy will not take or show the
// attribute: no privilege, no such kind, or a label this system does not
// know.
bool refused(int error) {
  return error == EPERM || error == EACCES || error == ENOTSUP || error == EINVAL;
}

}  // namespace

int copy_attributes(FileSystem& fs, int from, int to) {
  std::vector<std::string> names;
  if (fs.list_attributes(from, &names) != 0) {
    if (errno != ENOTSUP) return errno;
    names.clear();  // a file system that keeps none
  }
  std::stable_partition(names.begin(), names.end(),
                        [](const std::string& name) { return kind_of(name) == Kind::access_list; });
  bool list_given = false;
  for (const std::string& name : names) {
    const Kind kind = kind_of(name);
    if (kind == Kind::left) continue;
    std::string value;
    if (fs.get_attribute(from, name, &value) != 0) {
      const int error = errno;
      if (error == ENODATA) continue;  // gone since it was listed
      if (kind == Kind::if_allowed && refused(error)) continue;
      return error;
    }
    if (fs.set_attribute(to, name, value) != 0) {
      const int error = errno;
      if (kind == Kind::if_allowed && refused(error)) continue;
      return error;
    }
    if (kind == Kind::access_list) list_given = true;
  }
  if (!list_given && fs.remove_attribute(to, POSIX_ACCESS_LIST) != 0 && errno != ENODATA &&
      errno != ENOTSUP) {
    return errno;
  }
  return 0;
}

}  // namespace orvi
