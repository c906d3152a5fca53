// The program's writes to files, in one place so that a test can make them
// fail (fault_injection.h) the way a full disk or a read-only directory
// does. Every function reports a failure with the system's error number in
// its IoResult; a write that stops short is a failure.
// Called by the atomic and in-place rewrites (dos_files.h), the reply file's
// appender, the save file, the editor's files and the thread files.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/io_result.h"

// open(2) for writing (flags must include O_WRONLY or O_RDWR).
OpenedFile OpenForWriting(const std::string& path, int flags, mode_t mode = 0644);
// mkstemp(3): creates a private file from a template ending in XXXXXX.
OpenedFile CreateTemporaryFile(std::string& name_template);
// Writes all of `bytes` to fd, the file at `path`, retrying after signals.
IoResult WriteAllTo(int fd, const std::string& path, std::string_view bytes);
// The same for the archive reader and writer, which stream members into
// files of their own: not asked of the fault injector.
IoResult WriteAllToDescriptor(int fd, std::string_view bytes);
// pwrite(2) of all of `bytes` at `offset`.
IoResult WriteAllAt(int fd, const std::string& path, std::string_view bytes, std::uint64_t offset);
// A directory opened to create files in it (CreateFileIn).
OpenedFile OpenDirectory(const std::string& path);
// A new file `name` in the directory open as dir_fd, whatever stood there
// under that name before: a link goes as the link, never followed; a
// directory makes it fail.
OpenedFile CreateFileIn(int dir_fd, const std::string& name);
// close(2) of a descriptor opened for writing: the last write's failure
// may only show here.
IoResult CloseFile(int fd);
// ftruncate(2).
IoResult TruncateTo(int fd, const std::string& path, std::uint64_t size);
// rename(2).
IoResult RenameFile(const std::string& from, const std::string& to);
// link(2): puts `from` in place under the name `to` only when that name is
// free (EEXIST otherwise); asked of the fault injector as a rename.
IoResult LinkFileAsNew(const std::string& from, const std::string& to);
// fsync(2) of a file, and of the directory that holds a file: what a
// rename put in place then survives a power cut.
IoResult SyncFile(const std::string& path);
IoResult SyncFolderOf(const std::string& path);

// Appends to a file (created when missing); a write that fails is cut off
// again, so the file keeps exactly what it held before.
IoResult AppendToFile(const std::string& path, std::string_view bytes);
// Replaces a file's contents in place (created when missing). For scratch
// files that are checked when read; others use WriteFileAtomically.
IoResult WriteWholeFile(const std::string& path, std::string_view bytes);
