/*
 * Checks how Status values are built and carried. The named constructors keep the file, path and
 * error number, and FromIo turns a platform result into Ok or an I/O error. EndsRun and EndsAtOnce
 * add an exit without losing the failure they wrap.
 */
#include "core/status.h"

#include <cerrno>

#include <gtest/gtest.h>

namespace {

TEST(Status, OkUntilAFailureIsNamed) {
  EXPECT_TRUE(Status::Ok().ok());
  EXPECT_FALSE(Status::Ok().ends_run());

  const Status missing = Status::Missing("CONTROL.DAT");
  EXPECT_FALSE(missing.ok());
  EXPECT_EQ(missing.code(), StatusCode::kMissing);
  EXPECT_EQ(missing.what(), "CONTROL.DAT");
  EXPECT_FALSE(missing.ends_run());
}

TEST(Status, IoErrorKeepsPathAndReason) {
  const Status status = Status::IoError("WORK/DEMO.MSG", ENOSPC);
  EXPECT_EQ(status.code(), StatusCode::kIoError);
  EXPECT_EQ(status.path(), "WORK/DEMO.MSG");
  EXPECT_EQ(status.error_number(), ENOSPC);
}

TEST(Status, FromIoTakesThePlatformsReason) {
  // A default-built IoResult counts as success, so FromIo yields Ok.
  EXPECT_TRUE(Status::FromIo("BOOKMARK", IoResult()).ok());

  const Status full = Status::FromIo("BOOKMARK", IoResult::Failed(ENOSPC));
  EXPECT_EQ(full.code(), StatusCode::kIoError);
  EXPECT_EQ(full.path(), "BOOKMARK");
  EXPECT_EQ(full.error_number(), ENOSPC);

  // A write that stopped short has no number of its own: still a failure.
  EXPECT_FALSE(IoResult::Failed(0).ok());
  // A failure with error number 0 is handed on as EIO, so the status still carries a nonzero
  // reason.
  EXPECT_EQ(Status::FromIo("X", IoResult::Failed(0)).error_number(), EIO);
}

TEST(Status, EndsRunKeepsTheFailureAndNamesTheExit) {
  const Status status = Status::Missing("demo.qwk").EndsRun(ExitCode::kArchiveFailed);
  EXPECT_TRUE(status.ends_run());
  EXPECT_EQ(status.exit_code(), ExitCode::kArchiveFailed);
  EXPECT_EQ(status.code(), StatusCode::kMissing);
  EXPECT_EQ(status.what(), "demo.qwk");
  // ExitStatus maps kArchiveFailed to process status 8, while the failure keeps its kMissing code
  // and file name.
  EXPECT_EQ(ExitStatus(status.exit_code()), 8);

  // An exit asked for without a failure is still a failure to its caller.
  EXPECT_FALSE(Status::Ok().EndsRun(ExitCode::kStopped).ok());
}

TEST(Status, EndsAtOnceCarriesItsMessageAndOnlyThen) {
  const Status orderly = Status::Missing("demo.qwk").EndsRun(ExitCode::kArchiveFailed);
  // EndsRun alone leaves the at-once flag off and the exit message empty.
  EXPECT_FALSE(orderly.ends_at_once());
  EXPECT_EQ(orderly.exit_message(), "");

  const Status at_once = Status::Missing("MESSAGES.DAT").EndsAtOnce(ExitCode::kUnopenableFile, "gone\n");
  EXPECT_TRUE(at_once.ends_run());
  EXPECT_TRUE(at_once.ends_at_once());
  EXPECT_EQ(at_once.exit_message(), "gone\n");
  EXPECT_EQ(at_once.what(), "MESSAGES.DAT");
  // kUnopenableFile maps to process status 1.
  EXPECT_EQ(ExitStatus(at_once.exit_code()), 1);
}

}  // namespace
