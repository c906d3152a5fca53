// Cooperation with a multitasker while the program waits for keys. A PC
// program gave its time slice away under a DESQview-compatible multitasker;
// a Linux terminal read blocks in the kernel instead, so there is never a
// multitasker to find and yielding does nothing. Start-up calls
// DetectMultitasker once; ReadKey calls YieldToMultitasker before each wait.
#pragma once

struct Screen;

void DetectMultitasker(Screen& screen);
void YieldToMultitasker(Screen& screen);
