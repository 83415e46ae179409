// --help and --version only when one of them is the only argument, exactly
// as written; anything else names a file.

#include "app/information.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/version.h"

namespace {

TEST(Information, OnlyTheOneArgumentAsWrittenAsksForIt) {
  const std::string usage = orvi::information_text({"orvi", "--help"});
  EXPECT_EQ(usage.rfind("Usage: orvi FILE\n", 0), 0u) << usage;
  EXPECT_EQ(orvi::information_text({"orvi", "--version"}),
            std::string("orvi ") + orvi::VERSION + "\n");
  const std::vector<std::vector<std::string>> files = {
      {"orvi"},
      {"orvi", "--help", "notes.txt"},
      {"orvi", "--version", "--help"},
      {"orvi", "./--help"},
      {"orvi", "--HELP"},
      {"orvi", "-h"},
  };
  for (const auto& args : files) {
    EXPECT_EQ(orvi::information_text(args), "") << args.size() << " " << args.back();
  }
}

}  // namespace
