// The run state as one aggregate of its parts, each with one owner: the
// screen (ui/screen.h), the packet session (packet/packet_session.h), the
// message in view (packet/message_view.h), the run's switches
// (core/run_options.h) and the configuration, which holds only what the
// user set and is written back as it was read or edited. A function takes
// the part it uses; one that works with several parts, as the screens
// above the packet do, takes the whole Program, which is each of its parts
// and can be handed on where one part is asked for. Nothing else in the
// program holds mutable state that outlives a call, except the flags that
// signal handlers set.
#pragma once

#include <string>

#include "core/config.h"
#include "core/config_file.h"
#include "core/run_hooks.h"
#include "core/run_options.h"
#include "exec/command_runner.h"
#include "exec/setup_program.h"
#include "packet/message_view.h"
#include "packet/packet_session.h"
#include "platform/system.h"
#include "platform/terminal.h"
#include "ui/screen.h"

inline constexpr char kProductVersion[] = "1.38";

class Program : public Screen, public PacketSession, public MessageView, public RunOptions {
 public:
  Program(System& system, Terminal& terminal);
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  System& system;
  ConfigRecord config;
  int MenuState = 3;

  // What the exit hands to the layers above.
  RunHooks hooks;

  // Set while the orderly exit runs, so that an exit asked for from its own
  // key waits (Ctrl-C answered Y, a hang-up) cannot start it over again.
  bool exit_in_progress = false;
  // A row the exit shows below its code's message (the folder searched
  // when there is no mail); empty for none.
  std::string exit_detail;

  std::string& UserName() { return config.UserName; }
};

// The parts of the run that the configuration file, the command runner and
// the ways out to other programs work with; the command's macros are those
// of the message last read.
ConfigFileParts ConfigFilePartsOf(Program& program);
CommandParts CommandPartsOf(Program& program);
OutsideProgramParts OutsideProgramPartsOf(Program& program);
