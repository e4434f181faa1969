#pragma once
// Saved records: named key-value records that survive the app.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace rt {

// A stored value keeps its type: null, 64-bit real, int, text or Boolean.
using Value = std::variant<std::monostate, double, std::int64_t, std::string, bool>;

std::string describe(const Value& v);  // for diagnostics and the driver: 12, 1.5, "text", true, null
// Loose numeric read: ints and reals as a double, Booleans as 0/1, anything else nullopt.
std::optional<double> asNumber(const Value& v);

// One named record. Values live in memory until flush() or save() writes them through the store.
class Record {
 public:
  using Map = std::map<std::string, Value>;
  // Writes the values as they are; true when they are stored durably.
  using Writer = std::function<bool(const std::string& name, const Map& values)>;
  // Saves in one step against every other writer of the record: brings the values up to what is
  // stored now, runs the change on them (always, once, also when it then fails) and writes them;
  // true when they are stored durably.
  using Saver = std::function<bool(const std::string& name, Map& values, const std::function<void()>& change)>;
  Record(std::string name, Map values, Writer writer, Saver saver);

  const std::string& name() const { return name_; }
  std::optional<Value> get(const std::string& key) const;
  bool has(const std::string& key) const { return values_.count(key) != 0; }
  void set(const std::string& key, Value v) { values_[key] = std::move(v); }
  void erase(const std::string& key) { values_.erase(key); }
  const Map& values() const { return values_; }
  // Writes every key; true when the record is stored durably.
  bool flush();
  // Runs `change` on the record as it is stored now and writes the result, with every other
  // writer of the record, another program too, held off from the read to the write: what was
  // stored replaces these values first, where there is a good stored record. True when stored
  // durably; `change` runs either way.
  bool save(const std::function<void(Record&)>& change);

 private:
  std::string name_;
  Map values_;
  Writer writer_;
  Saver saver_;
};

class RecordStore {
 public:
  virtual ~RecordStore() = default;
  // Opens (reading once) the record of that name; the same object on every later call.
  virtual std::shared_ptr<Record> open(const std::string& name) = 0;
};

// Keeps records in memory; counts flushes and saves and can be told to fail them. A save starts
// from what the store holds, as a file store's does. For tests and the driver.
class MemoryRecordStore : public RecordStore {
 public:
  std::shared_ptr<Record> open(const std::string& name) override;
  void preset(const std::string& name, Record::Map values) { stored_[name] = std::move(values); }
  const Record::Map* stored(const std::string& name) const;  // what the last good flush wrote
  int flushes = 0;  // every flush and save asked for, failed ones included
  bool failFlushes = false;

 private:
  std::map<std::string, Record::Map> stored_;
  std::map<std::string, std::shared_ptr<Record>> open_;
  // Lets a record that outlives its store notice that the store is gone. A copy of a store gets
  // a token of its own, so records opened on the original never write into the copy.
  struct Life {
    Life() = default;
    Life(const Life&) {}
    Life& operator=(const Life&) { return *this; }
    std::shared_ptr<const int> token = std::make_shared<const int>(0);
  };
  Life life_;
};

}  // namespace rt
