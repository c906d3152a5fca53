// The handlers the layers below hand their questions to, registered on the
// run state by the program entries (the reader and the setup program) and by
// the test rigs that drive whole screens: the fatal exit's clean-up (erase
// the work directory, write the configuration back) and the keyboard's
// global keys (Ctrl-C, F2, F3, F4, the hot keys, a hang-up).
#pragma once

class Program;

void InstallRunHooks(Program& program);
