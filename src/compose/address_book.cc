/*
 * Keeps an address book of fixed 512-byte cards in one file and lets the user browse and edit it
 * in a text window. Book loads every whole card on Open and, on each Write, rewrites the whole
 * file: the cards plus any trailing partial bytes. Window opens on the caller's name and runs a
 * field-by-field edit loop over one in-memory card, card_. Its function keys map to Book writes,
 * paging and searching, and current_ may equal count_, the slot just past the book's end.
 * SerializeAddressCard and ParseAddressCard place fields by the same kPlaces table the window
 * draws from.
 */
#include "compose/address_book.h"

#include <algorithm>
#include <cstring>

#include "packet/program.h"
#include "platform/dos_files.h"
#include "ui/boxes.h"
#include "ui/field_editor.h"
#include "ui/keys.h"
#include "ui/screen_layers.h"
#include "ui/sound.h"
#include "ui/window.h"

namespace {

// Names are prefilled, searched and compared over this many characters, the name slot's 26 bytes
// less its terminator.
constexpr int kNameWidth = 25;
constexpr int kCommentWidth = 40;
constexpr int kFieldCount = 10;
constexpr int kBookTop = 6;
constexpr int kBookHeight = 19;  // the frame's rows; the shadow takes the next

// Offset and width (terminator included) of each text field, in the order
// the cursor walks them.
struct FieldPlace {
  int offset;
  int width;
  int column;
  int row;
};
// Fields 0 to 4 are name, two address lines, city and phone on rows 2 to 6, and fields 5 to 9 are
// the comment lines on rows 9 to 13. Slots sit end to end (4+26=30, 30+26=56, …, 298+41=339), so a
// card uses bytes 4 to 338 and the rest stay zero.
constexpr FieldPlace kPlaces[kFieldCount] = {
    {4, 26, 16, 2},    {30, 26, 16, 3},   {56, 26, 16, 4},   {82, 26, 16, 5},   {108, 26, 16, 6},
    {134, 41, 2, 9},   {175, 41, 2, 10},  {216, 41, 2, 11},  {257, 41, 2, 12},  {298, 41, 2, 13},
};

// Maps a cursor index to its string in kPlaces order; 5 to 9 select comments[0] to comments[4].
std::string* FieldOf(AddressCard& card, int field) {
  switch (field) {
    case 0: return &card.name;
    case 1: return &card.address1;
    case 2: return &card.address2;
    case 3: return &card.city;
    case 4: return &card.phone;
    default: return &card.comments[static_cast<std::size_t>(field - 5)];
  }
}

// Reuses the mutable overload; callers only read through the result.
const std::string& FieldOf(const AddressCard& card, int field) { return *FieldOf(const_cast<AddressCard&>(card), field); }

// The book as it stands in its file: the cards, and whatever bytes follow
// the last whole card (kept as they are unless a card is written there).
class Book {
 public:
  explicit Book(std::string path) : path_(std::move(path)) {}

  // An empty path fails at once. A missing file is created empty and read as a book of no cards,
  // while a file that exists but cannot be read, or a failed create, fails.
  bool Open() {
    if (path_.empty()) return false;
    std::string bytes;
    if (!ReadWholeFile(path_, bytes).ok()) {
      if (FileExists(path_) || !WriteFileAtomically(path_, "").ok()) return false;
    }
    // Only whole records become cards; for example, 1100 bytes give 2 cards and a 76-byte tail.
    std::size_t count = bytes.size() / kAddressRecordSize;
    for (std::size_t i = 0; i < count; ++i) {
      cards_.push_back(ParseAddressCard(std::string_view(bytes).substr(i * kAddressRecordSize, kAddressRecordSize)));
    }
    tail_ = bytes.substr(count * kAddressRecordSize);
    return true;
  }

  int Count() const { return static_cast<int>(cards_.size()); }
  const std::vector<AddressCard>& cards() const { return cards_; }
  // A card from the file; false beyond its end.
  bool Read(int index, AddressCard& card) const {
    if (index < 0 || index >= Count()) return false;
    card = cards_[static_cast<std::size_t>(index)];
    return true;
  }
  // Writes the card at `index` (the end of the book when index is the
  // count) and saves the whole file; an I/O error when the file could not
  // be saved, the old one then being as it was.
  Status Write(int index, const AddressCard& card) {
    // An index beyond the slot after the last card changes nothing and still reports success.
    if (index < 0 || index > Count()) return Status::Ok();
    if (index == Count()) {
      cards_.push_back(card);
      // The appended card is written where the leftover bytes began, so those bytes are dropped
      // rather than kept after it.
      tail_.clear();
    } else {
      cards_[static_cast<std::size_t>(index)] = card;
    }
    std::string bytes;
    // Every card is serialized again, so one changed card costs a full rewrite.
    for (const AddressCard& each : cards_) bytes += SerializeAddressCard(each);
    return Status::FromIo(path_, WriteFileAtomically(path_, bytes + tail_));
  }

 private:
  std::string path_;
  std::vector<AddressCard> cards_;
  std::string tail_;
};

class Window {
 public:
  // caller_name_ refers to the caller's string, read for the lookup and overwritten only on F9.
  Window(Program& program, std::string& name) : program_(program), caller_name_(name), book_(Path(program)) {}

  void Run() {
    // When no window opened there is nothing to close.
    if (!OpenBookWindow()) return;
    if (!book_.Open()) {
      ShowWarning(program_, 2, 39, "\n\r Unable to open the Address Book file. ");
      CloseWindow(program_);
      return;
    }
    count_ = book_.Count();
    // An empty book skips the search: card_ stays blank and current_ stays 0, so the caller's name
    // is not prefilled.
    if (count_ > 0) {
      ShowStatus(program_, "Searching for name");
      int found = FindAddress(book_.cards(), 0, caller_name_);
      if (found >= 0) {
        current_ = found;
        book_.Read(current_, card_);
      } else {
        // current_ equal to count_ marks a card not yet in the book; writing at that slot appends
        // it.
        current_ = count_;
        card_.name = caller_name_.substr(0, kNameWidth);
        ShowStatus(program_, "Press <F5> to add this person");
        if (program_.config.SoundOn) PlaySound(program_, kSoundBuzz);
      }
    }
    DrawLabels();
    DrawCard();
    {
      // At a new size the book stands again where it stood, on the card in
      // view; the field being edited puts back what was typed into it.
      const ScreenLayer layer(program_, Covers::kPart, [this] {
        if (!OpenBookWindow()) return;
        DrawLabels();
        DrawCard();
      }, 1);
      // The loop runs inside the layer's scope, so the layer is gone before the window closes.
      Loop();
    }
    CloseWindow(program_);
  }

 private:
  static std::string Path(const Program& program) {
    const std::string& file = program.config.AddressBookFile;
    // An empty setting stays empty so Book::Open fails and the warning shows.
    return file.empty() ? file : ResolveFileName(file);
  }
  std::uint8_t Colour(ColourSlot slot) const { return program_.Colour(slot); }
  // Rows 6 to 24 and the shadow below; on a 24-row screen the book stands
  // a row higher so the shadow still fits.
  bool OpenBookWindow() {
    // On 24 rows min(6, 24-19) = 5, giving frame rows 5 to 23; on 40 rows the top stays 6.
    const int top = std::min(kBookTop, program_.console.Height() - kBookHeight);
    return OpenWindow(program_, 3, top, 46, top + kBookHeight - 1, 1, " ADDRESS BOOK ", kAddressBookText) >= 0;
  }

  void DrawLabels() {
    Console& console = program_.console;
    console.SetAttribute(Colour(kAddressBookTitle));
    console.WriteAt(2, 2, "         Name");
    console.WriteAt(2, 3, "      Address");
    console.WriteAt(2, 4, "      Address");
    console.WriteAt(2, 5, "City, St, Zip");
    console.WriteAt(2, 6, "        Phone");
    console.WriteAt(2, 8, "Comments");
    console.WriteAt(2, 15, "<F5> - Add name       <F6> - Delete name");
    console.WriteAt(2, 16, "<F7> - Update name    <F8> - Search for ");
    console.WriteAt(2, 17, "<Esc> - exit          <F9> - Select name");
  }

  void DrawCard() {
    Console& console = program_.console;
    console.SetAttribute(Colour(kAddressBookText));
    // The number sits in the nine blank columns before the Name label, cut to at most 8 digits.
    std::string number = std::to_string(current_);
    console.WriteAt(2, 2, number.substr(0, 8));
    for (int field = 0; field < kFieldCount; ++field) {
      const FieldPlace& place = kPlaces[field];
      std::string text = *FieldOf(card_, field);
      // Padding to the full width overwrites a longer value left by the previous card.
      text.resize(static_cast<std::size_t>(place.width - 1), ' ');
      console.WriteAt(place.column, place.row, text);
    }
  }

  void Clear() { ShowStatus(program_, " "); }

  // The card in view into the book and the book onto the disk.
  void SaveCard(const char* done) {
    // On failure the error replaces the done message; card_ and current_ stay as they are.
    if (const Status written = book_.Write(current_, card_); written.ok()) {
      ShowStatus(program_, done);
    } else {
      ShowFileError(program_, "Unable to save the address book", written);
    }
  }

  void Loop() {
    // field persists across saves, paging and searches, so the cursor stays on the same field.
    int field = 0;
    for (;;) {
      const FieldPlace& place = kPlaces[field];
      // EditField edits the card's string in place, caps it at the slot width less the terminator,
      // and returns the key that ended editing.
      int key = EditField(program_, place.column, place.row, *FieldOf(card_, field), place.width - 1,
                          Colour(kAddressBookText), field == 0, program_.config.SoundOn != 0);
      switch (key) {
        case key::kTab:
        case key::kEnter:
        case key::kDown:
          // Wraps forward, from 9 (last comment) to 0 (name).
          field = (field + 1) % kFieldCount;
          break;
        case key::kShiftTab:
        case key::kUp:
          // Adding kFieldCount keeps the result non-negative, so 0 goes to 9.
          field = (field + kFieldCount - 1) % kFieldCount;
          break;
        case key::kF5:
          // The card in view, as edited, becomes a new card at the end; with 3 cards it is written
          // at index 3 and count_ becomes 4.
          current_ = count_++;
          DrawCard();
          SaveCard("Record added");
          break;
        case key::kF6:
          // Deleting blanks the record in place as 512 zero bytes; the count does not change.
          card_ = AddressCard{};
          DrawCard();
          SaveCard("Record deleted");
          break;
        case key::kF7:
          SaveCard("Record updated");
          break;
        case key::kF8:
          Search();
          break;
        case key::kF1:
          ShowHelpBox(program_, AddressBookHelp());
          break;
        case key::kF9:
          // Only F9 writes back to the caller; Esc leaves the caller's string as it was.
          caller_name_ = card_.name;
          Clear();
          return;
        case key::kEsc:
          Clear();
          return;
        case key::kPgUp:
          // PgUp steps forward and wraps to 0 after the last card; with 3 cards, 2 goes to 0, and
          // the unsaved slot at count_ also goes to 0.
          current_ = current_ + 1 >= count_ ? 0 : current_ + 1;
          Show();
          break;
        case key::kPgDn:
          // PgDn steps back, wrapping from 0 to count_ - 1.
          current_ = current_ - 1 < 0 ? count_ - 1 : current_ - 1;
          Show();
          break;
        default:
          break;
      }
    }
  }

  void Show() {
    // For an index outside the book Read fails and the card in view stays as it was.
    book_.Read(current_, card_);
    DrawCard();
    Clear();
  }

  void Search() {
    // A lambda, so the layer can draw the box again at a new size.
    const auto draw = [this] {
      if (OpenWindow(program_, 20, 10, 54, 14, 0, " SEARCH ", kAddressBookText) < 0) return false;
      program_.console.WriteAt(2, 2, "Name:");
      return true;
    };
    const bool opened = draw();
    std::string wanted;
    int key = 0;
    {
      const ScreenLayer layer(program_, Covers::kPart, draw, opened ? 1 : 0);
      key = EditField(program_, 8, 2, wanted, kNameWidth, Colour(kAddressBookText), true, program_.config.SoundOn != 0);
    }
    // Unless Esc was pressed, a miss warns and keeps current_; either way the card at current_ is
    // read again, replacing unsaved edits, except at the unsaved slot where Read fails.
    if (key != key::kEsc) {
      int found = FindAddress(book_.cards(), 0, wanted);
      if (found >= 0) {
        current_ = found;
      } else {
        ShowWarning(program_, 2, 16, "\n\r Name not found");
      }
      book_.Read(current_, card_);
    }
    if (opened) CloseWindow(program_);
    DrawCard();
    Clear();
  }

  Program& program_;
  std::string& caller_name_;
  Book book_;
  // Edits reach the file only through SaveCard.
  AddressCard card_;
  // Cards in the book as the window counts them; F5 raises it.
  int count_ = 0;
  int current_ = 0;
};

}  // namespace

const std::vector<std::string>& AddressBookHelp() {
  // Built on the first call and shared afterwards; element 0 is the box title.
  static const std::vector<std::string> help = HelpWithGlobalKeys({
      " Address Book Help ",
      " \r\n",
      "  <F5>   - Add this name as a new card\r\n",
      "  <F6>   - Delete the card in view\r\n",
      "  <F7>   - Update the card in view\r\n",
      "  <F8>   - Search for a name\r\n",
      "  <F9>   - Select the name and leave\r\n",
      " <PgUp>  - Next card\r\n",
      " <PgDn>  - Previous card\r\n",
      " <Tab>   - Next field (Enter, Down too)\r\n",
      " <S-Tab> - Previous field (Up too)\r\n",
      "  <Esc>  - Leave the address book\r\n",
      "  <F1>   - This help\r\n",
  });
  return help;
}

std::string SerializeAddressCard(const AddressCard& card) {
  // Starting from zeros leaves bytes 0 to 3, 339 onward and each slot's last byte as 0, so every
  // field ends in a terminator.
  std::string record(kAddressRecordSize, '\0');
  for (int field = 0; field < kFieldCount; ++field) {
    const FieldPlace& place = kPlaces[field];
    // A 30-character address1 becomes 25 characters at bytes 30 to 54, with byte 55 left zero.
    std::string text = FieldOf(card, field).substr(0, static_cast<std::size_t>(place.width - 1));
    record.replace(static_cast<std::size_t>(place.offset), text.size(), text);
  }
  return record;
}

AddressCard ParseAddressCard(std::string_view record) {
  AddressCard card;
  for (int field = 0; field < kFieldCount; ++field) {
    const FieldPlace& place = kPlaces[field];
    // A short record fills only the fields that start inside it; the rest stay empty.
    if (static_cast<std::size_t>(place.offset) >= record.size()) break;
    // Each field is taken up to its first zero byte, so an all-zero deleted card parses to empty
    // fields.
    std::string_view bytes = record.substr(static_cast<std::size_t>(place.offset), static_cast<std::size_t>(place.width - 1));
    *FieldOf(card, field) = std::string(bytes.substr(0, bytes.find('\0')));
  }
  return card;
}

int FindAddress(const std::vector<AddressCard>& cards, int start, const std::string& name) {
  // Both sides are cut to 25 characters and compared exactly, case included; a negative start
  // counts as 0, and an empty name matches the first blank card.
  std::string wanted = name.substr(0, kNameWidth);
  for (int i = std::max(start, 0); i < static_cast<int>(cards.size()); ++i) {
    if (cards[static_cast<std::size_t>(i)].name.substr(0, kNameWidth) == wanted) return i;
  }
  return -1;
}

void AddressBook(Program& program, std::string& name) {
  // The window lives only for this call.
  Window window(program, name);
  window.Run();
}
