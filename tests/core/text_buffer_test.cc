/*
 * Inserts into and deletes from a fresh TextBuffer in each test, then checks the text or the
 * counters left behind.
 */
#include "core/text_buffer.h"

#include <gtest/gtest.h>

#include <string>

#include "support/editor_state.h"

namespace {

using orvi_test::text_of;

TEST(TextBuffer, InsertAtPointerMovesTheRestUpAndThePointerPast) {
  orvi::TextBuffer b;
  const unsigned char abcd[] = {'a', 'd'};
  ASSERT_TRUE(orvi::insert_at_pointer(b, abcd, 2));
  // From pointer 1 the two new bytes take offsets 1 and 2, 'd' moves to 3, and the pointer ends at
  // 1 + 2 = 3.
  b.pointer = 1;
  const unsigned char bc[] = {'b', 'c'};
  ASSERT_TRUE(orvi::insert_at_pointer(b, bc, 2));
  EXPECT_EQ(text_of(b), "abcd");
  EXPECT_EQ(b.pointer, 3);
}

TEST(TextBuffer, InsertThatWouldNotFitChangesNothing) {
  orvi::TextBuffer b;
  // With room for one byte, two are refused whole, not cut to one; a single byte then fills the
  // buffer exactly.
  b.z = orvi::BUFFER_SIZE - 1;
  b.pointer = 5;
  const unsigned char two[] = {'x', 'y'};
  EXPECT_FALSE(orvi::insert_at_pointer(b, two, 2));
  EXPECT_EQ(b.z, orvi::BUFFER_SIZE - 1);
  EXPECT_EQ(b.pointer, 5);
  EXPECT_TRUE(orvi::insert_at_pointer(b, two, 1));
  EXPECT_EQ(b.z, orvi::BUFFER_SIZE);
}

TEST(TextBuffer, DeleteCharactersClosesTheGap) {
  orvi::TextBuffer b;
  const unsigned char s[] = {'a', 'b', 'c', 'd', 'e'};
  ASSERT_TRUE(orvi::insert_at_pointer(b, s, 5));
  orvi::delete_characters(b, 1, 3);  // characters 2 and 3
  EXPECT_EQ(text_of(b), "ade");
}

}  // namespace
