#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmo {

// The tables that the user chose for a data source and user, kept in the preferences file: a
// record 'mTbl' of type 1 whose payload is a head of 129 bytes holding "source(user)" and its NUL,
// then each chosen table's qualified name followed by a TAB, then two zero bytes (the names' NUL
// and the one that ends the block).
//
// A record name longer than 128 bytes does not fit the head and would not be told from another
// one, so such a choice is neither stored nor looked up.

// "source(user)".
std::string RememberedTablesName(std::string_view source, std::string_view user);

// The remembered names, in their stored order; none when nothing is remembered (or the file cannot
// be opened). An empty list is a choice of no table.
std::optional<std::vector<std::string>> ReadRememberedTables(std::string_view source,
                                                             std::string_view user);

// Replaces the remembered choice; false when it could not be stored.
bool SaveRememberedTables(std::string_view source, std::string_view user,
                          const std::vector<std::string>& tables);

}  // namespace velmo
