#include "packet/program.h"

#include "platform/trimming.h"

// The screen is built before the configuration it reads; it keeps only the
// reference until the first drawing.
Program::Program(System& system_services, Terminal& terminal_device)
    : Screen(terminal_device, config), system(system_services) {}

namespace {

// "@CONF@" stands for the conference of the message last read: "MAIN" for
// the main board, nothing for a number the packet has no slot for.
std::string ConferenceMacroValue(const Program& program) {
  const int conference = program.MessageConference;
  if (conference == 0) return "MAIN";
  if (conference < 0 || conference >= static_cast<int>(program.ConferenceTable.size())) return "";
  return program.ConferenceTable[conference].name;
}

}  // namespace

ConfigFileParts ConfigFilePartsOf(Program& program) {
  return {program.config, program.system, program.places, program.StartDir, program.WorkDir, program.console};
}

CommandParts CommandPartsOf(Program& program) {
  CommandMacros macros{ConferenceMacroValue(program), TrimmedRight(program.CurrentTo), program.CurrentFrom};
  return {program, program.system, program.config.ProgramDir, program.WorkDir, std::move(macros)};
}

OutsideProgramParts OutsideProgramPartsOf(Program& program) { return {program, ConfigFilePartsOf(program)}; }
