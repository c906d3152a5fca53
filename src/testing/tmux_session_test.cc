/*
 * End-to-end checks of TmuxSession against a real tmux: each test runs a shell command in the
 * fixture's temporary directory, reads the screen back, and checks typing, screen size, raw bytes
 * and exit status.
 */
#include "testing/tmux_session.h"

#include <gtest/gtest.h>

#include "testing/test_support.h"

namespace {

class TmuxSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  }
  TempDir dir_;
};

TEST_F(TmuxSessionTest, TypesIntoTheCommandAndReportsItsStatus) {
  // The command prints its working directory's basename, echoes what was read with QP_PROBE from
  // the environment, then exits with 3, which WaitForExit must return.
  TmuxSession session("printf 'ready in %s\\n' \"$(basename \"$PWD\")\"; read line; echo \"got:$line:$QP_PROBE\"; exit 3",
                      dir_.path().string(), {{"QP_PROBE", "set"}});
  ASSERT_TRUE(session.WaitForText("ready in " + dir_.path().filename().string())) << session.Capture();
  session.SendText("abc");
  session.SendKeys({"Enter"});
  ASSERT_TRUE(session.WaitForText("got:abc:set")) << session.Capture();
  EXPECT_EQ(session.WaitForExit(), 3);
  // The finished pane keeps its last screen.
  EXPECT_NE(session.Capture().find("got:abc:set"), std::string::npos);
}

TEST_F(TmuxSessionTest, ScreenHasTheRequestedSizeAndNoStatusLine) {
  // `stty size` prints rows then columns, so "25 80" means the pane got the default 80 x 25 in
  // full.
  TmuxSession session("stty size; sleep 30", dir_.path().string());
  EXPECT_TRUE(session.WaitForText("25 80")) << session.Capture();
}

TEST_F(TmuxSessionTest, RawBytesArriveUnchanged) {
  TmuxSession session("stty raw -echo; echo ready; dd bs=1 count=4 2>/dev/null | od -An -tx1; sleep 30",
                      dir_.path().string());
  ASSERT_TRUE(session.WaitForText("ready")) << session.Capture();
  session.SendBytes("\x1b[[A");
  EXPECT_TRUE(session.WaitForText("1b 5b 5b 41")) << session.Capture();
}

TEST_F(TmuxSessionTest, CommandEndedBySignal) {
  // The shell kills itself with SIGTERM (15) before the sleep, so the expected status is 128 + 15
  // = 143.
  TmuxSession session("echo started; kill -TERM $$; sleep 30", dir_.path().string());
  EXPECT_EQ(session.WaitForExit(), 128 + 15) << session.Capture();
}

}  // namespace
