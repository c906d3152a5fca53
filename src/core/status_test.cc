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

TEST(Status, EndsRunKeepsTheFailureAndNamesTheExit) {
  const Status status = Status::Missing("demo.qwk").EndsRun(ExitCode::kArchiveFailed);
  EXPECT_TRUE(status.ends_run());
  EXPECT_EQ(status.exit_code(), ExitCode::kArchiveFailed);
  EXPECT_EQ(status.code(), StatusCode::kMissing);
  EXPECT_EQ(status.what(), "demo.qwk");
  EXPECT_EQ(ExitStatus(status.exit_code()), 8);

  // An exit asked for without a failure is still a failure to its caller.
  EXPECT_FALSE(Status::Ok().EndsRun(ExitCode::kStopped).ok());
}

}  // namespace
