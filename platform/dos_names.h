// DOS names of host files.
//
// A host name that is a valid 8.3 name once a-z are upper-cased, and not
// the name of a device, shows as itself, provided no other name of its
// directory upper-cases to the same text.  Every other name gets an alias
// such as "LONG~K3F.TXT": up to four characters of the name, a tilde, a
// hash of the whole host name in base 36 and up to three characters of the
// extension.  The alias depends on the host name alone, so it stays put
// when neighbours come and go; when two names of one directory hash alike,
// the one that sorts first by host name keeps the first candidate and the
// other takes the next one, so the choice is the same on every listing.
//
// The directory index gives every host name of a directory its DOS name and
// maps DOS names back, in time proportional to the directory's size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/dos_case.h"

namespace dos {

// True for a character allowed in a DOS name (upper case only).
bool is_dos_name_char(char c);
// True for a valid 8.3 name in upper case: 1 to 8 name characters,
// optionally a dot and 1 to 3 more.  "." and ".." are not.
bool is_valid_dos_name(std::string_view name);
// Whether an upper-cased host name can show as itself: a valid 8.3 name
// that is not a device's (CON, NUL.TXT, ...: a path ending so means the
// device, so a host file of that name must go by an alias).
bool shows_as_itself(std::string_view upper_name);
// True for a host name starting with a dot (shown hidden).
bool is_dot_file(std::string_view host_name);

// Candidate `attempt` (0 first) of the alias of a host name.  Later
// candidates keep fewer name characters and more hash digits.
std::string alias_candidate(std::string_view host_name, unsigned attempt);

// Positions of the names held in a vector, found by the name: an
// open-addressing table of 32-bit positions and 8-bit hash tags (linear
// probing, at most 3/4 full), so each name costs 7 to 14 bytes beside the
// name itself.  The table holds no names: every call gets the vector the
// positions refer to.
class NameTable {
 public:
  static constexpr std::size_t npos = static_cast<std::size_t>(-1);

  // Sizes an empty table for `count` names (a filled one grows by itself).
  void reserve(std::size_t count);
  // Grows the table, filled or not, to hold `count` names of `names`
  // without growing again.
  void make_room(const std::vector<std::string>& names, std::size_t count);
  // The position of `name` among `names`, or npos.
  std::size_t find(const std::vector<std::string>& names, std::string_view name) const;
  bool contains(const std::vector<std::string>& names, std::string_view name) const {
    return find(names, name) != npos;
  }
  // Records names[at] (not recorded yet) at its position.
  void insert(const std::vector<std::string>& names, std::size_t at);
  // Forgets `name`, which names must still hold; false when it was not there.
  bool erase(const std::vector<std::string>& names, std::string_view name);
  // The name recorded at `from` now lies at `to` (names[to] holds it).
  void move(const std::vector<std::string>& names, std::size_t from, std::size_t to);
  std::size_t size() const { return count_; }

 private:
  static std::size_t hash(std::string_view name);
  static std::uint8_t tag(std::size_t hash) { return static_cast<std::uint8_t>(hash >> 56); }
  std::size_t home(std::string_view name) const;
  void grow(const std::vector<std::string>& names);

  std::vector<std::uint32_t> slots_;  // position + 1; 0 is empty
  // The top bits of each slot's hash: a probe that meets another name
  // mostly tells so without reading that name.
  std::vector<std::uint8_t> tags_;
  std::size_t count_ = 0;
};

// How many times each name was counted, kept as a 40-bit hash of the name
// and a 24-bit count in one 64-bit slot (open addressing, at most 3/4
// full): 11 to 21 bytes a name, none of them the name.  Two names of the
// same hash share their count, so count() may be above 0 for a name never
// added (the caller then takes the careful path), never 0 for one added
// and not yet removed.
class NameCounts {
 public:
  std::size_t count(std::string_view name) const;
  void add(std::string_view name);
  // One count fewer; a name not counted is left alone.
  void remove(std::string_view name);
  std::size_t size() const { return used_; }
  bool empty() const { return used_ == 0; }
  // Hash -> count, for checks.
  std::map<std::uint64_t, std::size_t> by_hash() const;

 private:
  static std::uint64_t key(std::string_view name);
  std::size_t find(std::uint64_t key) const;  // the slot, or npos
  void grow();
  std::vector<std::uint64_t> slots_;  // key << 24 | count; 0 is empty
  std::size_t used_ = 0;
};

struct DirIndex {
  std::vector<std::string> host_names;  // as given, then in no set order
  std::vector<std::string> dos_names;   // dos_names[i] belongs to host_names[i]
  // DOS name -> position (in dos_names); host name -> position (in host_names).
  NameTable by_dos_name;
  NameTable by_host_name;
  // Upper-case names that two or more host names share, with how many do;
  // none of them shows under it, and no new host file can take it.
  std::unordered_map<std::string, std::size_t> ambiguous;
  // Alias candidates that aliases passed over because the name was taken,
  // with how many did: freeing such a name would move an alias.
  NameCounts skipped;

  // Host names (positions) still waiting for their alias, in host-name
  // order, when the index was built with its aliases left for later: the
  // first aliases_given of them have theirs.  Aliases are given in that
  // order, each passing over the direct names and the aliases given
  // before it, so giving them later gives the same ones.
  std::vector<std::uint32_t> pending_aliases;
  std::size_t aliases_given = 0;
  bool complete() const { return aliases_given >= pending_aliases.size(); }

  // The host name shown as `dos_name`, or null.
  const std::string* find_host(const std::string& dos_name) const;
  // Positions by name, NameTable::npos when absent.
  std::size_t position_of_dos(std::string_view dos_name) const {
    return by_dos_name.find(dos_names, dos_name);
  }
  std::size_t position_of_host(std::string_view host_name) const {
    return by_host_name.find(host_names, host_name);
  }
};

// Indexes the host names of one directory ("." and ".." must not be among
// them).  Names must be distinct, as they are in a directory.
DirIndex build_dir_index(std::vector<std::string> host_names);
// The same with the aliases left for later (the direct names and the
// shared ones are made at once), for a reader that goes through the names
// in order and may stop early: names given sorted by host name get their
// aliases as give_aliases_through reaches them.  Lookups (by DOS name or
// host name) and changes need the whole index: give_all_aliases, which
// also makes the host-name table.
DirIndex build_dir_index_lazily(std::vector<std::string> host_names);
// Gives the aliases of every host name up to position `position`.
void give_aliases_through(DirIndex& index, std::size_t position);
void give_all_aliases(DirIndex& index);

// Add or remove one host name in place, leaving what build_dir_index would
// build from the new set of names, in time independent of the directory's
// size.  When that would change the DOS name of another host name they
// return false and leave the index as it was: the caller rebuilds.
bool add_to_dir_index(DirIndex& index, const std::string& host_name);
bool remove_from_dir_index(DirIndex& index, const std::string& host_name);

// DOS wildcard match of an upper-case DOS name against a pattern.  Name and
// extension are matched separately as 8 and 3 characters; "*" fills the
// rest of its field with "?", and "?" matches any character or the end of
// the field.  So "*.*" matches every name, "*" only names without an
// extension.  The pattern is upper-cased (a-z) first.
bool dos_name_matches(std::string_view name, std::string_view pattern);

}  // namespace dos
