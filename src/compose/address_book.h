// The address book: a card file of people (name, two address lines, city,
// phone, five comment lines) in the file AddressBookFile of the
// configuration, 512 bytes a card, no header; a deleted card is 512 zero
// bytes. AddressBook opens on a name (the header form's To or a copy
// entry, the reader's From), shows its card or offers to add it, pages,
// adds, deletes, updates and searches, and hands the name of the card
// shown back with F9. Every change rewrites the whole file through a
// temporary file and a rename, so an interrupted save never loses it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class Program;

inline constexpr int kAddressRecordSize = 512;

struct AddressCard {
  std::string name;
  std::string address1;
  std::string address2;
  std::string city;
  std::string phone;
  std::array<std::string, 5> comments;
  bool operator==(const AddressCard&) const = default;
};

// The 512 bytes of a card and a card from them (texts cut to their input
// widths; bytes after a field's zero are ignored).
std::string SerializeAddressCard(const AddressCard& card);
AddressCard ParseAddressCard(std::string_view record);

// The first card from `start` on whose Name equals `name` over 25
// characters (case counts), or -1.
int FindAddress(const std::vector<AddressCard>& cards, int start, const std::string& name);

// The window; `name` holds the name to look up and receives the Name of
// the card shown when the user leaves with F9.
void AddressBook(Program& program, std::string& name);
// The help box F1 opens over the address book.
const std::vector<std::string>& AddressBookHelp();
