// The reader's commands that work on the thread groups (see
// packet/thread_builder): the THREADS menu (T), previous and next thread
// (Ctrl-PgUp, Ctrl-PgDn) and bulk marking (B). Called by the reader.
#pragma once

#include <string>
#include <vector>

#include "packet/thread_file.h"

class Program;
struct Screen;
struct ReaderState;

// Reader commands; each leaves the reader's last command alone.
void ThreadMenu(Program& program, ReaderState& state);
void NextThread(Screen& screen, ReaderState& state);
void PreviousThread(Screen& screen, ReaderState& state);
void BulkMark(Program& program, ReaderState& state);
// The help boxes F1 opens over the THREADS and BULK MARKING windows.
const std::vector<std::string>& ThreadMenuHelp();
const std::vector<std::string>& BulkMarkHelp();
