// Where a run keeps its files. Three ways, tried in this order:
//  - "QPRDR" names the program directory (configuration, companion files);
//    the work directory is WORK below the directory the run started in;
//  - the directory the run started in holds a configuration file: that
//    directory is the program directory, and WORK goes below it;
//  - otherwise the folders a Linux user looks in: the configuration in
//    $XDG_CONFIG_HOME/quillpost (default ~/.config/quillpost), packets,
//    replies and saved text in $XDG_DATA_HOME/quillpost (default
//    ~/.local/share/quillpost) and the work directory below
//    $XDG_CACHE_HOME/quillpost (default ~/.cache/quillpost).
// The first two are how the program always worked and stay exactly so.
// The reader's entry settles the places before the configuration is read;
// the setup program asks the same question to know where a new
// configuration's packet and reply directories go. Nothing here draws.
#pragma once

#include <string>

#include "core/status.h"

class System;

enum class PlacesKind {
  kNamedByQprdr,  // "QPRDR" is set and not empty
  kStartDir,      // the start directory holds a configuration file
  kXdg,           // the XDG base directories
};

struct FilePlaces {
  PlacesKind kind = PlacesKind::kStartDir;
  // Each ends with '/'. program_dir is empty for kNamedByQprdr (the
  // configuration reader settles it from "QPRDR" as it always did).
  std::string program_dir;
  // Where a new configuration puts its packet, reply and save directories.
  std::string data_dir;
  // The directory WORK is made below, without a trailing '/' ("" for "/").
  std::string work_parent;
  // For kXdg, the variable each folder came from ("XDG_CONFIG_HOME", or
  // "HOME" for the default), for messages: config, data, cache.
  std::string config_from, data_from, cache_from;
};

struct PlacesChoice {
  FilePlaces places;
  // Empty when the places can be used; otherwise a line for the user
  // naming the variable or folder that is wrong.
  std::string problem;
};

// Decides the places for a run started in start_dir (absolute). Touches
// nothing on disk except looking for the configuration file there.
PlacesChoice ChooseFilePlaces(const System& system, const std::string& start_dir);

// The XDG places alone, whatever "QPRDR" and the start directory say.
PlacesChoice XdgPlaces(const System& system);

// For kXdg: makes the three folders (with their parents) and checks that
// each is a writable folder. Returns "" when they are usable, else the
// line for the user, led by the variable at fault ("XDG_DATA_HOME: cannot
// make the folder ..."). The other kinds need nothing made.
std::string MakeFilePlaces(const FilePlaces& places);


// Makes the work directory current, with the '/'s at its end removed from
// `work_dir` first; a status that ends the run with code 4 when it cannot.
Status ChangeToWorkDir(std::string& work_dir);
