/*
 * Checks that a command buffer, with its text stored from index 1, reads as ESC wherever no
 * character was put, inside the array or out of it.
 */
#include "core/command_buffer.h"

#include <gtest/gtest.h>

namespace {

using orvi::COMMAND_SIZE;
using orvi::CommandBuffer;
using orvi::ESC;

TEST(CommandBuffer, ClearEmptiesTheStringAndPutsEscEverywhere) {
  CommandBuffer cmd;
  for (int i = 1; i <= 3; ++i) cmd.command[i] = 'A';
  cmd.command_length = 3;
  // Nonzero beforehand, so the zero expected below can only come from clear().
  cmd.command_pos = 2;
  cmd.clear();
  EXPECT_EQ(cmd.command_length, 0);
  EXPECT_EQ(cmd.command_pos, 0);
  for (int i = 0; i < COMMAND_SIZE; ++i) ASSERT_EQ(cmd.command[i], ESC) << i;
}

TEST(CommandBuffer, FindEscTakesTheFirstAtOrAfterThePosition) {
  CommandBuffer cmd;
  // "AB", ESC, "C": positions 1 to 4.
  cmd.command[1] = 'A';
  cmd.command[2] = 'B';
  // Index 3 stays unwritten: its ESC comes from the new buffer's initial fill.
  cmd.command[4] = 'C';
  cmd.command_length = 4;
  // From 4 the search passes 'C' and stops at 5, beyond command_length; a negative start gives 0.
  const struct {
    int pos;
    int esc;
  } cases[] = {{1, 3}, {3, 3}, {4, 5}, {0, 0}, {-2, 0}, {COMMAND_SIZE - 1, COMMAND_SIZE - 1}};
  for (const auto& c : cases) EXPECT_EQ(cmd.find_esc(c.pos), c.esc) << c.pos;
}

TEST(CommandBuffer, OutsideTheBufferEveryCharacterIsEsc) {
  CommandBuffer cmd;
  cmd.command[1] = 'A';
  EXPECT_EQ(cmd.at(1), 'A');
  EXPECT_EQ(cmd.at(-1), ESC);
  EXPECT_EQ(cmd.at(COMMAND_SIZE), ESC);
}

}  // namespace
