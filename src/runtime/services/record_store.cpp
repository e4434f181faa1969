/*
 * Turns stored values into text or numbers, and ties each open record to the in-memory store
 * behind it. A record edits its own map and reaches the store only through the two callbacks it
 * was built with. Edits therefore stay out of the store until a flush or save copies the whole map
 * across.
 */
#include "runtime/services/record_store.h"

#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>
#include <type_traits>

namespace rt {

namespace {

std::string describeReal(double d) {
  if (std::isnan(d)) return "nan";
  if (std::isinf(d)) return d < 0 ? "-inf" : "inf";
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, d);
  if (ec != std::errc{}) return "?";
  return std::string(buf, end);
}

}  // namespace

std::string describe(const Value& v) {
  return std::visit(
      [](const auto& x) -> std::string {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, std::monostate>) {
          return "null";
        } else if constexpr (std::is_same_v<T, double>) {
          return describeReal(x);
        } else if constexpr (std::is_same_v<T, std::int64_t>) {
          return std::to_string(x);
        } else if constexpr (std::is_same_v<T, bool>) {
          return x ? "true" : "false";
        } else {
          // Quoted and escaped like a JSON string; bytes that are not UTF-8 show as U+FFFD.
          return nlohmann::json(x).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        }
      },
      v);
}

// Text is never parsed, so "12" gives nullopt; ints beyond 2^53 may be rounded.
std::optional<double> asNumber(const Value& v) {
  if (const auto* d = std::get_if<double>(&v)) return *d;
  if (const auto* i = std::get_if<std::int64_t>(&v)) return static_cast<double>(*i);
  if (const auto* b = std::get_if<bool>(&v)) return *b ? 1.0 : 0.0;
  return std::nullopt;
}

// ---- Record ---------------------------------------------------------------

Record::Record(std::string name, Map values, Writer writer, Saver saver)
    : name_(std::move(name)), values_(std::move(values)), writer_(std::move(writer)), saver_(std::move(saver)) {}

// nullopt means the key is absent; a stored null comes back as a Value holding monostate.
std::optional<Value> Record::get(const std::string& key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

bool Record::flush() { return writer_ ? writer_(name_, values_) : false; }

bool Record::save(const std::function<void(Record&)>& change) {
  return saver_(name_, values_, [&] { change(*this); });
}

// ---- MemoryRecordStore ----------------------------------------------------

std::shared_ptr<Record> MemoryRecordStore::open(const std::string& name) {
  if (auto it = open_.find(name); it != open_.end()) return it->second;
  Record::Map initial;
  if (auto it = stored_.find(name); it != stored_.end()) initial = it->second;
  // A record may outlive its store; once the store is gone its flushes simply fail.
  std::weak_ptr<const int> alive = life_.token;
  auto write = [this, alive](const std::string& n, const Record::Map& values) {
    // Must come before any use of `this`, which dangles once the store is gone.
    if (alive.expired()) return false;
    ++flushes;
    if (failFlushes) return false;
    stored_[n] = values;
    return true;
  };
  auto save = [this, alive, write](const std::string& n, Record::Map& values, const std::function<void()>& change) {
    // Replaces the whole map, dropping unflushed edits: with a=1 stored and a=5 here, a change
    // adding 1 writes a=2.
    if (!alive.expired())
      if (auto it = stored_.find(n); it != stored_.end()) values = it->second;
    change();
    // If this fails, the record keeps the changed values while the store keeps its old ones.
    return write(n, values);
  };
  auto record = std::make_shared<Record>(name, std::move(initial), write, save);
  open_.emplace(name, record);
  return record;
}

// The pointer looks into the store itself, so a later flush shows through it.
const Record::Map* MemoryRecordStore::stored(const std::string& name) const {
  auto it = stored_.find(name);
  return it == stored_.end() ? nullptr : &it->second;
}

}  // namespace rt
