#pragma once

#include <gtest/gtest.h>

#include <string>

namespace orvi_test {

/// Names each instance of a parameterised test after its case's `name`
/// field: INSTANTIATE_TEST_SUITE_P(Table, Suite, values, orvi_test::CaseName()).
struct CaseName {
  template <class Case>
  std::string operator()(const testing::TestParamInfo<Case>& info) const {
    return info.param.name;
  }
};

}  // namespace orvi_test
